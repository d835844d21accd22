#pragma once
// Where video comes from: a camera of this machine, a stream on the network,
// or a video file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct VideoSource {
  enum class Kind { Device, Network, File } kind = Kind::File;
  std::string location;     // the device node, the stream's address or the file's path (UTF-8)
  std::string displayName;  // what a person is shown: the camera's name, else the location
};

// What a person typed: rtsp://, http:// and https:// addresses are network
// streams, /dev/video* a camera, anything else a file path. Surrounding
// blanks are dropped; nothing for blank text.
std::optional<VideoSource> SourceFromText(std::string_view text);

// The cameras GStreamer's device monitor finds (class "Video/Source"), each
// with its device node when it has one; empty when there is no camera.
std::vector<VideoSource> ListCameras();

}  // namespace vantorel
