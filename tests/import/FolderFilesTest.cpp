// Reading the import folder's files: never through a symbolic link, also
// when one takes a file's or a subfolder's place after the folder was listed.
#include "import/FolderFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

// Plants a subfolder swapped for a link to an outside folder, a file replaced by a link to an
// outside file, and a named pipe. ReadBelow must give the bytes only for the plain file inside the
// folder, and an empty result for every refused case.
TEST(FolderFilesTest, NothingIsReadThroughALinkOrFromOutsideTheFolder) {
  test::TemporaryDirectory outside;
  const fs::path secret = outside.WriteFile("guest/1.jpg", "private");
  test::TemporaryDirectory folder;
  const fs::path top = folder.path();
  folder.WriteFile("guest/1.jpg", "picture");
  folder.WriteFile("swapped/1.jpg", "picture");
  folder.WriteFile("relinked/1.jpg", "picture");
  // The subfolder first holds a real picture, then is renamed away with a directory link put in
  // its place, so swapped/1.jpg still exists but leads outside.
  fs::rename(top / "swapped", top / "swapped_away");
  fs::create_directory_symlink(secret.parent_path(), top / "swapped");
  fs::remove(top / "relinked/1.jpg");
  fs::create_symlink(secret, top / "relinked/1.jpg");
  // A FIFO named like a picture must be refused, not read.
  ASSERT_EQ(mkfifo((top / "pipe.jpg").c_str(), 0600), 0);

  EXPECT_EQ(ReadBelow(top, top / "guest/1.jpg"), ToBytes("picture"));
  // An empty folder argument takes the file's own folder as the top, as the second refused case
  // also shows.
  EXPECT_EQ(ReadBelow({}, top / "guest/1.jpg"), ToBytes("picture"));
  const struct {
    const char* what;
    fs::path folder;
    fs::path file;
  } refused[] = {
      {"a link in place of the file", top, top / "relinked/1.jpg"},
      {"a link in place of the file, the file's folder taken as the top", {}, top / "relinked/1.jpg"},
      {"a link in place of the subfolder", top, top / "swapped/1.jpg"},
      {"a path out of the folder", top, top / "../" / fs::path(outside.path()).filename() / "guest/1.jpg"},
      {"a file outside the folder", top, secret},
      {"a named pipe", top, top / "pipe.jpg"},
      {"a folder", top, top / "guest"},
      {"a missing file", top, top / "guest/2.jpg"},
  };
  // The ".." path names the outside file, which does exist, so its refusal comes from leaving the
  // folder, not from a missing file.
  for (const auto& c : refused) EXPECT_FALSE(ReadBelow(c.folder, c.file)) << c.what;
}

}  // namespace
}  // namespace vantorel
