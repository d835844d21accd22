// Which pictures of a folder an import takes, under which user and information.
#include "import/ImportPlan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/codepage/CodePage.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

// A plan item reduced to its path relative to the folder, so expectations can be written without
// the temporary path.
struct Planned {
  std::string relativePath;
  Text userId;
  Text userInfo;
  friend bool operator==(const Planned&, const Planned&) = default;
};

void PrintTo(const Planned& p, std::ostream* os) { *os << p.relativePath << " as " << p.userId; }

// Keeps items in the order PlanImport gives them, so the expectations below also fix that order.
std::vector<Planned> Plan(const test::TemporaryDirectory& folder) {
  std::vector<Planned> planned;
  for (const ImportItem& item : PlanImport(folder.path()).items)
    planned.push_back({std::filesystem::relative(item.picture, folder.path()).string(), item.userId, item.userInfo});
  return planned;
}

TEST(ImportPlanTest, PicturesAreTheirOwnUsersOrTheirFoldersUser) {
  test::TemporaryDirectory folder;
  // Picture extensions are matched regardless of case, as ".JPEG" shows. "notes.txt" and
  // "d.jpg.bak" are left out. The user id is the file name without its extension.
  for (const char* name : {"zoe.jpg", "adam.JPEG", "b_2.png", "c.webp", "notes.txt", "d.jpg.bak", "e.gif", "f.bmp"})
    folder.WriteFile(name, "x");
  folder.WriteFile("li_lei/1.jpg", "x");
  folder.WriteFile("li_lei/2.png", "x");
  // The information starts with a UTF-8 byte order mark and spaces and ends with blank lines. All
  // of these are stripped, and the words are given in Text to every picture of that folder.
  folder.WriteFile("li_lei/info.txt", "\xEF\xBB\xBF  \xE5\x89\x8D\xE5\x8F\xB0 \xE6\x9D\x8E\xE9\x9B\xB7\r\n\r\n");
  folder.WriteFile("han_mei/a.jpg", "x");
  folder.WriteFile("han_mei/older/b.jpg", "x");  // deeper folders are not looked at
  // A folder holding info.txt but no picture adds nothing to the plan.
  folder.WriteFile("empty/info.txt", "nobody");

  // Items come sorted by relative path, with top-level pictures and subfolder pictures
  // interleaved.
  EXPECT_EQ(Plan(folder), (std::vector<Planned>{
                              {"adam.JPEG", "adam", ""},
                              {"b_2.png", "b_2", ""},
                              {"c.webp", "c", ""},
                              {"e.gif", "e", ""},
                              {"f.bmp", "f", ""},
                              {"han_mei/a.jpg", "han_mei", ""},
                              {"li_lei/1.jpg", "li_lei", FromUtf8("前台 李雷")},
                              {"li_lei/2.png", "li_lei", FromUtf8("前台 李雷")},
                              {"zoe.jpg", "zoe", ""},
                          }));
}

// A folder that does not exist gives an empty plan rather than an error.
TEST(ImportPlanTest, AFolderThatCannotBeReadPlansNothing) {
  EXPECT_TRUE(PlanImport("/nonexistent/vantorel-import").items.empty());
}

TEST(ImportPlanTest, InformationKeepsItsInnerLineBreaks) {
  test::TemporaryDirectory folder;
  // Only whitespace around the text is trimmed; the inner CRLF stays.
  EXPECT_EQ(ReadUserInfo(folder.path(), folder.WriteFile("info.txt", "\nline 1\r\nline 2\n")), "line 1\r\nline 2");
  EXPECT_EQ(ReadUserInfo(folder.path(), folder.WriteFile("blank.txt", " \r\n\t")), "");
  // A missing information file reads as empty information.
  EXPECT_EQ(ReadUserInfo(folder.path(), folder.path() + "/missing.txt"), "");
}

// Links to a private file named like a picture, to a picture or a folder
// elsewhere, as info.txt, even to a picture of the folder itself: none is
// followed, and those the import would have taken are named.
TEST(ImportPlanTest, SymbolicLinksAreSkippedAndNamed) {
  namespace fs = std::filesystem;
  test::TemporaryDirectory outside;
  const fs::path secret = outside.WriteFile("secret.txt", "private");
  const fs::path face = outside.WriteFile("people/face.jpg", "x");
  test::TemporaryDirectory folder;
  const fs::path top = folder.path();
  const fs::path own = folder.WriteFile("own.jpg", "x");
  folder.WriteFile("guest/1.jpg", "x");
  fs::create_symlink(secret, top / "photo.jpg");
  fs::create_symlink(face, top / "linked.JPG");
  fs::create_symlink(own, top / "again.jpg");
  fs::create_symlink(secret, top / "notes.txt");  // not a picture: left out without a word
  fs::create_directory_symlink(face.parent_path(), top / "people");
  fs::create_symlink(secret, top / "guest/info.txt");
  fs::create_symlink(face, top / "guest/2.png");

  // This plan is used for skippedLinks, while Plan(folder) runs PlanImport again for the items.
  const ImportPlan plan = PlanImport(top);
  EXPECT_EQ(Plan(folder), (std::vector<Planned>{{"guest/1.jpg", "guest", ""}, {"own.jpg", "own", ""}}));
  std::vector<std::string> skipped;
  for (const fs::path& link : plan.skippedLinks) skipped.push_back(link.lexically_relative(top).string());
  // Sorted by relative path. notes.txt is absent because only links the import would have taken
  // are named: pictures, info.txt and subfolders. again.jpg is skipped even though its target lies
  // in the folder.
  EXPECT_EQ(skipped, (std::vector<std::string>{"again.jpg", "guest/2.png", "guest/info.txt", "linked.JPG", "people",
                                               "photo.jpg"}));
  // Every item, guest/1.jpg included, records the import's top folder as its folder.
  EXPECT_TRUE(std::all_of(plan.items.begin(), plan.items.end(),
                          [&](const ImportItem& item) { return item.folder == top; }));
}

}  // namespace
}  // namespace vantorel
