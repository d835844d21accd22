#include "tests/service/ControlledStore.h"

#include <chrono>
#include <string>
#include <vector>

namespace vantorel::service::testing {
namespace {

// Far longer than any release a test makes while a read is held.
constexpr auto kLongestHold = std::chrono::seconds(60);

struct CopiedRow {
  std::string group, user, info, descriptor;
};

}  // namespace

void ControlledStore::FailNextReads(int count) {
  std::lock_guard lock(mutex_);
  failuresLeft_ = count;
}

void ControlledStore::HoldWholeReads() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

void ControlledStore::Release() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
  }
  changed_.notify_all();
}

void ControlledStore::WaitForWholeReads(int count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return wholeReads_ >= count; });
}

int ControlledStore::wholeReads() {
  std::lock_guard lock(mutex_);
  return wholeReads_;
}

bool ControlledStore::heldTooLong() {
  std::lock_guard lock(mutex_);
  return heldTooLong_;
}

bool ControlledStore::Fails() {
  if (failuresLeft_ == 0) return false;
  --failuresLeft_;
  return true;
}

void ControlledStore::WaitWhileHeld() {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, kLongestHold, [this] { return !holding_; })) heldTooLong_ = true;
}

bool ControlledStore::LoadFaces(std::size_t dimensions, const std::function<void(const IndexedFace&)>& face) {
  bool fails = false;
  {
    std::lock_guard lock(mutex_);
    ++wholeReads_;
    fails = Fails();
  }
  changed_.notify_all();
  if (fails) return false;
  // Read at once, handed on later: the store is free meanwhile, as a
  // database read on a connection of its own leaves it.
  std::vector<CopiedRow> rows;
  const bool read = SqliteFaceStore::LoadFaces(dimensions, [&rows](const IndexedFace& row) {
    rows.push_back({std::string(row.group), std::string(row.user), std::string(row.info), std::string(row.descriptor)});
  });
  WaitWhileHeld();
  for (const CopiedRow& row : rows) face({row.group, row.user, row.info, row.descriptor});
  return read;
}

bool ControlledStore::GroupFaces(const std::string& group, std::size_t dimensions,
                                 const std::function<void(const IndexedFace&)>& face) {
  {
    std::lock_guard lock(mutex_);
    if (Fails()) return false;
  }
  return SqliteFaceStore::GroupFaces(group, dimensions, face);
}

std::optional<IndexedUser> ControlledStore::UserFaces(const std::string& group, const std::string& user,
                                                      std::size_t dimensions) {
  {
    std::lock_guard lock(mutex_);
    if (Fails()) return std::nullopt;
  }
  return SqliteFaceStore::UserFaces(group, user, dimensions);
}

}  // namespace vantorel::service::testing
