// The feed on RTSP streams from a server on 127.0.0.1: frames of the served
// clip, a server that goes away mid-stream, a refused address, and one that
// never answers.
#include <gtest/gtest.h>

#include <thread>

#include "camera/GstVideoFeed.h"
#include "tests/camera/RtspTestServer.h"
#include "tests/camera/VideoClips.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The photo that every frame of the served clip shows; the colour checks compare frames against
// it.
const fs::path kPhoto = fs::path(VANTOREL_SHARED_FACES_DIR) / "img1.jpg";

// Unwraps the parsed source directly; every text passed here is a non-blank rtsp address.
VideoSource Stream(const std::string& address) { return *SourceFromText(address); }

// Waits for the feed to end or fail, taking what frames come.
FeedStatus WaitForTheEnd(VideoFeed& feed, std::chrono::seconds limit) {
  // Polls in 100 ms steps, dropping any frames, so an end or a failure is seen within about that
  // long; at the deadline it returns whatever state the feed is in then.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    feed.WaitFrame(100ms);
    const FeedStatus status = feed.Status();
    if (status.state == FeedState::Ended || status.state == FeedState::Failed) return status;
  }
  return feed.Status();
}

// Stop must return within a second, whether the feed has ended, failed or is still connecting.
void ExpectPromptStop(VideoFeed& feed) {
  const auto before = std::chrono::steady_clock::now();
  feed.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

class NetworkFeedTest : public testing::Test {
 protected:
  // The clip is made once for the whole suite, because making it runs gst-launch in another
  // process; 40 frames at the default 4 frames per second gives the ten seconds, at 320x240.
  static void SetUpTestSuite() {
    folder = std::make_unique<test::TemporaryDirectory>();
    clip = fs::path(folder->path()) / "stream.avi";
    clipError = test::MakeClip(clip, {{kPhoto, 40}}, {});  // ten seconds
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    // A clip that could not be made fails each test with GStreamer's error as the text that
    // differs from empty.
    ASSERT_EQ(clipError, "");
    ASSERT_NE(server.port(), 0);
  }

  static inline std::unique_ptr<test::TemporaryDirectory> folder;
  static inline fs::path clip;
  static inline std::string clipError;
  // Each test gets its own server, so one test's Shutdown leaves the others alone; it is built on
  // the suite's clip, which is made before any test.
  test::RtspTestServer server{clip};
};

TEST_F(NetworkFeedTest, ReadsTheServedClipUntilTheServerGoesAway) {
  GstVideoFeed feed(Stream(server.address()), {});
  ASSERT_TRUE(feed.Start());
  std::vector<VideoFrame> frames;
  // Three frames are enough to compare colours and to see frame numbers and times rise; ten
  // seconds per frame is generous for 4 frames per second.
  while (frames.size() < 3) {
    auto frame = feed.WaitFrame(10s);
    ASSERT_TRUE(frame) << feed.Status().reason;
    frames.push_back(std::move(*frame));
  }
  EXPECT_EQ(feed.Status().state, FeedState::Playing);
  // With the default format, the expected colour is taken from the part of the photo that falls in
  // the frame's middle quarter after scaling; a tolerance of 12 per channel allows for JPEG
  // re-encoding.
  const auto photo = test::MiddleColourInFrame(test::ReadPhoto(kPhoto), {});
  for (const VideoFrame& frame : frames) {
    ASSERT_EQ(frame.image.width, 320);
    ASSERT_EQ(frame.image.height, 240);
    const auto colour = test::MiddleColour(frame.image);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(colour[c], photo[c], 12);
  }
  EXPECT_LT(frames.front().number, frames.back().number);
  EXPECT_LT(frames.front().seconds, frames.back().seconds);

  server.Shutdown();
  const FeedStatus status = WaitForTheEnd(feed, 5s);
  // A dropped connection may come out as an end of stream or as an error, so either is accepted,
  // but a reason must be given.
  EXPECT_TRUE(status.state == FeedState::Failed || status.state == FeedState::Ended) << status.reason;
  EXPECT_FALSE(status.reason.empty());
  ExpectPromptStop(feed);
}

TEST_F(NetworkFeedTest, ARefusedAddressFails) {
  // Nothing listens on this loopback port, so the connection is refused.
  GstVideoFeed feed(Stream("rtsp://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/clip"), {});
  ASSERT_TRUE(feed.Start());
  const FeedStatus status = WaitForTheEnd(feed, 5s);
  EXPECT_EQ(status.state, FeedState::Failed);
  EXPECT_NE(status.reason.find("Failed to connect"), std::string::npos) << status.reason;
  ExpectPromptStop(feed);
}

TEST_F(NetworkFeedTest, AnUnknownPathFails) {
  // The server is running, but only /clip is mounted there, so this path is turned away.
  GstVideoFeed feed(Stream("rtsp://127.0.0.1:" + std::to_string(server.port()) + "/nothing-here"), {});
  ASSERT_TRUE(feed.Start());
  const FeedStatus status = WaitForTheEnd(feed, 5s);
  EXPECT_EQ(status.state, FeedState::Failed);
  EXPECT_FALSE(status.reason.empty());
}

// A listener that takes connections and never answers: the feed waits,
// and Stop does not wait with it.
TEST_F(NetworkFeedTest, StopsPromptlyWhileTheAddressDoesNotAnswer) {
  const test::SilentListener listener;
  // The same silent listener serves both schemes: after 500 ms there is no frame and the state is
  // still Starting, and Stop must not wait on the connection that never answers.
  for (const char* scheme : {"rtsp", "http"}) {
    GstVideoFeed feed(Stream(std::string(scheme) + "://127.0.0.1:" + std::to_string(listener.port()) + "/x"), {});
    ASSERT_TRUE(feed.Start());
    EXPECT_FALSE(feed.WaitFrame(500ms)) << scheme;
    EXPECT_EQ(feed.Status().state, FeedState::Starting) << scheme;
    ExpectPromptStop(feed);
  }
}

}  // namespace
}  // namespace vantorel
