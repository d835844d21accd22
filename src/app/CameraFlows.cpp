/*
 * Runs the camera page. A video feed produces frames, and a ticker calls Tick about every 15 ms.
 * Each tick shows the newest frame, reports the source's state, takes the request worker's answer
 * and asks its next question, so detection and naming go through the worker one question at a
 * time. Answers feed a FaceTracks whose marks are drawn over the picture. latest_ is the newest
 * frame and held_ is a frame frozen by 拍照; while a frame is held, the picture stops following the
 * source and no new questions are asked. The worker and ticker are made once and kept across
 * stops, while the feed is made on each 开始 and dropped by EndFeed.
 */
#include "app/CameraFlows.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/FaceMarks.h"
#include "base/FileWriting.h"
#include "base/TextOps.h"
#include "camera/GstVideoFeed.h"
#include "face/FacesetReply.h"
#include "json/JsonDocument.h"
#include "platform/codepage/CodePage.h"
#include "platform/shell/Shell.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// The page's beat: often enough to show a 30-frame source frame by frame.
constexpr double kTickSeconds = 0.015;
// Faces are looked for at most this often, named at most this often by 自动识别.
constexpr auto kDetectEvery = 250ms;
constexpr auto kAutoIdentifyEvery = 500ms;

// "0.21秒": hundredths are what a person reads off a wait.
Text SecondsText(std::chrono::steady_clock::duration elapsed) {
  char seconds[32];
  // 1234 ms of elapsed time gives "1.23" here, before the unit is appended.
  std::snprintf(seconds, sizeof seconds, "%.2f", std::chrono::duration<double>(elapsed).count());
  return seconds + FromUtf8("秒");
}

// "照片_2026-12-13_15-30-12.jpg", local time; "_2", "_3"... when taken.
std::filesystem::path FreePhotoPath(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the POSIX reentrant form: it fills `local` rather than a shared static buffer.
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  const std::string stem = std::string("照片_") + stamp;
  std::filesystem::path path = folder / (stem + ".jpg");
  // Suffixes start at 2, so when stem.jpg and stem_2.jpg already exist the loop returns
  // stem_3.jpg.
  for (int n = 2; std::filesystem::exists(path); ++n) path = folder / (stem + "_" + std::to_string(n) + ".jpg");
  return path;
}

}  // namespace

// Only references are kept, so the page, client, group choices and dialogs must outlive this
// object; groups_ is read at each question, so later changes to the choices are seen.
CameraFlows::CameraFlows(CameraPage& page, FaceServiceClient& client, const GroupChoices& groups,
                         ui::Dialogs& dialogs)
    : page_(page), client_(client), groups_(groups), dialogs_(dialogs) {
  WireEvents();
}

// EndFeed stops the source before the worker and ticker are released with the other members.
CameraFlows::~CameraFlows() { EndFeed(); }

void CameraFlows::WireEvents() {
  // Each handler captures this, so the buttons call into this object.
  page_.startButton.OnClicked([this] { OnStart(); });
  page_.stopButton.OnClicked([this] { OnStop(); });
  page_.identifyButton.OnClicked([this] { OnIdentify(); });
  page_.autoButton.OnClicked([this] { OnAutoIdentify(); });
  page_.snapshotButton.OnClicked([this] { OnSnapshot(); });
  page_.saveButton.OnClicked([this] { OnSave(); });
  page_.registerButton.OnClicked([this] { OnRegister(); });
}

void CameraFlows::ShowMessage(std::string_view utf8) { dialogs_.ShowMessage(FromUtf8(utf8)); }

// The cameras are listed afresh each time the page shows: one may have been
// plugged in meanwhile.
void CameraFlows::OnPageShown() { ShowCameras(); }

void CameraFlows::ShowCameras() {
  cameras_ = ListCameras();
  std::vector<Text> names;
  for (const VideoSource& camera : cameras_) names.push_back(FromUtf8(camera.displayName));
  // With no cameras the list still holds one placeholder item; ChosenSource rejects it because
  // index 0 is not below a cameras_.size() of 0.
  if (names.empty()) names.push_back(FromUtf8("未找到摄像头"));
  // The current selection is passed back so that a fresh listing can keep the user's choice.
  page_.cameraChoice.SetItems(std::move(names), page_.cameraChoice.selectedIndex());
  // A typed address can be running with no camera attached, so the state label is overwritten only
  // when nothing runs.
  if (cameras_.empty() && !running()) page_.sourceState.SetText(FromUtf8("未找到摄像头"));
}

std::optional<VideoSource> CameraFlows::ChosenSource() const {
  // Text in the address box that SourceFromText accepts wins over the camera list.
  if (auto typed = SourceFromText(ToUtf8(page_.addressBox.text()))) return typed;
  const int chosen = page_.cameraChoice.selectedIndex();
  // A selection of -1, or one past the listed cameras, gives no source.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= cameras_.size()) return std::nullopt;
  return cameras_[chosen];
}

void CameraFlows::OnStart() {
  // A running feed is ended first, so pressing 开始 again replaces it rather than running two.
  EndFeed();
  const std::optional<VideoSource> source = ChosenSource();
  if (!source) {
    ShowMessage("未找到摄像头，请填写视频地址或文件！");
    return;
  }
  // Frames of the previous source are dropped so that neither 识别 nor 拍照 acts on them, and the
  // snapshot button returns to its taking caption.
  held_.reset();
  latest_.reset();
  page_.snapshotButton.SetCaption(FromUtf8("拍照"));
  FeedOptions options;
  options.pacing = FeedPacing::LatestFrame;  // the source's own pace: a file plays as a camera would
  feed_ = OpenVideoFeed(*source, options);
  // On failure the feed is released again, so running() stays false and 开始 can simply be pressed
  // again.
  if (!feed_->Start()) {
    page_.sourceState.SetText(FromUtf8("无法打开视频源：" + feed_->Status().reason));
    feed_.reset();
    return;
  }
  // This text stays until ShowSourceState replaces it, either a second into playback or with the
  // reason the source ended.
  page_.sourceState.SetText(FromUtf8("正在打开：" + source->displayName));
  EnsureWorking();
  // The frame-rate count starts over with the new source.
  secondStart_ = Clock::now();
  framesThisSecond_ = framesLastSecond_ = 0;
}

void CameraFlows::OnStop() {
  // Without a feed nothing is stopped, and the state label keeps the reason the source gave when
  // it ended.
  if (!running()) return;
  EndFeed();
  page_.sourceState.SetText(FromUtf8("已停止"));
}

// The last frame stays on the page, without frames: they would no longer
// follow anyone.
void CameraFlows::EndFeed() {
  // EndFeed can be called any number of times; only the first call after a start does anything.
  if (!feed_) return;
  feed_->Stop();
  feed_.reset();
  // Automatic naming needs a moving source, so it switches off with the feed and its caption is
  // reset.
  autoIdentify_ = false;
  page_.autoButton.SetCaption(FromUtf8("自动识别"));
  // Tracks and marks are kept while a frame is held, so the held picture keeps its faces framed.
  if (!held_) {
    tracks_.Clear();
    page_.picture.MarkAreas({});
  }
}

void CameraFlows::Tick() {
  if (feed_) {
    // Only the newest frame is taken on each beat; frames produced in between are not shown.
    if (std::optional<VideoFrame> frame = feed_->TakeLatest()) ShowFrame(std::move(*frame));
    // The state is read after the frame, so a source that ends on this beat still has its last
    // frame shown.
    ShowSourceState();
  }
  // The worker exists only after EnsureWorking; answers keep being taken after a stop, so a
  // pending 识别 of a held frame still reaches the page.
  if (!requests_) return;
  if (std::optional<FrameAnswer> answer = requests_->TakeAnswer()) ShowAnswer(*answer);
  AskNext();
}

void CameraFlows::ShowFrame(VideoFrame frame) {
  // Counted for the rate that ShowSourceState shows once a second.
  ++framesThisSecond_;
  // latest_ keeps advancing under a held frame, so 继续预览 and the next 拍照 start from the source's
  // current picture.
  if (!held_) page_.picture.ShowFrame(frame.image);
  latest_ = std::move(frame);
}

void CameraFlows::ShowSourceState() {
  const FeedStatus status = feed_->Status();
  if (status.state == FeedState::Failed || status.state == FeedState::Ended) {
    EndFeed();
    const bool failed = status.state == FeedState::Failed;
    const std::string why = failed ? "无法打开视频源：" + status.reason
                                   : "视频源已结束" + (status.reason.empty() ? "" : "：" + status.reason);
    page_.sourceState.SetText(FromUtf8(why));
    return;
  }
  const Clock::time_point now = Clock::now();
  // The rate changes at most once per second and only while playing with a frame: 30 frames
  // counted since secondStart_ show as "30帧/秒" after the frame's size. Beats are discrete, so the
  // window can run a little over a second.
  if (status.state != FeedState::Playing || !latest_ || now - secondStart_ < 1s) return;
  framesLastSecond_ = framesThisSecond_;
  framesThisSecond_ = 0;
  secondStart_ = now;
  const RgbImage& image = latest_->image;
  page_.sourceState.SetText(FromUtf8("播放中：") + NumberToText(image.width) + "x" + NumberToText(image.height) +
                            FromUtf8("，") + NumberToText(framesLastSecond_) + FromUtf8("帧/秒"));
}

void CameraFlows::ShowAnswer(const FrameAnswer& answer) {
  const bool identified = answer.question == FrameQuestion::Identify;
  // A failed detection only shows its problem; a failed naming also turns the light red and drops
  // the pending press time.
  if (!answer.succeeded) {
    ShowProblem(answer.problem);
    if (identified) {
      page_.statusLight.SetFillColour(ui::kRed);
      page_.statusLabel.SetText(FromUtf8("返回异常,请检查..."));
      identifyPressed_.reset();
    }
    return;
  }
  // Any successful answer clears the last problem.
  page_.problemLabel.SetText({});
  if (!identified) {
    // Boxes of a source that has ended follow nobody; the held frame keeps
    // the faces it was taken with.
    if (!feed_ || held_) return;
    tracks_.Follow(answer.boxes);
  } else {
    // Named faces go into the tracks, whose face count and named count fill the count label.
    tracks_.Identify(answer.faces);
    page_.statusLight.SetFillColour(ui::kGreen);
    Text status = FromUtf8("成功");
    // The elapsed time appears only after 识别 was pressed; answers asked for by 自动识别 carry no press
    // time and show just "成功".
    if (identifyPressed_) status += " " + SecondsText(Clock::now() - *identifyPressed_);
    page_.statusLabel.SetText(status);
    page_.faceCountLabel.SetText(FromUtf8("人脸") + NumberToText(static_cast<int>(tracks_.faces().size())) +
                                 FromUtf8("张，认出") + NumberToText(tracks_.named()) + FromUtf8("张"));
    identifyPressed_.reset();
  }
  // Marks are redrawn from the tracks after either kind of answer.
  page_.picture.MarkAreas(tracks_.Marks());
}

// One question at a time: names when 自动识别 runs and the picture changed,
// else boxes, each no more often than its pace.
void CameraFlows::AskNext() {
  // Nothing is asked while the worker is busy, while a frame is held, or before the first frame
  // arrives.
  if (!feed_ || held_ || !latest_ || requests_->busy()) return;
  const Clock::time_point now = Clock::now();
  if (autoIdentify_ && now - lastIdentify_ >= kAutoIdentifyEvery) {
    // The naming clock is reset even when the picture has not changed, so the likeness is compared
    // at most every 500 ms.
    lastIdentify_ = now;
    // An unchanged picture falls through to an ordinary detection on the same beat.
    if (PictureLikeness::Of(latest_->image).DifferenceFrom(lastIdentified_) >= kChangedPicture) {
      AskIdentify(latest_->image);
      return;
    }
  }
  // Detection runs at most every 250 ms, whatever the frame rate.
  if (now - lastDetect_ < kDetectEvery) return;
  lastDetect_ = now;
  requests_->Ask(FrameQuestion::Detect, latest_->image);
}

void CameraFlows::AskIdentify(const RgbImage& frame) {
  // A manual 识别 also resets the likeness and the clock, so 自动识别 does not ask again at once about
  // the same picture.
  lastIdentified_ = PictureLikeness::Of(frame);
  lastIdentify_ = Clock::now();
  // The group choice's index 0 searches every group, split into several lists; any other index
  // searches just that group.
  requests_->Ask(FrameQuestion::Identify, frame, groups_.SearchedGroupListsAt(page_.groupChoice.selectedIndex()));
}

const RgbImage* CameraFlows::CurrentFrame() const {
  if (held_) return &held_->image;
  return latest_ ? &latest_->image : nullptr;
}

void CameraFlows::EnsureWorking() {
  // Made once and kept after 停止; the ticker then keeps calling Tick every 15 ms.
  if (!requests_) requests_ = std::make_unique<FrameRequests>(client_);
  if (!ticker_) ticker_ = std::make_unique<ui::Ticker>(kTickSeconds, [this] { Tick(); });
}

void CameraFlows::OnIdentify() {
  // A held frame can be named after the source has stopped; only with neither a held nor a newest
  // frame is the user asked to start.
  const RgbImage* frame = CurrentFrame();
  if (!frame) {
    ShowMessage("请先开始或拍照！");
    return;
  }
  EnsureWorking();
  // The white light and waiting text stay until ShowAnswer turns them green or red.
  page_.statusLight.SetFillColour(ui::kWhite);
  page_.statusLabel.SetText(FromUtf8("识别中,请稍等..."));
  page_.faceCountLabel.SetText({});
  identifyPressed_ = Clock::now();
  AskIdentify(*frame);
}

void CameraFlows::OnAutoIdentify() {
  // Switching off is allowed without a running source; switching on needs one.
  if (!running() && !autoIdentify_) {
    ShowMessage("请先开始！");
    return;
  }
  autoIdentify_ = !autoIdentify_;
  lastIdentified_ = {};  // the first look names whoever is there
  page_.autoButton.SetCaption(FromUtf8(autoIdentify_ ? "停止自动" : "自动识别"));
}

void CameraFlows::OnSnapshot() {
  // A second press releases the held frame, and the picture follows the source again from its next
  // frame.
  if (held_) {
    held_.reset();
    page_.snapshotButton.SetCaption(FromUtf8("拍照"));
    page_.snapshotState.SetText({});
    return;
  }
  if (!latest_) {
    ShowMessage("请先开始！");
    return;
  }
  // The held frame is a copy of the newest one, so later frames do not change it.
  held_ = latest_;
  page_.picture.ShowFrame(held_->image);
  page_.snapshotButton.SetCaption(FromUtf8("继续预览"));
  page_.snapshotState.SetText(FromUtf8("已拍照，可保存或注册"));
}

void CameraFlows::OnSave() {
  if (!held_) {
    ShowMessage("请先拍照！");
    return;
  }
  const std::optional<std::string> desktop = shell::DesktopFolder();
  std::error_code made;
  if (desktop) std::filesystem::create_directories(*desktop, made);
  // This preset text is what shows when no desktop folder is found.
  std::string error = "no home folder";
  const Bytes jpeg = FrameJpeg(held_->image);
  // The JPEG bytes are copied into a string for WriteFileWhole.
  const std::string photo(jpeg.begin(), jpeg.end());
  const std::filesystem::path path = desktop ? FreePhotoPath(*desktop) : std::filesystem::path();
  // The photo is written with 0644 permissions and ExistingFile::Keep; if the folder is missing or
  // the write fails, the reason goes to the problem label.
  if (!desktop || !WriteFileWhole(path.string(), photo, 0644, ExistingFile::Keep, error)) {
    ShowProblem(FromUtf8("照片未保存：" + error));
    return;
  }
  page_.problemLabel.SetText({});
  page_.snapshotState.SetText(FromUtf8("已保存：" + path.string()));
}

void CameraFlows::OnRegister() {
  if (!held_) {
    ShowMessage("请先拍照！");
    return;
  }
  // An empty user ID is rejected before any request is made.
  if (page_.userIdBox.text().empty()) {
    ShowMessage("用户ID必须要填，且为引文数字");
    return;
  }
  const Text userId = page_.userIdBox.text();
  // An index outside the registration choices gives an empty group ID.
  const Text groupId = groups_.GroupIdAt(page_.registerGroupChoice.selectedIndex());
  page_.statusLight.SetFillColour(ui::kWhite);
  page_.statusLabel.SetText(FromUtf8("注册中,请稍等..."));
  ui::FlushDisplay();  // the request blocks the window: show the waiting state first

  const Text reply = client_.RegisterFace(FrameJpeg(held_->image), userId, groupId, page_.userInfoBox.text());
  JsonDocument document;
  document.Parse(reply);
  // Failure is read from the reply's status, and ProblemOf turns the reply into the code and
  // message text.
  if (!ReadStatus(document).succeeded()) {
    page_.statusLight.SetFillColour(ui::kRed);
    page_.statusLabel.SetText(FromUtf8("返回异常,请检查..."));
    ShowProblem(ProblemOf(reply, client_));
    return;
  }
  page_.statusLight.SetFillColour(ui::kGreen);
  page_.statusLabel.SetText(FromUtf8("成功"));
  page_.problemLabel.SetText({});
  page_.snapshotState.SetText(FromUtf8("已注册：") + userId + FromUtf8("（") + groupId + FromUtf8("）"));
  // On success the marks are replaced by one green box at the location the reply gives, labelled
  // with the user ID.
  page_.picture.MarkAreas({{AreaOf(ReadFaceLocation(document, "result.location")), ui::kGreen, userId}});
}

void CameraFlows::ShowProblem(const Text& problem) { page_.problemLabel.SetText(problem); }

}  // namespace vantorel
