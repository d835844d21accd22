// Which pictures of a folder an import takes, under which user and information.
#include "import/ImportPlan.h"

#include <gtest/gtest.h>

#include "platform/codepage/CodePage.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

struct Planned {
  std::string relativePath;
  Text userId;
  Text userInfo;
  friend bool operator==(const Planned&, const Planned&) = default;
};

void PrintTo(const Planned& p, std::ostream* os) { *os << p.relativePath << " as " << p.userId; }

std::vector<Planned> Plan(const test::TemporaryDirectory& folder) {
  std::vector<Planned> planned;
  for (const ImportItem& item : PlanImport(folder.path()))
    planned.push_back({std::filesystem::relative(item.picture, folder.path()).string(), item.userId, item.userInfo});
  return planned;
}

TEST(ImportPlanTest, PicturesAreTheirOwnUsersOrTheirFoldersUser) {
  test::TemporaryDirectory folder;
  for (const char* name : {"zoe.jpg", "adam.JPEG", "b_2.png", "c.webp", "notes.txt", "d.jpg.bak", "e.gif", "f.bmp"})
    folder.WriteFile(name, "x");
  folder.WriteFile("li_lei/1.jpg", "x");
  folder.WriteFile("li_lei/2.png", "x");
  folder.WriteFile("li_lei/info.txt", "\xEF\xBB\xBF  \xE5\x89\x8D\xE5\x8F\xB0 \xE6\x9D\x8E\xE9\x9B\xB7\r\n\r\n");
  folder.WriteFile("han_mei/a.jpg", "x");
  folder.WriteFile("han_mei/older/b.jpg", "x");  // deeper folders are not looked at
  folder.WriteFile("empty/info.txt", "nobody");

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

TEST(ImportPlanTest, AFolderThatCannotBeReadPlansNothing) {
  EXPECT_TRUE(PlanImport("/nonexistent/vantorel-import").empty());
}

TEST(ImportPlanTest, InformationKeepsItsInnerLineBreaks) {
  test::TemporaryDirectory folder;
  EXPECT_EQ(ReadUserInfo(folder.WriteFile("info.txt", "\nline 1\r\nline 2\n")), "line 1\r\nline 2");
  EXPECT_EQ(ReadUserInfo(folder.WriteFile("blank.txt", " \r\n\t")), "");
  EXPECT_EQ(ReadUserInfo(folder.path() + "/missing.txt"), "");
}

}  // namespace
}  // namespace vantorel
