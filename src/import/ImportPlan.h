#pragma once
// Which pictures of a folder an import registers, and under which user.
// A picture directly in the folder is its own user, named by its file name
// without extension; the pictures of a subfolder all belong to the user the
// subfolder is named after, whose information is the subfolder's optional
// info.txt (UTF-8). Deeper folders are not looked at, and symbolic links
// are not followed: a link could lead anywhere the importing user may read.
#include <filesystem>
#include <vector>

#include "base/Text.h"

namespace vantorel {

struct ImportItem {
  std::filesystem::path picture;
  Text userId;    // CP936, as the face client takes it
  Text userInfo;  // CP936; empty without info.txt
  std::filesystem::path folder = {};  // the import's folder: no link below it is followed to the picture
};

struct ImportPlan {
  std::vector<ImportItem> items;
  // Links the import would otherwise have taken: to pictures, to folders, as info.txt.
  std::vector<std::filesystem::path> skippedLinks;
};

// The folder's pictures (by extension: jpg, jpeg, png, bmp, gif, webp, in
// any letter case) in path order; none when the folder cannot be read.
ImportPlan PlanImport(const std::filesystem::path& folder);

// The information in `infoFile`, below `folder`: UTF-8 without a byte order
// mark and without the line breaks and blanks at its ends; empty for a link.
Text ReadUserInfo(const std::filesystem::path& folder, const std::filesystem::path& infoFile);

}  // namespace vantorel
