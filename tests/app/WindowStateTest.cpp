// The window as the program starts, and the service check of its created event.
#include <cstdlib>

#include "AppFixture.h"

namespace vantorel {
namespace {

using WindowStateTest = ScriptedAppFixture;

// OnMainWindowCreated is not called here, so only the state the window is built with is checked.
TEST_F(WindowStateTest, StartsWithEmptyResultsAndHiddenErrorAreas) {
  EXPECT_EQ(w.window.caption(), Chinese("Vantorel By：Quenmarsh"));
  EXPECT_EQ(w.高级选择夹1.shownPageIndex(), 0);
  EXPECT_EQ(w.透明标签29.text(), Chinese("未选择！"));
  EXPECT_EQ(w.透明标签27.text(), Chinese("未选择！"));
  EXPECT_EQ(w.组合框2.selectedIndex(), 0);
  EXPECT_EQ(w.组合框2.items().front(), Chinese("全部"));
  EXPECT_EQ(w.组合框1.selectedIndex(), 0);
  EXPECT_EQ(w.组合框1.items().front(), Chinese("测试"));
  // All ten result labels start as a single dash.
  for (ui::Label* label : {&w.透明标签52, &w.透明标签50, &w.透明标签51, &w.透明标签54, &w.透明标签47,
                           &w.透明标签56, &w.透明标签46, &w.透明标签75, &w.透明标签59, &w.透明标签61})
    EXPECT_EQ(label->text(), "-");
  EXPECT_EQ(w.外形框3.fillColour(), ui::kWhite);
  EXPECT_EQ(w.外形框5.fillColour(), ui::kWhite);
  EXPECT_FALSE(w.错误框3.isShown());
  EXPECT_FALSE(w.错误框5.isShown());
  EXPECT_TRUE(w.图片框3.picture().empty());
  EXPECT_EQ(w.编辑框2.maxBytes(), 42);
}

TEST_F(WindowStateTest, AcceptedTokenMarksTheCaption) {
  // expires_in of 2592000 seconds is 30 days.
  server.SetJsonReply(kTokenPath, R"({"access_token":"24.abc","expires_in":2592000})");
  app.OnMainWindowCreated();
  EXPECT_EQ(w.window.caption(), Chinese("Vantorel By：Quenmarsh---服务器验证成功"));
  EXPECT_TRUE(dialogs.messages.empty());
  // Then the library's groups for the search page's choice.
  const auto requests = server.requests();
  // An accepted token leads to exactly one more request, for the group list. The ASSERT keeps
  // requests[1] from being read out of range.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Path(), kTokenPath);
  EXPECT_EQ(requests[1].Path(), "/rest/2.0/face/v3/faceset/group/getlist");
}

TEST_F(WindowStateTest, RefusedTokenMarksTheCaptionAndSaysSoOnce) {
  // An error body in place of a token makes the check fail.
  server.SetJsonReply(kTokenPath, R"({"error":"invalid_client","error_description":"unknown client id"})");
  app.OnMainWindowCreated();
  EXPECT_EQ(w.window.caption(), Chinese("Vantorel By：Quenmarsh---服务器验证失败"));
  EXPECT_EQ(dialogs.messages, std::vector<Text>{Chinese("服务器授权失败！请检查API KEY")});
  EXPECT_EQ(server.requests().size(), 1u);  // nothing more is asked of a service that refused
}

TEST_F(WindowStateTest, DialogStartsOnTheDesktopWithATrailingSeparator) {
  // With HOME unset the expected start folder is empty rather than a Desktop path.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "/nonexistent-config", 1);
  // The empty object carries no token, yet the start folder is still expected to be set.
  server.SetJsonReply(kTokenPath, "{}");
  app.OnMainWindowCreated();
  // With XDG_CONFIG_HOME pointing at a missing folder, the folder is HOME plus /Desktop/ with its
  // trailing separator. For example, /home/u gives /home/u/Desktop/.
  EXPECT_EQ(w.通用对话框1.startFolder(), home.empty() ? "" : home + "/Desktop/");
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vantorel
