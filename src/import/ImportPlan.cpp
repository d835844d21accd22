#include "import/ImportPlan.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/codepage/CodePage.h"
#include "platform/shell/Shell.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

bool IsPicture(const fs::directory_entry& entry) {
  std::error_code error;
  if (!entry.is_regular_file(error)) return false;
  std::string extension = entry.path().extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {".jpg", ".jpeg", ".png", ".bmp", ".gif", ".webp"})
    if (extension == known) return true;
  return false;
}

// The entries of a folder in name order; none when it cannot be read.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  std::sort(entries.begin(), entries.end());
  return entries;
}

void AddPersonFolder(const fs::path& folder, std::vector<ImportItem>& items) {
  const Text userId = FromUtf8(folder.filename().string());
  const Text userInfo = ReadUserInfo(folder / "info.txt");
  for (const auto& entry : SortedEntries(folder))
    if (IsPicture(entry)) items.push_back({entry.path(), userId, userInfo});
}

}  // namespace

std::vector<ImportItem> PlanImport(const fs::path& folder) {
  std::vector<ImportItem> items;
  for (const auto& entry : SortedEntries(folder)) {
    std::error_code error;
    if (entry.is_directory(error))
      AddPersonFolder(entry.path(), items);
    else if (IsPicture(entry))
      items.push_back({entry.path(), FromUtf8(entry.path().stem().string()), {}});
  }
  return items;
}

Text ReadUserInfo(const fs::path& infoFile) {
  const Bytes bytes = shell::ReadWholeFile(infoFile);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return FromUtf8(text.substr(first, last - first + 1));
}

}  // namespace vantorel
