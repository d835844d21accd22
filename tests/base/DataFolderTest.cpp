/*
 * Checks that DataFolder picks a per-user data folder from HOME and XDG_DATA_HOME. An absolute
 * XDG_DATA_HOME takes precedence with "vantorel" appended, otherwise HOME's .local/share is used,
 * and an empty result means neither is usable. DataFolderOfThisUser must read the same two
 * variables from the process environment.
 */
#include "base/DataFolder.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

TEST(DataFolder, FollowsTheXdgRule) {
  const struct {
    const char* what;
    const char* home;
    const char* xdgDataHome;
    const char* folder;
  } cases[] = {
      {"XDG_DATA_HOME unset", "/home/ann", "", "/home/ann/.local/share/vantorel"},
      {"absolute XDG_DATA_HOME", "/home/ann", "/xdg", "/xdg/vantorel"},
      {"absolute XDG_DATA_HOME without HOME", "", "/xdg", "/xdg/vantorel"},
      {"relative XDG_DATA_HOME ignored", "/home/ann", "relative", "/home/ann/.local/share/vantorel"},
      {"dot-relative XDG_DATA_HOME ignored", "/home/ann", "./data", "/home/ann/.local/share/vantorel"},
      {"blank XDG_DATA_HOME is relative", "/home/ann", " /xdg", "/home/ann/.local/share/vantorel"},
      {"neither", "", "", ""},
      {"relative XDG_DATA_HOME without HOME", "", "relative", ""},
  };
  // An empty string stands for an unset variable. " /xdg" counts as relative because its first
  // character is a space, not '/'.
  for (const auto& c : cases) EXPECT_EQ(DataFolder(c.home, c.xdgDataHome), c.folder) << c.what;
}

TEST(DataFolder, ReadsThisProcessEnvironment) {
  test::ScopedEnvironment home("HOME", "/home/u");
  {
    // The relative value is set in an inner scope so that it can be replaced by the absolute one
    // below.
    test::ScopedEnvironment dataHome("XDG_DATA_HOME", "data");
    EXPECT_EQ(DataFolderOfThisUser(), "/home/u/.local/share/vantorel");
  }
  test::ScopedEnvironment dataHome("XDG_DATA_HOME", "/data");
  EXPECT_EQ(DataFolderOfThisUser(), "/data/vantorel");
}

}  // namespace
}  // namespace vantorel
