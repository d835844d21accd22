// Importing folders into the real local face service on a loopback port:
// faces cut out of the sample photos as pictures of their own, the shared
// photos of known people in one folder per person, and pictures that fail.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "base/FileReading.h"
#include "face/FaceLibraryClient.h"
#include "face/FaceServiceClient.h"
#include "import/FaceImporter.h"
#include "platform/codepage/CodePage.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LabelledPairs.h"
#include "tests/support/TestPictures.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

// Every import in this file goes into this one group, and UsersOfTheGroup lists only its users.
constexpr char kGroup[] = "imported";
// Only people numbered below this get a folder in AddSharedPeople, so it is also the number of
// "person_" users the first test expects.
constexpr int kSharedPeople = 3;

// The bases are built in the order they are listed, so the service base exists before any member
// is built; client is built from its address, and library from client, which works only because
// client is declared first.
class ImportServiceTest : protected service::testing::ServiceForClients, public testing::Test {
 protected:
  // Each test stops here if the service did not start, if the sample photos are missing, or if the
  // first token call does not answer "1".
  void SetUp() override {
    ASSERT_TRUE(service.started()) << service.startError();
    ASSERT_FALSE(test::FacePicture(0).empty()) << "no sample photos; scripts/fetch-face-models.sh fetches them";
    ASSERT_EQ(client.AcquireToken(), "1");
  }

  // One picture per sample face, named after a user of its own.
  void AddSampleFaces(const std::string& prefix = "sample_") {
    // Each file is named prefix plus index, and the tests expect the import to make a user of that
    // stem, for example "sample_0" for sample_0.jpg.
    for (int person = 0; person < test::kSamplePeople; ++person) {
      const Bytes face = test::FacePicture(person);
      pictures.WriteFile(prefix + std::to_string(person) + ".jpg", std::string(face.begin(), face.end()));
    }
  }

  // A folder per person of the shared photos, with copies of the person's
  // photos and the person's information; answers how many photos were copied.
  int AddSharedPeople() {
    const fs::path shared = VANTOREL_SHARED_FACES_DIR;
    // The pair tables yield (photo, person) pairs, and a person can own several photos.
    const auto people = test::PeopleOfTables(test::ReadPairTables(shared));
    int copied = 0;
    for (const auto& [photo, person] : people) {
      // Skipped photos are not counted, so the returned number matches the files actually copied.
      if (person >= kSharedPeople || !fs::exists(shared / photo)) continue;
      const fs::path folder = fs::path(pictures.path()) / ("person_" + std::to_string(person));
      fs::create_directories(folder);
      fs::copy_file(shared / photo, folder / photo);
      // The file is rewritten with the same line for each of the person's photos; the import is
      // expected to store it as that user's information.
      std::ofstream(folder / "info.txt") << "访客 " << person << "\n";
      ++copied;
    }
    return copied;
  }

  void WritePicture(const std::string& name, const Bytes& picture) {
    pictures.WriteFile(name, std::string(picture.begin(), picture.end()));
  }

  // One is a valid JPEG with no face, the other a .png holding plain text; the tests expect
  // exactly these two to fail.
  void AddFailingPictures() {
    const Bytes faceless = test::MakeGradientJpeg(320, 240);
    pictures.WriteFile("no_face.jpg", std::string(faceless.begin(), faceless.end()));
    pictures.WriteFile("broken.png", "not a picture at all");
  }

  std::set<Text> UsersOfTheGroup() {
    // This asks for up to 1000 users from offset 0; a failed call is only a non-fatal expectation,
    // and the set is then built from whatever value holds.
    auto users = library.ListUsers(kGroup, 0, 1000);
    EXPECT_TRUE(users.succeeded()) << users.status.errorCode;
    return {users.value.begin(), users.value.end()};
  }

  static std::set<std::string> FailedFiles(const ImportSummary& summary) {
    std::set<std::string> files;
    // Only the bare file name is kept, so two runs can be compared without their folder paths.
    for (const ImportFailure& failure : summary.failures) files.insert(failure.item.picture.filename().string());
    return files;
  }

  FaceServiceClient client{address};
  FaceLibraryClient library{client};
  test::TemporaryDirectory pictures;
};

TEST_F(ImportServiceTest, ImportsAFolderAndASecondRunFindsItDone) {
  ASSERT_TRUE(library.AddGroup(kGroup).succeeded());
  AddSampleFaces();
  const int sharedPhotos = AddSharedPeople();
  // With more photos than people, at least one person folder holds two or more photos, so the face
  // count checked below differs from the user count.
  ASSERT_GT(sharedPhotos, kSharedPeople) << "too few shared photos in " << VANTOREL_SHARED_FACES_DIR;
  AddFailingPictures();
  const auto plan = PlanImport(pictures.path()).items;
  // info.txt files are not items; with 10 shared photos, for example, the plan holds kSamplePeople
  // + 12 items, the 2 being the failing pictures.
  ASSERT_EQ(plan.size(), static_cast<std::size_t>(test::kSamplePeople + sharedPhotos + 2));

  FaceImporter importer(client, kGroup);
  std::vector<int> doneAfterEach;
  // The progress callback runs once per item, and each call records how many items the tally
  // counts as done so far.
  const auto first = importer.Run(plan, nullptr, [&](const ImportItem&, const PictureResult&, const ImportTally& t) {
    doneAfterEach.push_back(t.done());
  });
  EXPECT_EQ(first.tally.failed, 2);
  EXPECT_EQ(FailedFiles(first), (std::set<std::string>{"no_face.jpg", "broken.png"}));
  // Every item that did not fail has to be counted either as newly registered or as already
  // registered.
  EXPECT_EQ(first.tally.registered + first.tally.alreadyRegistered, static_cast<int>(plan.size()) - 2);
  EXPECT_EQ(doneAfterEach.size(), plan.size());
  // The last count equals the plan size, so failures count as done too.
  EXPECT_EQ(doneAfterEach.back(), static_cast<int>(plan.size()));
  EXPECT_FALSE(first.stopped);

  std::set<Text> expectedUsers;
  for (int person = 0; person < test::kSamplePeople; ++person) expectedUsers.insert("sample_" + std::to_string(person));
  for (int person = 0; person < kSharedPeople; ++person) expectedUsers.insert("person_" + std::to_string(person));
  EXPECT_EQ(UsersOfTheGroup(), expectedUsers);
  const auto user = library.GetUser(kGroup, "person_1");
  ASSERT_EQ(user.value.size(), 1u);
  EXPECT_EQ(user.value[0].userInfo, FromUtf8("访客 1"));
  int faces = 0;
  for (int person = 0; person < kSharedPeople; ++person)
    faces += static_cast<int>(library.ListFaces(kGroup, "person_" + std::to_string(person)).value.size());
  // Each registered picture adds one face, so the faces of the person users plus one per sample
  // picture must equal the registered count.
  EXPECT_EQ(faces + test::kSamplePeople, first.tally.registered);

  // Running the same plan again registers nothing new; every earlier success counts as already
  // registered, and the same files fail again.
  const auto second = importer.Run(plan, nullptr, nullptr);
  EXPECT_EQ(second.tally.registered, 0);
  EXPECT_EQ(second.tally.alreadyRegistered, first.tally.registered + first.tally.alreadyRegistered);
  EXPECT_EQ(FailedFiles(second), FailedFiles(first));
}

TEST_F(ImportServiceTest, StopsAfterThePictureDuringWhichItWasAsked) {
  AddSampleFaces();
  const auto plan = PlanImport(pictures.path()).items;
  FaceImporter importer(client, kGroup);
  bool stop = false;
  const auto summary = importer.Run(plan, [&] { return stop; },
                                    [&](const ImportItem&, const PictureResult&, const ImportTally& tally) {
                                      // The stop check turns true only once the second picture has
                                      // been reported, and exactly two end up done, so Run asks
                                      // between pictures.
                                      stop = tally.done() == 2;
                                    });
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.tally.done(), 2);
  // The plan lists sample_0 and sample_1 first, so they are the two users imported before the
  // stop.
  EXPECT_EQ(UsersOfTheGroup(), (std::set<Text>{"sample_0", "sample_1"}));
}

// The command itself, as a separate process talking to the same service.
class ImportCommandTest : public ImportServiceTest {
 protected:
  struct Finished {
    int exitCode = -1;
    std::string output;  // standard output: the summary
  };

  // The program gets the pictures folder, the group and the failure table path, and its standard
  // output and error go to files in work.
  pid_t Start(const std::vector<std::string>& extraArguments = {}) {
    std::vector<std::string> arguments{VANTOREL_IMPORT_BINARY, pictures.path(), "--group", kGroup, "--failures",
                                       failures};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    const pid_t pid = test::StartProgram(arguments, output, errors);
    EXPECT_NE(pid, -1);
    return pid;
  }

  // A missing output file reads as empty, so a crashed run shows up as a failed search instead of
  // an exception.
  Finished Wait(pid_t pid) { return {test::WaitForExit(pid), ReadWholeFile(output).value_or("")}; }

  // work has to stay declared before the three paths, because their initialisers call work.path().
  test::TemporaryDirectory work;
  std::string failures = work.path() + "/failures.csv";
  std::string output = work.path() + "/out.txt";
  std::string errors = work.path() + "/err.txt";
};

TEST_F(ImportCommandTest, ReportsFailuresInItsTableAndExitCode) {
  AddSampleFaces();
  AddFailingPictures();
  const Finished run = Wait(Start());
  // Exit code 1 means some pictures failed; the error log is printed if it is not.
  EXPECT_EQ(run.exitCode, 1) << ReadWholeFile(errors).value_or("");
  // The summary's picture count includes the two failures.
  EXPECT_NE(run.output.find(std::to_string(test::kSamplePeople + 2) + " pictures in "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" 2 failed"), std::string::npos) << run.output;
  const std::string table = ReadWholeFile(failures).value_or("");
  EXPECT_TRUE(table.starts_with("file,user_id,error_code,error_msg\r\n")) << table;
  EXPECT_NE(table.find("/no_face.jpg,no_face,222202,"), std::string::npos) << table;
  EXPECT_NE(table.find("/broken.png,broken,"), std::string::npos) << table;
  // Three line ends mean the header plus one row for each failed picture.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3);
  // Failures are reported as they happen; without a terminal there is no progress line.
  const std::string reported = ReadWholeFile(errors).value_or("");
  EXPECT_NE(reported.find("failed: " + pictures.path() + "/no_face.jpg (user no_face): error 222202"),
            std::string::npos) << reported;
  // The progress rate text never appears because standard error is a file here.
  EXPECT_EQ(reported.find("pictures/s"), std::string::npos) << reported;
}

TEST_F(ImportCommandTest, CtrlCStopsAfterTheCurrentPictureAndARunAgainGoesOn) {
  AddSampleFaces("a_");
  AddSampleFaces("b_");  // the same faces again, under other users: the import takes a while
  const int total = 2 * test::kSamplePeople;
  const pid_t pid = Start();
  // The group comes into being with its first user.
  while (!library.ListUsers(kGroup).succeeded()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGINT);
  const Finished stopped = Wait(pid);
  EXPECT_EQ(stopped.exitCode, 130) << stopped.output;
  EXPECT_NE(stopped.output.find("; stopped, "), std::string::npos) << stopped.output;
  // Each picture is a user of its own, so the user count is the number of pictures imported before
  // the stop.
  const int doneBefore = static_cast<int>(UsersOfTheGroup().size());
  EXPECT_LT(doneBefore, total);

  // The second run meets the same folder, counts the earlier pictures as already registered and
  // finishes the rest with exit code 0.
  const Finished rest = Wait(Start());
  EXPECT_EQ(rest.exitCode, 0) << rest.output << ReadWholeFile(errors).value_or("");
  EXPECT_NE(rest.output.find(std::to_string(total) + " pictures in "), std::string::npos) << rest.output;
  EXPECT_EQ(static_cast<int>(UsersOfTheGroup().size()), total);
}

// Someone who can write to the folder puts links in it to what the person
// importing may read, and names that a spreadsheet or a terminal would obey.
TEST_F(ImportCommandTest, FollowsNoLinkAndKeepsHostileNamesHarmless) {
  test::TemporaryDirectory outside;
  const fs::path secret = outside.WriteFile("private.txt", "the importing user's secrets");
  const Bytes face = test::FacePicture(0);
  const fs::path elsewhere = outside.WriteFile("face.jpg", std::string(face.begin(), face.end()));
  const fs::path top = pictures.path();
  WritePicture("sample_1.jpg", test::FacePicture(1));
  WritePicture("guest/1.jpg", test::FacePicture(2));
  // One link points at a text file but has a picture's name, one at a real face outside the
  // folder, and one replaces guest's info.txt.
  fs::create_symlink(secret, top / "photo.jpg");
  fs::create_symlink(elsewhere, top / "linked_face.jpg");
  fs::create_symlink(secret, top / "guest/info.txt");
  // Each name starts with a character that a spreadsheet takes as the start of a formula; all four
  // carry the same face.
  const std::vector<std::string> formulas = {"=HYPERLINK(\"x\")", "+SUM(1,2)", "@cmd", "-2+3"};
  for (const std::string& id : formulas) WritePicture(id + ".jpg", test::FacePicture(3));
  WritePicture("bell\a\x1b[31m.jpg", test::FacePicture(4));
  const Bytes gif = test::AlteredFacePicture(5, "", "gif");
  // Only the first half of the GIF's bytes are written, so the file is truncated.
  WritePicture("cut.gif", Bytes(gif.begin(), gif.begin() + static_cast<long>(gif.size() / 2)));

  const Finished run = Wait(Start());
  const std::string reported = ReadWholeFile(errors).value_or("");
  EXPECT_EQ(run.exitCode, 1) << reported;
  // Links are not pictures: 8 counts sample_1, guest/1, the four formula names, the bell name and
  // cut.gif, of which only the first two register.
  EXPECT_NE(run.output.find("8 pictures in "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" 2 registered, 0 already registered, 6 failed"), std::string::npos) << run.output;
  EXPECT_EQ(UsersOfTheGroup(), (std::set<Text>{"sample_1", "guest"}));
  const auto guest = library.GetUser(kGroup, "guest");
  ASSERT_EQ(guest.value.size(), 1u);
  // guest's info.txt is a link, so nothing is read from it and the user information stays empty.
  EXPECT_EQ(guest.value[0].userInfo, "");
  for (const char* link : {"photo.jpg", "linked_face.jpg", "guest/info.txt"})
    EXPECT_NE(reported.find("skipped, a symbolic link: " + (top / link).string() + "\n"), std::string::npos)
        << reported;
  EXPECT_EQ(reported.find('\x1b'), std::string::npos) << reported;
  // Control bytes in names are shown as \x escapes, so no raw escape byte reaches the log.
  EXPECT_NE(reported.find("/bell\\x07\\x1B[31m.jpg (user bell\\x07\\x1B[31m)"), std::string::npos) << reported;

  const std::string table = ReadWholeFile(failures).value_or("");
  // In the table, ids starting with =, +, @ or - get a leading apostrophe, and the field is
  // quoted, with inner quotes doubled, when it holds a quote or a comma.
  for (const char* row : {",\"'=HYPERLINK(\"\"x\"\")\",222002,", ",\"'+SUM(1,2)\",222002,", ",'@cmd,222002,",
                          ",'-2+3,222002,", "/cut.gif,cut,222203,"})
    EXPECT_NE(table.find(row), std::string::npos) << row << "\n" << table;
  // Skipped links leave no row in the failure table.
  EXPECT_EQ(table.find("photo.jpg"), std::string::npos) << table;
  EXPECT_EQ(table.find("linked_face"), std::string::npos) << table;
}

}  // namespace
}  // namespace vantorel
