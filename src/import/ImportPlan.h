#pragma once
// Which pictures of a folder an import registers, and under which user.
// A picture directly in the folder is its own user, named by its file name
// without extension; the pictures of a subfolder all belong to the user the
// subfolder is named after, whose information is the subfolder's optional
// info.txt (UTF-8). Deeper folders are not looked at.
#include <filesystem>
#include <vector>

#include "base/Text.h"

namespace vantorel {

struct ImportItem {
  std::filesystem::path picture;
  Text userId;    // CP936, as the face client takes it
  Text userInfo;  // CP936; empty without info.txt
};

// The folder's pictures (by extension: jpg, jpeg, png, bmp, gif, webp, in
// any letter case) in path order; empty when the folder cannot be read.
std::vector<ImportItem> PlanImport(const std::filesystem::path& folder);

// The information in an info.txt: UTF-8 without a byte order mark and
// without the line breaks and blanks at its ends.
Text ReadUserInfo(const std::filesystem::path& infoFile);

}  // namespace vantorel
