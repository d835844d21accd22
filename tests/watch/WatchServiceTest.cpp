// vantorel-watch as a process against the real local service: a clip of
// three people, two of them registered, read as a file and as an RTSP
// stream; sources that fail, and a service that does not answer.
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "base/FileReading.h"
#include "face/FaceServiceClient.h"
#include "platform/codepage/CodePage.h"
#include "tests/camera/RtspServerProcess.h"
#include "tests/camera/VideoClips.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackPorts.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kGroup[] = "watched";
constexpr int kSceneFrames = 8;  // two seconds at four frames a second
const fs::path kPhotos = VANTOREL_SHARED_FACES_DIR;
const test::ClipFormat kFormat{480, 360, 4};

// Pairs of photos of one person each (master.csv); the first photo of a
// registered person is registered, the second is what the camera sees.
struct Person {
  const char* userId;  // empty for the stranger, who is not registered
  const char* registeredPhoto;
  const char* seenPhoto;
};
const Person kLi{"li", "img21.jpg", "img20.jpg"};
const Person kWang{"wang", "img17.jpg", "img16.jpg"};
const Person kStranger{"", "", "img3.jpg"};

struct Event {
  std::string kind;
  std::string userId;
  double seconds = 0;
};

// The clip: Li, Wang, the stranger, and Li again, two seconds each.
class WatchServiceTest : protected service::testing::ServiceForClients, public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<test::TemporaryDirectory>();
    clip = fs::path(folder->path()) / "door camera.avi";
    clipError = test::MakeClip(clip,
                               {{kPhotos / kLi.seenPhoto, kSceneFrames},
                                {kPhotos / kWang.seenPhoto, kSceneFrames},
                                {kPhotos / kStranger.seenPhoto, kSceneFrames},
                                {kPhotos / kLi.seenPhoto, kSceneFrames}},
                               kFormat);
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    ASSERT_EQ(clipError, "");
    ASSERT_TRUE(service.started()) << service.startError();
    FaceServiceClient client(address);
    ASSERT_EQ(client.AcquireToken(), "1");
    for (const Person& person : {kLi, kWang}) {
      const auto photo = ReadWholeFileBytes(kPhotos / person.registeredPhoto);
      ASSERT_TRUE(photo) << person.registeredPhoto;
      const Text reply = client.RegisterFace(*photo, person.userId, kGroup, FromUtf8("访客"));
      ASSERT_NE(reply.find("\"error_code\":0"), Text::npos) << reply;
    }
  }

  pid_t Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{VANTOREL_WATCH_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t pid = test::StartProgram(command, output, errors);
    EXPECT_NE(pid, -1);
    return pid;
  }

  std::vector<Event> Events() const {
    std::vector<Event> events;
    std::istringstream lines(ReadWholeFile(output).value_or(""));
    for (std::string line; std::getline(lines, line);) {
      const auto json = nlohmann::json::parse(line, nullptr, false);
      EXPECT_FALSE(json.is_discarded()) << line;
      if (json.is_discarded()) continue;
      EXPECT_EQ(json.value("user_id", "") == "", json.value("event", "") == "unknown") << line;
      EXPECT_TRUE(json.contains("location") && json["location"].value("width", 0.0) > 20) << line;
      EXPECT_EQ(json.value("time", "").size(), std::string("2026-12-12T20:31:05.250Z").size()) << line;
      events.push_back({json.value("event", ""), json.value("user_id", ""), json.value("seconds", -1.0)});
    }
    return events;
  }

  // Waits until `count` events were written, or `limit` passed.
  void WaitForEvents(std::size_t count, std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Events().size() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100ms);
  }

  std::string Errors() const { return ReadWholeFile(errors).value_or(""); }

  static std::vector<std::string> Who(const std::vector<Event>& events) {
    std::vector<std::string> who;
    for (const Event& event : events) who.push_back(event.kind == "unknown" ? "?" : event.userId);
    return who;
  }

  static inline std::unique_ptr<test::TemporaryDirectory> folder;
  static inline fs::path clip;
  static inline std::string clipError;
  test::TemporaryDirectory work;
  std::string output = work.path() + "/events.jsonl";
  std::string errors = work.path() + "/errors.txt";
};

TEST_F(WatchServiceTest, AFileNamesThePeopleInOrderOncePerCooldown) {
  struct Case {
    const char* group;
    const char* cooldown;
    std::vector<std::string> who;
    std::vector<double> seconds;
  };
  const Case cases[] = {
      // Li comes back four seconds after last seen: within a cooldown of 10 s, past one of 2 s.
      {kGroup, "10", {"li", "wang", "?"}, {0, 2, 4}},
      {kGroup, "2", {"li", "wang", "?", "li"}, {0, 2, 4, 6}},
      // A group that holds nobody: every face searched is unknown.
      {"nobody_here", "0", std::vector<std::string>(8, "?"), {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    const int exitCode = test::WaitForExit(
        Start({clip.string(), "--group", c.group, "--interval", "1", "--cooldown", c.cooldown}));
    EXPECT_EQ(exitCode, 0) << Errors();
    const std::vector<Event> events = Events();
    EXPECT_EQ(Who(events), c.who) << c.group << ", cooldown " << c.cooldown << "\n" << Errors();
    for (std::size_t i = 0; i < events.size() && i < c.seconds.size(); ++i)
      EXPECT_NEAR(events[i].seconds, c.seconds[i], 0.01) << i;
    EXPECT_NE(Errors().find("ended"), std::string::npos) << Errors();
  }
}

// A live stream is not waited for: while a frame is searched, the others go
// by. Li stays long enough for a search also when the machine is slow (the
// sanitizer build); the stranger stays until the test has seen them.
TEST_F(WatchServiceTest, AnRtspStreamNamesThePeopleAsTheyCome) {
  const fs::path stream = fs::path(work.path()) / "stream.avi";
  ASSERT_EQ(test::MakeClip(stream, {{kPhotos / kLi.seenPhoto, 32}, {kPhotos / kStranger.seenPhoto, 160}}, kFormat), "");
  const test::RtspServerProcess server(stream);
  ASSERT_NE(server.address(), "");
  const pid_t pid = Start({server.address(), "--group", kGroup, "--interval", "0.5", "--cooldown", "60"});
  WaitForEvents(2, 60s);
  kill(pid, SIGINT);
  EXPECT_EQ(test::WaitForExit(pid), 130) << Errors();
  const std::vector<Event> events = Events();
  EXPECT_EQ(Who(events), (std::vector<std::string>{"li", "?"})) << Errors();
  // Live sources are timed by the wall clock: the stranger comes eight seconds in.
  if (events.size() == 2) {
    EXPECT_GE(events[1].seconds - events[0].seconds, 5);
  }
  EXPECT_NE(Errors().find("stopped"), std::string::npos) << Errors();
}

TEST_F(WatchServiceTest, ASourceThatFailsEndsWithItsReason) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string error;
  };
  const std::string missing = work.path() + "/missing.avi";
  const std::string refused = "rtsp://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/door";
  const Case cases[] = {
      {{missing, "--group", kGroup}, 1, "cannot read " + missing + ": Resource not found. (No such file"},
      {{refused, "--group", kGroup}, 1, "cannot read " + refused + ": Could not open resource"},
      {{"--group", kGroup}, 2, "vantorel-watch: no source given\nusage: vantorel-watch SOURCE"},
      {{clip.string(), "--group", "no such group!"}, 3, "the service refuses the search: error 222002"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::WaitForExit(Start(c.arguments)), c.exitCode) << c.error;
    EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
    EXPECT_TRUE(Events().empty()) << c.error;
  }
}

TEST_F(WatchServiceTest, AServiceThatDoesNotAnswerIsAskedAgainLater) {
  const std::string nobody = "https://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort());
  const test::ScopedEnvironment elsewhere("VANTOREL_SERVICE_URL", nobody);
  const pid_t pid = Start({clip.string(), "--group", kGroup});
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (Errors().find("trying again in 1.0 s") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  kill(pid, SIGINT);
  EXPECT_EQ(test::WaitForExit(pid), 130);
  const std::string said = Errors();
  const std::string first = "vantorel-watch: nobody answers at " + nobody;
  EXPECT_NE(said.find(first), std::string::npos) << said;
  EXPECT_LT(said.find("trying again in 0.5 s"), said.find("trying again in 1.0 s")) << said;
  EXPECT_NE(said.find("stopped"), std::string::npos) << said;
  EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace vantorel
