// A clip made by the test, read back through the feed: every frame at the
// consumer's pace, or the newest at playing speed; a missing file.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "camera/GstVideoFeed.h"
#include "tests/camera/VideoClips.h"
#include "tests/support/TestEnvironment.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each photo fills three frames, six in all. At the 0.25 s spacing checked below, the clip lasts
// 1.5 s.
constexpr int kFramesEach = 3;
const fs::path kShared = VANTOREL_SHARED_FACES_DIR;
const fs::path kFirstPhoto = kShared / "img1.jpg";
const fs::path kSecondPhoto = kShared / "couple.jpg";

// Takes the largest difference over the three channels, so a single channel that differs widely is
// enough to tell two colours apart.
double ColourDistance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  double largest = 0;
  for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a[c] - b[c]));
  return largest;
}

// Reads until WaitFrame gives nothing within five seconds, which ends the loop at the end of a
// clip. The pause makes this consumer slower than the decoder.
std::vector<VideoFrame> ReadToEnd(VideoFeed& feed, std::chrono::milliseconds pause = 0ms) {
  std::vector<VideoFrame> frames;
  while (auto frame = feed.WaitFrame(5s)) {
    frames.push_back(std::move(*frame));
    std::this_thread::sleep_for(pause);
  }
  return frames;
}

class FileFeedTest : public testing::Test {
 protected:
  // The clip is made once for the whole suite. MakeClip returns an error text, empty on success,
  // and SetUp fails each test while that text is not empty.
  static void SetUpTestSuite() {
    folder = std::make_unique<test::TemporaryDirectory>();
    clip = fs::path(folder->path()) / "two photos.avi";
    // The empty third argument gives frames of 320 x 240, as the first test checks.
    clipError = test::MakeClip(clip, {{kFirstPhoto, kFramesEach}, {kSecondPhoto, kFramesEach}}, {});
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override { ASSERT_EQ(clipError, ""); }

  static VideoSource ClipSource() { return *SourceFromText(clip.string()); }

  static inline std::unique_ptr<test::TemporaryDirectory> folder;
  static inline fs::path clip;
  static inline std::string clipError;
};

TEST_F(FileFeedTest, EveryFrameComesInOrderWithThePhotosColours) {
  const auto first = test::MiddleColourInFrame(test::ReadPhoto(kFirstPhoto), {});
  const auto second = test::MiddleColourInFrame(test::ReadPhoto(kSecondPhoto), {});
  ASSERT_GT(ColourDistance(first, second), 30) << "the photos must differ to be told apart";

  std::atomic<int> wakeUps = 0;
  // The second option is called at least once per frame here, as the wakeUps check below shows.
  // The third option is used by the LatestFrame test.
  GstVideoFeed feed(ClipSource(), {FeedPacing::EveryFrame, [&] { ++wakeUps; }, nullptr});
  ASSERT_TRUE(feed.Start()) << feed.Status().reason;
  // A consumer slower than the decoder loses nothing.
  const std::vector<VideoFrame> frames = ReadToEnd(feed, 30ms);
  ASSERT_EQ(frames.size(), 2u * kFramesEach);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const VideoFrame& frame = frames[i];
    EXPECT_EQ(frame.number, i);
    // Frame i shows at i × 0.25 s, so frame 3, the first of the second photo, shows at 0.75 s.
    EXPECT_NEAR(frame.seconds, i * 0.25, 0.01);
    ASSERT_EQ(frame.image.width, 320);
    ASSERT_EQ(frame.image.height, 240);
    ASSERT_EQ(frame.image.pixels.size(), 320u * 240 * 3);
    const auto colour = test::MiddleColour(frame.image);
    // Frames 0 to 2 must match the first photo's middle colour and frames 3 to 5 the second's,
    // each within 12.
    EXPECT_LT(ColourDistance(colour, i < kFramesEach ? first : second), 12) << "frame " << i;
  }
  EXPECT_EQ(feed.Status().state, FeedState::Ended);
  EXPECT_GE(wakeUps.load(), static_cast<int>(frames.size()));
  // Once every frame has been read in order, no latest frame is left to take.
  EXPECT_FALSE(feed.TakeLatest());
}

// Rows of an odd width are padded in GStreamer's buffers; the frame's are not.
TEST_F(FileFeedTest, OddWidthFramesAreCopiedRowByRow) {
  const fs::path odd = fs::path(folder->path()) / "odd.avi";
  // A single frame 161 by 121. Its odd width makes the GStreamer rows longer than 161 × 3 bytes.
  ASSERT_EQ(test::MakeClip(odd, {{kFirstPhoto, 1}}, {161, 121, 4}), "");
  GstVideoFeed feed(*SourceFromText(odd.string()), {FeedPacing::EveryFrame, nullptr, nullptr});
  ASSERT_TRUE(feed.Start());
  const auto frame = feed.WaitFrame(5s);
  ASSERT_TRUE(frame) << feed.Status().reason;
  ASSERT_EQ(frame->image.width, 161);
  ASSERT_EQ(frame->image.height, 121);
  ASSERT_EQ(frame->image.pixels.size(), 161u * 121 * 3);
  // Rows read at the wrong stride would shear the picture, bringing other parts of it to the middle.
  const auto photo = test::MiddleColourInFrame(test::ReadPhoto(kFirstPhoto), {161, 121, 4});
  EXPECT_LT(ColourDistance(test::MiddleColour(frame->image), photo), 12);
}

TEST_F(FileFeedTest, TheNewestFrameAtPlayingSpeedDropsTheOthers) {
  std::atomic<bool> changed = false;
  // LatestFrame keeps only the newest frame and calls the third option when that frame changes.
  GstVideoFeed feed(ClipSource(), {FeedPacing::LatestFrame, nullptr, [&] { changed = true; }});
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(feed.Start());
  // Polls until the feed ends, giving up after ten seconds.
  while (feed.Status().state != FeedState::Ended && std::chrono::steady_clock::now() - start < 10s)
    std::this_thread::sleep_for(20ms);
  // Six frames at four a second.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);
  EXPECT_EQ(feed.Status().state, FeedState::Ended);
  EXPECT_TRUE(changed);
  const auto last = feed.TakeLatest();
  ASSERT_TRUE(last);
  // Frame 5, the last one, is what remains. Taking it empties the feed, so a second take and a
  // wait both give nothing.
  EXPECT_EQ(last->number, 2u * kFramesEach - 1);
  EXPECT_FALSE(feed.TakeLatest());
  EXPECT_FALSE(feed.WaitFrame(100ms));
}

TEST_F(FileFeedTest, StopsWhileAFrameWaitsForItsConsumerAndStartsAgain) {
  GstVideoFeed feed(ClipSource(), {FeedPacing::EveryFrame, nullptr, nullptr});
  ASSERT_TRUE(feed.Start());
  ASSERT_TRUE(feed.WaitFrame(5s));
  // In EveryFrame pacing the decoder cannot pass a frame nobody has read. Stop must still return
  // within the one-second bound checked below.
  std::this_thread::sleep_for(100ms);  // the decoder is now held by the next frame
  const auto before = std::chrono::steady_clock::now();
  feed.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  EXPECT_FALSE(feed.TakeLatest());

  // Starting again after Stop plays the clip from its beginning, so all six frames come through.
  ASSERT_TRUE(feed.Start());
  EXPECT_EQ(ReadToEnd(feed).size(), 2u * kFramesEach);
}

TEST_F(FileFeedTest, AMissingOrUnreadableFileFailsWithAReason) {
  struct Case {
    std::string name;
    std::string content;  // nothing written when empty
    std::string reason;   // part of the reason
  };
  // Start succeeds even for these files. The failure shows afterwards as the Failed state, with a
  // reason that contains the given text.
  const Case cases[] = {{"missing.avi", "", "No such file \"" + folder->path() + "/missing.avi\""},
                        {"not a video.avi", "no video in here", "type of stream"}};
  for (const Case& c : cases) {
    const fs::path file = fs::path(folder->path()) / c.name;
    if (!c.content.empty()) folder->WriteFile(c.name, c.content);
    // The default options are used; only the status matters here.
    GstVideoFeed feed(*SourceFromText(file.string()), {});
    ASSERT_TRUE(feed.Start()) << c.name;
    EXPECT_FALSE(feed.WaitFrame(5s)) << c.name;
    const FeedStatus status = feed.Status();
    EXPECT_EQ(status.state, FeedState::Failed) << c.name;
    EXPECT_NE(status.reason.find(c.reason), std::string::npos) << status.reason;
  }
}

}  // namespace
}  // namespace vantorel
