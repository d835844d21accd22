#include "service/library/IndexFollower.h"

#include <algorithm>
#include <string>

namespace vantorel::service {

IndexFollower::IndexFollower(DescriptorIndex& index, FaceStore& store, FollowerNotes notes, RetryPauses pauses)
    : index_(index), store_(store), notes_(std::move(notes)), pauses_(pauses) {
  thread_ = std::thread([this] { Run(); });
}

IndexFollower::~IndexFollower() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// The hint's text stays out of the log: anyone who can connect wrote it.
void IndexFollower::Follow(const LibraryChange& change) {
  bool read = true;
  switch (change.kind) {
    case LibraryChange::Kind::User: read = index_.ReloadUser(store_, change.group, change.user); break;
    case LibraryChange::Kind::Group: read = index_.ReloadGroup(store_, change.group); break;
    case LibraryChange::Kind::Everything: AskWholeRead(); return;
  }
  if (read) return;
  if (notes_) notes_("cannot read a changed part of the face library; reading the whole library again");
  AskWholeRead();
}

void IndexFollower::AskWholeRead() {
  {
    std::lock_guard lock(mutex_);
    asked_ = true;
  }
  wake_.notify_all();
}

void IndexFollower::WaitUntilCurrent() {
  std::unique_lock lock(mutex_);
  current_.wait(lock, [this] { return stopping_ || (!asked_ && !reading_); });
}

bool IndexFollower::Rest(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds pause) {
  return !wake_.wait_for(lock, pause, [this] { return stopping_; });
}

bool IndexFollower::ReadWhole(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds pauseIfFailed) {
  asked_ = false;
  reading_ = true;
  lock.unlock();
  const bool read = index_.Load(store_);
  if (!read && notes_)
    notes_("cannot read the face library to follow its changes; trying again in " +
           std::to_string(pauseIfFailed.count()) + " ms");
  lock.lock();
  reading_ = false;
  if (read) {
    current_.notify_all();
  } else {
    asked_ = true;
  }
  return read;
}

void IndexFollower::Run() {
  std::unique_lock lock(mutex_);
  std::chrono::milliseconds pause = pauses_.first;
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || asked_; });
    if (stopping_) break;
    if (ReadWhole(lock, pause)) {
      pause = pauses_.first;
    } else {
      if (!Rest(lock, pause)) break;
      pause = std::min(pause * 2, pauses_.longest);
    }
  }
  current_.notify_all();
}

}  // namespace vantorel::service
