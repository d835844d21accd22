#pragma once
// A decoded GStreamer sample as the feed hands it on.
#include <gst/gst.h>

#include <optional>

#include "camera/VideoFeed.h"

namespace vantorel::gst {

// The RGB picture of `sample` copied row by row (GStreamer pads rows to 4
// bytes), numbered `number`; its stream time, or `previousSeconds` when the
// buffer carries no timestamp. Nothing when the sample is no RGB picture.
std::optional<VideoFrame> FrameFromSample(GstSample* sample, std::uint64_t number, double previousSeconds);

}  // namespace vantorel::gst
