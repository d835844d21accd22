#pragma once
// A SQLite store whose reads for the descriptor index a test steers: they
// fail on purpose, are counted, and a whole read can be held between
// reading the store and handing the faces on, as a long read of a large
// library lasts while requests go on.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "service/store/sqlite/Database.h"
#include "service/store/sqlite/SqliteFaceStore.h"

namespace vantorel::service::testing {

class ControlledStore : public SqliteFaceStore {
 public:
  explicit ControlledStore(std::unique_ptr<Database> db) : SqliteFaceStore(std::move(db)) {}

  // The next `count` reads of faces (whole, of a group or of a user) fail.
  void FailNextReads(int count);
  // Whole reads wait after reading the store until Release().
  void HoldWholeReads();
  void Release();
  // Returns once `count` whole reads have begun.
  void WaitForWholeReads(int count);
  int wholeReads();
  // A held read waited so long that whatever was to release it must have
  // been waiting for the read itself.
  bool heldTooLong();

  bool LoadFaces(std::size_t dimensions, const std::function<void(const IndexedFace&)>& face) override;
  bool GroupFaces(const std::string& group, std::size_t dimensions,
                  const std::function<void(const IndexedFace&)>& face) override;
  std::optional<IndexedUser> UserFaces(const std::string& group, const std::string& user,
                                       std::size_t dimensions) override;

 private:
  // True when this read is to fail; the caller holds mutex_.
  bool Fails();
  void WaitWhileHeld();

  std::mutex mutex_;
  std::condition_variable changed_;
  int failuresLeft_ = 0;
  int wholeReads_ = 0;
  bool holding_ = false;
  bool heldTooLong_ = false;
};

}  // namespace vantorel::service::testing
