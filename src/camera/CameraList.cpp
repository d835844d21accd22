// The cameras of this machine, as GStreamer's device monitor sees them.
#include "camera/GstHandles.h"
#include "camera/VideoSource.h"

namespace vantorel {
namespace {

struct StructureFree {
  void operator()(GstStructure* structure) const { gst_structure_free(structure); }
};

// The device node of a V4L2 camera; empty for devices that have none
// (PipeWire or libcamera nodes).
std::string DeviceNode(GstDevice* device) {
  const std::unique_ptr<GstStructure, StructureFree> properties(gst_device_get_properties(device));
  if (!properties) return {};
  const gchar* node = gst_structure_get_string(properties.get(), "device.path");
  if (!node) node = gst_structure_get_string(properties.get(), "api.v4l2.path");
  return node ? node : "";
}

}  // namespace

std::vector<VideoSource> ListCameras() {
  gst::EnsureInitialised();
  const gst::ObjectPtr<GstDeviceMonitor> monitor(gst_device_monitor_new());
  gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
  if (!gst_device_monitor_start(monitor.get())) return {};
  std::vector<VideoSource> cameras;
  GList* devices = gst_device_monitor_get_devices(monitor.get());
  for (GList* item = devices; item; item = item->next) {
    const gst::ObjectPtr<GstDevice> device(GST_DEVICE(item->data));
    const std::string node = DeviceNode(device.get());
    if (node.empty()) continue;
    cameras.push_back({VideoSource::Kind::Device, node, gst::TakeText(gst_device_get_display_name(device.get()))});
  }
  g_list_free(devices);
  gst_device_monitor_stop(monitor.get());
  return cameras;
}

}  // namespace vantorel
