/*
 * Runs the camera page's detect and identify requests on one worker thread. Ask stores the single
 * waiting job, Work takes it under the mutex and answers it with the mutex released, and
 * TakeAnswer hands over the latest answer. The mutex guards waiting_, working_, answer_ and
 * stopping_, and an answer not yet taken is overwritten by the next one.
 */
#include "app/FrameRequests.h"

#include <utility>

#include "app/GroupSearch.h"
#include "app/ReplyState.h"
#include "base/PictureEncoder.h"
#include "face/FaceDetectReply.h"
#include "face/FacesetReply.h"
#include "json/JsonDocument.h"
#include "platform/codepage/CodePage.h"
#include "platform/shell/Shell.h"

namespace vantorel {
namespace {

// As many as the service looks at in one picture.
constexpr int kMaxFaces = 10;
// Good enough for the service to find and describe faces; a 640x480 frame
// takes a few milliseconds to encode.
constexpr int kFrameQuality = 90;

// A picture without a face is a plain answer for a live picture: nobody
// is in front of the camera.
constexpr char kNoFaceCode[] = "222202";

// The no-face code counts as success, so an empty scene gives an empty box list rather than an
// error.
bool SucceededOrNoFace(const JsonDocument& reply) {
  const FacesetStatus status = ReadStatus(reply);
  return status.succeeded() || status.errorCode == kNoFaceCode;
}

bool SucceededOrNoFace(const Text& reply) {
  JsonDocument document;
  document.Parse(reply);
  return SucceededOrNoFace(document);
}

}  // namespace

Bytes FrameJpeg(const RgbImage& frame) { return EncodeJpeg(frame, kFrameQuality); }

Text ProblemOf(const Text& reply, const FaceServiceClient& client) {
  const Text fault = DescribeServiceFault(client.lastFault(), client.baseAddress());
  const Text& detail = client.lastFault().detail;
  // A fault that kept the service from answering takes precedence over the reply, which is then
  // not the service's own; its detail follows in full-width brackets.
  if (!fault.empty()) return detail.empty() ? fault : fault + FromUtf8("（") + detail + FromUtf8("）");
  ReplyState state;
  state.EvaluateReply(reply);
  Text problem = state.errorCode + " " + (state.errorDescription.empty() ? state.errorMessage : state.errorDescription);
  state.Release();
  return problem;
}

FrameRequests::FrameRequests(const FaceServiceClient& client) : client_(client), worker_([this] { Work(); }) {}

FrameRequests::~FrameRequests() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void FrameRequests::Ask(FrameQuestion question, const RgbImage& frame, std::vector<Text> groupLists) {
  {
    std::lock_guard lock(mutex_);
    // Only a Detect arriving over a waiting Identify is dropped; any other question replaces the
    // waiting one.
    if (waiting_ && waiting_->question == FrameQuestion::Identify && question == FrameQuestion::Detect) return;
    waiting_ = Job{question, RgbImage{frame.width, frame.height, frame.pixels}, std::move(groupLists)};
  }
  wake_.notify_one();
}

bool FrameRequests::busy() const {
  std::lock_guard lock(mutex_);
  return waiting_.has_value() || working_;
}

std::optional<FrameAnswer> FrameRequests::TakeAnswer() {
  std::lock_guard lock(mutex_);
  return std::exchange(answer_, std::nullopt);
}

void FrameRequests::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The predicate guards against spurious wakeups. stopping_ is checked first, so a job still
    // waiting at destruction is dropped.
    wake_.wait(lock, [this] { return stopping_ || waiting_; });
    if (stopping_) return;
    const Job job = std::move(*std::exchange(waiting_, std::nullopt));
    working_ = true;
    // The mutex is released while the request runs, so Ask, busy and TakeAnswer do not wait for
    // the network.
    lock.unlock();
    FrameAnswer answer = Answer(job);
    lock.lock();
    working_ = false;
    answer_ = std::move(answer);
  }
}

FrameAnswer FrameRequests::Answer(const Job& job) {
  const std::uint32_t start = shell::TickCount();
  const Bytes picture = FrameJpeg(job.frame);
  FrameAnswer answer;
  answer.question = job.question;
  Text failedReply;
  if (job.question == FrameQuestion::Identify) {
    // Identify succeeds if any list succeeded, or if the first failed reply carries the no-face
    // code; when search.succeeded is true, the empty reply is never parsed.
    FacesSearch search = MultiSearchGroupLists(client_, picture, job.groupLists, kMaxFaces);
    answer.succeeded = search.succeeded || SucceededOrNoFace(search.reply);
    answer.faces = std::move(search.faces);
    failedReply = search.reply;
  } else {
    const Text reply = client_.Detect(picture, kMaxFaces, {});
    JsonDocument document;
    document.Parse(reply);
    answer.succeeded = SucceededOrNoFace(document);
    for (const DetectedFace& face : ReadDetectedFaces(document)) answer.boxes.push_back(face.location);
    failedReply = reply;
  }
  if (!answer.succeeded) answer.problem = ProblemOf(failedReply, client_);
  // Unsigned subtraction keeps the duration right across a wrap of the tick count.
  answer.milliseconds = shell::TickCount() - start;
  return answer;
}

}  // namespace vantorel
