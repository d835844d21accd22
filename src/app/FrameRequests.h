#pragma once
// The camera page's requests about frames of the live picture, sent on a
// thread of their own with a client of their own, so that the picture keeps
// moving while the service answers. One request is under way at a time; a
// newer question replaces one not yet taken up, since only the latest
// picture matters.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/PictureDecoder.h"
#include "face/FaceLocation.h"
#include "face/FaceSearchReply.h"
#include "face/FaceServiceClient.h"

namespace vantorel {

enum class FrameQuestion { Detect, Identify };

// A frame as the requests send it: JPEG, good enough to find and describe faces.
Bytes FrameJpeg(const RgbImage& frame);

// What kept a request from succeeding: the fault that kept the service from
// answering, or the reply's code and description (its message when the
// code is unknown).
Text ProblemOf(const Text& reply, const FaceServiceClient& client);

struct FrameAnswer {
  FrameQuestion question = FrameQuestion::Detect;
  bool succeeded = false;
  std::vector<FaceLocation> boxes;  // Detect: every face, the largest first
  std::vector<FoundFace> faces;     // Identify: every face with its best user
  Text problem;                     // on failure: the code and what went wrong
  std::uint32_t milliseconds = 0;
};

class FrameRequests {
 public:
  // Works with a copy of `client`: its token, its address, a session of its own.
  explicit FrameRequests(const FaceServiceClient& client);
  // Waits for the request under way, if any.
  ~FrameRequests();
  FrameRequests(const FrameRequests&) = delete;
  FrameRequests& operator=(const FrameRequests&) = delete;

  // `groupLists` as GroupChoices gives them; only Identify reads them. A
  // waiting Identify is not replaced by a Detect: a name asked for is
  // never dropped for a box.
  void Ask(FrameQuestion question, const RgbImage& frame, std::vector<Text> groupLists = {});
  // Whether a question is waiting or under way.
  bool busy() const;
  // The answer that came since the last call, if any.
  std::optional<FrameAnswer> TakeAnswer();

 private:
  struct Job {
    FrameQuestion question;
    RgbImage frame;
    std::vector<Text> groupLists;
  };

  void Work();
  FrameAnswer Answer(const Job& job);

  FaceServiceClient client_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> waiting_;
  bool working_ = false;
  std::optional<FrameAnswer> answer_;
  bool stopping_ = false;
  std::thread worker_;  // last: it starts once everything it reads is made
};

}  // namespace vantorel
