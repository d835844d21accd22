#pragma once
// Reading the files of the folder an import was given. The folder may hold
// symbolic links put there by anyone who can write to it; followed, a link
// named photo.jpg would send a private file to the service. No link below
// the folder is followed, also when one replaces a file or a subfolder
// after the folder was listed.
#include <filesystem>
#include <optional>

#include "base/Text.h"

namespace vantorel {

// The bytes of `file`, which lies below `folder`, opened one path step at a
// time without following a link. Nothing for a link, a path outside
// `folder`, anything but a regular file, or a file that cannot be read.
// With `folder` empty, the file's own folder is where links stop.
std::optional<Bytes> ReadBelow(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace vantorel
