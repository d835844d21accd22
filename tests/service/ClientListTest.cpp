#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "service/security/ClientList.h"
#include "tests/service/ServiceTestSupport.h"

namespace vantorel::service {
namespace {

using testing::TemporaryDirectory;

constexpr const char* kPair = "front_desk 0123456789abcdef0123456789\n";

struct Notes {
  std::vector<std::string> lines;
  ClientListNotes sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(ClientListTest, AListOthersCanReadIsMadePrivateAndSaidSo) {
  for (const mode_t mode : {0644, 0640, 0604}) {
    TemporaryDirectory folder;
    const std::string path = folder.path() + "/clients";
    std::ofstream(path) << kPair;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    Notes notes;
    std::string error;
    const auto pairs = LoadOrCreateClientList(folder.path(), error, notes.sink());
    ASSERT_TRUE(pairs) << error;
    EXPECT_EQ(pairs->size(), 1u);
    EXPECT_EQ(ModeOf(path), 0600u) << mode;
    EXPECT_EQ(notes.lines,
              std::vector<std::string>{path + " was readable by other users; it is now readable by its owner only (mode 0600)"});
  }
}

TEST(ClientListTest, AListWithNoUsablePairStopsTheStartSayingWhy) {
  TemporaryDirectory folder;
  const std::string path = folder.path() + "/clients";
  std::ofstream(path) << "# front desk: removed\nfront_desk short\n";
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  Notes notes;
  std::string error;
  EXPECT_FALSE(LoadOrCreateClientList(folder.path(), error, notes.sink()));
  EXPECT_NE(error.find("lists no usable client"), std::string::npos) << error;
  EXPECT_EQ(notes.lines, std::vector<std::string>{path + " line 2 refused: the secret is shorter than 24 characters"});
}

// The list is looked at again only after a second, and reported only when
// it changed.
TEST(ClientListTest, AWatchReportsAChangedListOnceASecondAtMost) {
  TemporaryDirectory folder;
  const std::string path = folder.path() + "/clients";
  std::ofstream(path) << kPair;
  Notes notes;
  ClientListWatch watch(path, notes.sink());
  std::ofstream(path, std::ios::app) << "gate 0123456789abcdef0123456789 search\n";
  EXPECT_FALSE(watch.Changed());  // too soon
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const auto changed = watch.Changed();
  ASSERT_TRUE(changed);
  ASSERT_EQ(changed->size(), 2u);
  EXPECT_EQ((*changed)[1].rights, kRightSearch);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_FALSE(watch.Changed());  // unchanged since
}

}  // namespace
}  // namespace vantorel::service
