// The group choices against the real local face service: groups another
// program made in the library are offered, registered into and searched
// with "全部", also beyond the ten groups one search request takes; a
// client that may not list the library keeps the fixed groups.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "LocalService.h"
#include "face/FaceLibraryClient.h"
#include "face/FaceServiceClient.h"

namespace vantorel {
namespace {

using test::FacePicture;

constexpr std::string_view kSearchLine = " /rest/2.0/face/v3/search ";

class LocalServiceGroupChoicesTest : public LocalServiceAppFixture {
 protected:
  explicit LocalServiceGroupChoicesTest(const std::string& clientList = "") : LocalServiceAppFixture(clientList) {}

  // As another program makes them: through the library client, with its own token.
  void AddGroups(const std::vector<Text>& groupIds) {
    FaceServiceClient other(baseAddress());
    ASSERT_EQ(other.AcquireToken(), "1");
    FaceLibraryClient library(other);
    for (const Text& id : groupIds) ASSERT_TRUE(library.AddGroup(id).succeeded()) << id;
  }

  void RegisterInto(const Bytes& picture, const Text& userId, int groupIndex) {
    Register(picture, userId, groupIndex);
    ASSERT_EQ(w.透明标签59.text(), Chinese("成功")) << w.错误信息框5.text();
  }

  // How many of the service's log lines hold `part`, once at least
  // `atLeast` do or the service has written nothing more for a while: a
  // request's line is written just after its reply.
  long LogLinesWith(std::string_view part, long atLeast = 0) const {
    for (std::size_t wanted = 0;;) {
      const auto lines = service.LogLines(wanted);
      const long count = std::count_if(lines.begin(), lines.end(),
                                       [part](const std::string& line) { return line.find(part) != std::string::npos; });
      if (count >= atLeast || lines.size() < wanted) return count;
      wanted = lines.size() + 1;
    }
  }
};

TEST_F(LocalServiceGroupChoicesTest, AGroupMadeInTheLibraryIsOfferedRegisteredIntoAndSearched) {
  AddGroups({"staff"});
  w.高级选择夹1.ClickTab(1);
  ASSERT_EQ(w.组合框1.items(), RegistrationChoicesAnd({"staff"}));
  RegisterInto(FacePicture(1), "user_1", 3);
  w.高级选择夹1.ClickTab(0);
  ASSERT_EQ(w.组合框2.items(), SearchChoicesAnd({"staff"}));

  struct Case {
    const char* what;
    int groupIndex;
    const char* statusUtf8;
    Text groupId;
    Text userId;
  };
  const Case cases[] = {
      {"全部", 0, "成功，匹配到以下人员", "staff", "user_1"},
      {"the group alone", 4, "成功，匹配到以下人员", "staff", "user_1"},
      {"a fixed group, where nobody is", 1, "返回异常,请检查...", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Search(FacePicture(1), c.groupIndex);
    EXPECT_EQ(w.透明标签46.text(), Chinese(c.statusUtf8));
    EXPECT_EQ(w.透明标签50.text(), c.groupId);
    EXPECT_EQ(w.透明标签51.text(), c.userId);
    EXPECT_EQ(w.透明标签56.text(), "-");  // a library group has no person type
  }
}

// Fifteen groups: "test" goes in the first request, "g12" in the second.
TEST_F(LocalServiceGroupChoicesTest, AllFindsTheBestMatchInWhicheverRequestItIs) {
  std::vector<Text> groupIds;
  for (int i = 1; i <= 12; ++i) {
    char id[4];
    std::snprintf(id, sizeof id, "g%02d", i);
    groupIds.emplace_back(id);
  }
  AddGroups(groupIds);
  w.高级选择夹1.ClickTab(1);
  ASSERT_EQ(w.组合框1.items().size(), 15u);
  RegisterInto(FacePicture(1), "user_late", 14);  // g12
  RegisterInto(FacePicture(3), "user_early", 0);  // test
  w.高级选择夹1.ClickTab(0);

  struct Case {
    const char* what;
    int face;
    Text userId;
    Text groupId;
  };
  const Case cases[] = {
      {"the best match in the second request", 1, "user_late", "g12"},
      {"the best match in the first request", 3, "user_early", "test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long searchesBefore = LogLinesWith(kSearchLine);
    Search(FacePicture(c.face));
    EXPECT_EQ(w.透明标签46.text(), Chinese("成功，匹配到以下人员"));
    EXPECT_EQ(w.透明标签51.text(), c.userId);
    EXPECT_EQ(w.透明标签50.text(), c.groupId);
    EXPECT_FALSE(w.错误框3.isShown());
    EXPECT_EQ(LogLinesWith(kSearchLine, searchesBefore + 2), searchesBefore + 2);
  }
}

// The pair the window sends may search and register, not list the library.
class WithoutTheManageRightTest : public LocalServiceGroupChoicesTest {
 protected:
  WithoutTheManageRightTest()
      : LocalServiceGroupChoicesTest("window Xr5tGv8XbQ2nHe6wYk3MzP9cSd4LfA7Q search,register\n") {}
};

TEST_F(WithoutTheManageRightTest, ThePagesOfferTheFixedGroupsAndSayNothing) {
  testing::internal::CaptureStderr();
  w.高级选择夹1.ClickTab(1);
  w.高级选择夹1.ClickTab(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(w.组合框1.items(), RegistrationChoicesAnd({}));
  EXPECT_EQ(w.组合框2.items(), SearchChoicesAnd({}));
  EXPECT_FALSE(w.错误框3.isShown());
  EXPECT_FALSE(w.错误框5.isShown());
  // The listing was asked for and refused, at the start and on each
  // showing: nothing else the window sent needs the right.
  EXPECT_EQ(LogLinesWith(" error_code=223120 ", 3), 3);

  RegisterInto(FacePicture(1), "user_1", 1);
  Search(FacePicture(1));
  EXPECT_EQ(w.透明标签51.text(), "user_1");
  EXPECT_EQ(w.透明标签50.text(), "girl");
}

}  // namespace
}  // namespace vantorel
