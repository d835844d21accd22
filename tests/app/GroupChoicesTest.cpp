// The group choices of the search and registration pages against a scripted
// service: the library's groups after the fixed ones, what each choice
// sends, "全部" over more groups than one search request takes, and the
// fixed groups alone, as ever, where the library cannot be listed.
#include "AppFixture.h"

namespace vantorel {
namespace {

using test::ScriptedReply;

// The listing endpoint that the page show queries for the library's groups.
const std::string kGroups = "/rest/2.0/face/v3/faceset/group/getlist";

// Takes ids that are already quoted and joined with commas, such as R"("staff","girl")"; an empty
// string gives an empty group_id_list.
std::string GroupList(const std::string& quotedIds) {
  return R"({"error_code":0,"error_msg":"SUCCESS","log_id":1,"result":{"group_id_list":[)" + quotedIds + "]}}";
}

// A success naming one user, with the score spliced in as a bare JSON number.
std::string Match(const std::string& groupId, const std::string& userId, const std::string& score) {
  return R"({"error_code":0,"error_msg":"SUCCESS","result":{"face_token":"ft","user_list":[{"group_id":")" + groupId +
         R"(","user_id":")" + userId + R"(","user_info":"","score":)" + score + "}]}}";
}

// The code is spliced in unquoted, so the refusal carries a numeric error_code.
std::string Refusal(const std::string& code, const std::string& message) {
  return R"({"error_code":)" + code + R"(,"error_msg":")" + message + R"(","log_id":1})";
}

// The refusal used here for a search that found nobody.
const std::string kNobody = Refusal("222207", "match user is not found");

// The search body for the picture "ppp" and every fixed group, byte for byte.
constexpr const char* kFixedGroupsSearchBody =
    "{\r\n"
    "    \"image\": \"cHBw\",\r\n"
    "    \"image_type\": \"BASE64\",\r\n"
    "    \"group_id_list\": \"test,girl,star\",\r\n"
    "    \"face_type\": \"LIVE\",\r\n"
    "    \"quality_control\": \"LOW\",\r\n"
    "    \"liveness_control\": \"NONE\"\r\n"
    "}";

// Scripted fixture with helpers that switch pages, filter recorded requests by path and read group
// fields out of request bodies.
class GroupChoicesTest : public ScriptedAppFixture {
 protected:
  // The text of the selected item; at() checks the index against the items.
  static Text Chosen(const ui::ComboBox& choice) { return choice.items().at(choice.selectedIndex()); }

  // Another page, then `page` again, as the user would show it.
  void ShowAgain(int page) {
    // The other tab is clicked first so that the click on `page` is a fresh showing, which
    // triggers a new listing.
    w.高级选择夹1.ClickTab(page == 0 ? 1 : 0);
    w.高级选择夹1.ClickTab(page);
  }

  // Keeps only the requests to `path`, in the order they were recorded.
  std::vector<test::RecordedRequest> RequestsFor(const std::string& path) const {
    std::vector<test::RecordedRequest> found;
    for (auto& request : server.requests())
      if (request.Path() == path) found.push_back(request);
    return found;
  }

  // The value of "group_id_list" or "group_id" in a request body.
  static std::string GroupMember(const std::string& body, const std::string& name) {
    // The key includes the space after the colon, matching the pretty-printed body. "\"group_id\":
    // \"" cannot match group_id_list, because that name continues with an underscore.
    const std::string key = "\"" + name + "\": \"";
    const auto start = body.find(key);
    if (start == std::string::npos) return "<none>";
    const auto from = start + key.size();
    return body.substr(from, body.find('"', from) - from);
  }

  // Choice 0 is 全部, which searches every group.
  void SearchAll() {
    w.组合框2.Select(0);
    w.开始人脸识别.Click();
  }
};

TEST_F(GroupChoicesTest, TheLibrarysOtherGroupsFollowTheFixedOnesOnBothPages) {
  server.SetJsonReply(kGroups, GroupList(R"("staff","girl","visitors")"));
  // Before any page is shown, the search choices are only the fixed ones and no request has been
  // made.
  EXPECT_EQ(w.组合框2.items(), SearchChoicesAnd({}));  // nothing is asked before a page is shown
  EXPECT_TRUE(server.requests().empty());

  w.高级选择夹1.ClickTab(1);
  // "girl" is one of the fixed ids, so it is not added again; only staff and visitors follow the
  // fixed choices.
  EXPECT_EQ(w.组合框1.items(), RegistrationChoicesAnd({"staff", "visitors"}));  // a fixed id is listed once
  EXPECT_EQ(w.组合框1.selectedIndex(), 0);
  w.高级选择夹1.ClickTab(0);
  EXPECT_EQ(w.组合框2.items(), SearchChoicesAnd({"staff", "visitors"}));
  EXPECT_EQ(w.组合框2.selectedIndex(), 0);
  EXPECT_EQ(RequestsFor(kGroups).size(), 2u);  // each showing lists afresh
  // The listing asks for the first 1000 groups.
  EXPECT_EQ(RequestsFor(kGroups).back().body, R"({"start":0,"length":1000})");
  EXPECT_FALSE(w.错误框3.isShown());
}

TEST_F(GroupChoicesTest, AChosenGroupStaysChosenWhileItIsListed) {
  struct Case {
    const char* what;
    std::string listed;
    int searchChoice;
    int registrationChoice;
    const char* searchChosenUtf8;  // after the pages were shown again
    const char* registrationChosenUtf8;
  };
  // With staff, old and visitors listed, the search indexes run 0 全部, 1 test, 2 girl, 3 star, 4
  // staff, 5 old, 6 visitors, and the registration indexes run one lower without 全部. A chosen
  // group that is no longer listed falls back to the first item: 全部 or 测试.
  const Case cases[] = {
      {"a library group, another one gone before it", R"("staff","visitors")", 6, 5, "visitors", "visitors"},
      {"a fixed group", R"("staff","visitors")", 2, 1, "美女", "美女"},
      {"the chosen group deleted", R"("staff")", 6, 5, "全部", "测试"},
      {"every library group deleted", "", 4, 3, "全部", "测试"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetJsonReply(kGroups, GroupList(R"("staff","old","visitors")"));
    // Both pages are shown once with the three-group listing before anything is chosen.
    ShowAgain(0);
    ShowAgain(1);
    w.组合框2.Select(c.searchChoice);
    w.组合框1.Select(c.registrationChoice);
    server.SetJsonReply(kGroups, GroupList(c.listed));
    // ShowAgain(0) clicks tab 1 and then tab 0, so both pages list again from the new reply before
    // the checks.
    ShowAgain(0);
    EXPECT_EQ(Chosen(w.组合框2), Chinese(c.searchChosenUtf8));
    EXPECT_EQ(Chosen(w.组合框1), Chinese(c.registrationChosenUtf8));
  }
}

TEST_F(GroupChoicesTest, ALibraryGroupIsSentAsChosen) {
  server.SetJsonReply(kGroups, GroupList(R"("staff","visitors")"));
  server.SetJsonReply(kSearchPath, Match("visitors", "u_1", "90"));
  server.SetJsonReply(kRegistrationPath, R"({"error_code":0,"error_msg":"SUCCESS","result":{"face_token":"t"}})");
  ShowAgain(1);
  ChoosePicture(w.打开注册图, MakeFile("face.jpg", 3));
  w.编辑框2.SetText("u_1");
  // With staff and visitors listed, registration choice 4 is visitors: test, girl, star, staff,
  // visitors.
  w.组合框1.Choose(4);
  w.注册人脸.Click();
  EXPECT_EQ(w.透明标签59.text(), Chinese("成功"));
  EXPECT_EQ(GroupMember(RequestsFor(kRegistrationPath).at(0).body, "group_id"), "visitors");

  ShowAgain(0);
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 3));
  w.组合框2.Select(4);
  w.开始人脸识别.Click();
  ASSERT_EQ(RequestsFor(kSearchPath).size(), 1u);
  // Search choice 4 is staff, so only that id is sent in group_id_list.
  EXPECT_EQ(GroupMember(RequestsFor(kSearchPath).at(0).body, "group_id_list"), "staff");
  // A library group has no person type.
  EXPECT_EQ(w.透明标签50.text(), "visitors");
  EXPECT_EQ(w.透明标签56.text(), "-");
}

// Whatever keeps the library from being listed, the pages offer the fixed
// groups, say nothing of it, and "全部" sends the very bytes it always did.
TEST_F(GroupChoicesTest, WithoutTheLibrarysGroupsAllSearchesTheFixedOnesAsEver) {
  struct Case {
    const char* what;
    ScriptedReply listing;
  };
  // Each case is a listing that fails or adds nothing; each must leave only the fixed choices on
  // both pages.
  const Case cases[] = {
      {"no such endpoint", ScriptedReply::Status(404, "Not Found", "Content-Type: text/html\r\n", "<h1>404</h1>")},
      {"an empty reply", ScriptedReply::Ok("")},
      {"the manage right missing",
       ScriptedReply::Ok(Refusal("223120", "this client may not use this operation"),
                         "Content-Type: application/json\r\n")},
      {"the connection closed", ScriptedReply::Raw("", ScriptedReply::Ending::Close)},
      {"the fixed groups alone", ScriptedReply::Ok(GroupList(R"("test","girl","star")"))},
  };
  server.SetJsonReply(kSearchPath, Match("girl", "u_1", "90"));
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round first lists staff so that choice 4 exists and is selected; the failing listing
    // must then drop it back to 0.
    server.SetJsonReply(kGroups, GroupList(R"("staff")"));
    ShowAgain(0);
    w.组合框2.Select(4);
    server.SetReply(kGroups, c.listing);
    // stderr is captured across both showings, so any diagnostic printed for the failed listing
    // fails the check.
    testing::internal::CaptureStderr();
    ShowAgain(0);
    ShowAgain(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(w.组合框2.items(), SearchChoicesAnd({}));
    EXPECT_EQ(w.组合框2.selectedIndex(), 0);
    EXPECT_EQ(w.组合框1.items(), RegistrationChoicesAnd({}));
    EXPECT_FALSE(w.错误框3.isShown());
    EXPECT_FALSE(w.错误框5.isShown());

    const std::size_t searchesBefore = RequestsFor(kSearchPath).size();
    SearchAll();
    const auto searches = RequestsFor(kSearchPath);
    ASSERT_EQ(searches.size(), searchesBefore + 1);
    // Searching all the fixed groups must send exactly the constant body, CRLF line ends included.
    EXPECT_EQ(searches.back().body, kFixedGroupsSearchBody);
    EXPECT_EQ(w.透明标签51.text(), "u_1");
  }
}

// Fifteen groups: the fixed three and seven library groups in the first
// request, the other five in the second.
TEST_F(GroupChoicesTest, AllSearchesTenGroupsARequestAndShowsTheBestAnswer) {
  // Twelve library groups plus 全部 and three fixed choices make the 16 items.
  server.SetJsonReply(kGroups, GroupList(R"("g01","g02","g03","g04","g05","g06","g07","g08","g09","g10","g11","g12")"));
  ShowAgain(0);
  ASSERT_EQ(w.组合框2.items().size(), 16u);
  ChoosePicture(w.打开识别图, MakeFile("face.jpg", 3));

  struct Case {
    const char* what;
    std::string first;
    std::string second;
    const char* statusUtf8;
    Text userId;
    Text errorCode;  // empty: no error shown
  };
  // The best score across both requests wins. A refusal only reaches the error area when neither
  // request gives a match, and then the first refusal's code is the one shown.
  const Case cases[] = {
      {"nobody in the first, a match in the second", kNobody, Match("g12", "u_late", "91.5"), "成功，匹配到以下人员",
       "u_late", ""},
      {"the second scores higher", Match("test", "u_early", "85"), Match("g12", "u_late", "93"),
       "成功，匹配到以下人员", "u_late", ""},
      {"the first scores higher", Match("test", "u_early", "95"), Match("g12", "u_late", "93"), "成功，匹配到以下人员",
       "u_early", ""},
      {"below 80 in the first, nobody in the second", Match("test", "u_early", "60"), kNobody, "失败，未找到此人", "-",
       ""},
      {"nobody in either", kNobody, kNobody, "返回异常,请检查...", "-", "222207"},
      {"the first error is shown", Refusal("223114", "face is fuzzy"), kNobody, "返回异常,请检查...", "-", "223114"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the second request's body names g12, so the responder can tell the two batches apart
    // and answer each from the case.
    server.SetResponder(kSearchPath, [&c](const test::RecordedRequest& request) {
      const bool second = request.body.find("g12") != std::string::npos;
      return ScriptedReply::Ok(second ? c.second : c.first, "Content-Type: application/json\r\n");
    });
    const std::size_t searchesBefore = RequestsFor(kSearchPath).size();
    SearchAll();
    const auto searches = RequestsFor(kSearchPath);
    ASSERT_EQ(searches.size(), searchesBefore + 2);
    // Ten ids go in a request: the three fixed ids, then g01 to g07. The remaining five follow in
    // the second request.
    EXPECT_EQ(GroupMember(searches[searchesBefore].body, "group_id_list"),
              "test,girl,star,g01,g02,g03,g04,g05,g06,g07");
    EXPECT_EQ(GroupMember(searches[searchesBefore + 1].body, "group_id_list"), "g08,g09,g10,g11,g12");
    EXPECT_EQ(w.透明标签46.text(), Chinese(c.statusUtf8));
    EXPECT_EQ(w.透明标签51.text(), c.userId);
    EXPECT_EQ(w.错误框3.isShown(), !c.errorCode.empty());
    if (!c.errorCode.empty()) {
      EXPECT_EQ(w.错误代码框3.text(), c.errorCode);
    }
  }
}

}  // namespace
}  // namespace vantorel
