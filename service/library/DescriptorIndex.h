#pragma once
// Every stored face's descriptor in memory, group by group, so that a search
// reads no database: loaded once at start, and brought up to date by every
// change of the library. Searches run in parallel; a change waits for the
// searches under way, never for a read of the whole library.
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "service/library/FaceMatching.h"
#include "service/store/FaceStore.h"

namespace vantorel::service {

class DescriptorIndex {
 public:
  // Only descriptors of `dimensions` numbers are kept: faces described by
  // another recognizer cannot be compared.
  explicit DescriptorIndex(std::size_t dimensions) : dimensions_(dimensions) {}

  // Makes the index what the store holds; false when the store could not be
  // read. Searches and changes go on while it reads.
  bool Load(FaceStore& store);
  // Makes the group's entry what the store holds now (none when the store
  // holds no face of it); false when the store could not be read.
  bool ReloadGroup(FaceStore& store, const std::string& group);
  // Makes the user's entry what the store holds now (none when the user is
  // gone). Reloads of users run one at a time, so the last one to read the
  // store is the last to change the index: it ends with the newest state.
  bool ReloadUser(FaceStore& store, const std::string& group, const std::string& user);
  void RemoveGroup(const std::string& group);

  // The `maxUsers` users of `groups` whose closest face is nearest to
  // `query`, best first; faces at equal distance in the order of the groups
  // and of their registration. Nothing when no group holds a face.
  std::vector<UserMatch> Search(const std::vector<std::string>& groups, const Descriptor& query,
                                const FaceRecognizer& recognizer, std::size_t maxUsers) const;

 private:
  struct Group {
    RegisteredFaces faces;                       // a removed user's slot stays, with no faces
    std::map<std::string, std::size_t> slotOf;  // user id -> index in faces.users
  };
  using Groups = std::map<std::string, Group>;
  // A change of the index, kept to be made again on what a long read
  // under way gives: what it read may be older.
  using Change = std::function<void(Groups&)>;
  using FaceReader = std::function<bool(const std::function<void(const IndexedFace&)>&)>;

  void RemoveFacesOf(Group& group, std::size_t slot);
  void AddFace(Group& group, std::size_t slot, std::string_view descriptor);
  void SetUser(Groups& groups, const std::string& group, const std::string& user, const IndexedUser& found);
  // Reads what `reader` gives without the change lock; then, under it, makes
  // the changes made meanwhile on it and hands it to `install`.
  bool LongRead(const FaceReader& reader, const std::function<void(Groups&)>& install);
  // Makes `change` on the index; the caller holds changeMutex_.
  void Apply(Change change);

  const std::size_t dimensions_;
  std::mutex changeMutex_;
  int longReads_ = 0;                  // under changeMutex_
  std::vector<Change> madeMeanwhile_;  // while longReads_ > 0, under changeMutex_
  mutable std::shared_mutex mutex_;
  Groups groups_;
};

}  // namespace vantorel::service
