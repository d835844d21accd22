#pragma once
// Owning handles for GStreamer and GLib objects, and GStreamer started once
// per process.
#include <glib.h>
#include <gst/gst.h>

#include <memory>
#include <string>

namespace vantorel::gst {

struct ObjectUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
// For GObjects that are no GstObject (the RTSP server's).
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct SampleUnref {
  void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
struct CapsUnref {
  void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct TextFree {
  void operator()(gchar* text) const { g_free(text); }
};

template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using TextPtr = std::unique_ptr<gchar, TextFree>;

// gst_init the first time, nothing after.
void EnsureInitialised();

// A GLib string as std::string, empty for null; the string is freed.
std::string TakeText(gchar* text);

}  // namespace vantorel::gst
