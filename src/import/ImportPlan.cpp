/*
 * Turns an import folder into items. A picture at the top is one person named by its file stem. A
 * subfolder is one person named by the folder, and every picture in it shares the text of its
 * info.txt. Entries are taken in name order, and links that look like pictures, info files or
 * folders are collected to be reported instead of followed.
 */
#include "import/ImportPlan.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "import/FolderFiles.h"
#include "platform/codepage/CodePage.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

constexpr char kInfoFile[] = "info.txt";

bool HasPictureName(const fs::path& file) {
  std::string extension = file.extension().string();
  // The extension is compared lower-cased, so .JPG and .Jpeg both count.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {".jpg", ".jpeg", ".png", ".bmp", ".gif", ".webp"})
    if (extension == known) return true;
  return false;
}

bool IsLink(const fs::directory_entry& entry) {
  std::error_code error;
  // An entry whose type cannot be read counts as no link.
  return entry.is_symlink(error);
}

bool IsPicture(const fs::directory_entry& entry) {
  std::error_code error;
  return !IsLink(entry) && entry.is_regular_file(error) && HasPictureName(entry.path());
}

// The entries of a folder in name order; none when it cannot be read.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  // Listing stops at the first read error, keeping the entries listed before it.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  std::sort(entries.begin(), entries.end());
  return entries;
}

void AddPersonFolder(const fs::path& top, const fs::path& folder, ImportPlan& plan) {
  const Text userId = FromUtf8(folder.filename().string());
  Text userInfo;
  std::vector<ImportItem> pictures;
  for (const auto& entry : SortedEntries(folder)) {
    const bool isInfo = entry.path().filename() == kInfoFile;
    // A link is reported only when it would otherwise have counted; subfolders inside a person's
    // folder are never entered.
    if (IsLink(entry) && (isInfo || HasPictureName(entry.path())))
      plan.skippedLinks.push_back(entry.path());
    else if (isInfo)
      userInfo = ReadUserInfo(top, entry.path());
    else if (IsPicture(entry))
      pictures.push_back({entry.path(), userId, {}, top});
  }
  // The user info is set after the loop because info.txt may sort after the pictures, e.g. after
  // a.jpg.
  for (ImportItem& picture : pictures) {
    picture.userInfo = userInfo;
    plan.items.push_back(std::move(picture));
  }
}

}  // namespace

ImportPlan PlanImport(const fs::path& folder) {
  ImportPlan plan;
  for (const auto& entry : SortedEntries(folder)) {
    std::error_code error;
    if (IsLink(entry)) {
      // is_directory follows the link, so a link to a folder is reported; other links are left out
      // without a word.
      if (entry.is_directory(error) || HasPictureName(entry.path())) plan.skippedLinks.push_back(entry.path());
    } else if (entry.is_directory(error)) {
      AddPersonFolder(folder, entry.path(), plan);
    } else if (IsPicture(entry)) {
      // E.g. 1001.jpg gives the user id 1001.
      plan.items.push_back({entry.path(), FromUtf8(entry.path().stem().string()), {}, folder});
    }
  }
  return plan;
}

Text ReadUserInfo(const fs::path& folder, const fs::path& infoFile) {
  const Bytes bytes = ReadBelow(folder, infoFile).value_or(Bytes{});
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A leading UTF-8 byte order mark is dropped, then whitespace at both ends; a missing or
  // unreadable file gives empty text.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return FromUtf8(text.substr(first, last - first + 1));
}

}  // namespace vantorel
