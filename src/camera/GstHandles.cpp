/*
 * Starts GStreamer once per process through std::call_once and turns owned GLib strings into
 * std::string.
 */
#include "camera/GstHandles.h"

#include <mutex>

namespace vantorel::gst {

void EnsureInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

std::string TakeText(gchar* text) {
  const TextPtr owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace vantorel::gst
