#pragma once
// Every stored face's descriptor in memory, group by group, so that a search
// reads no database: loaded once at start, and brought up to date by every
// change of the library. Searches run in parallel; a change waits for the
// searches under way.
#include <cstddef>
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

  // Reads every face; false when the store could not be read.
  bool Load(FaceStore& store);
  // Makes the user's entry what the store holds now (none when the user is
  // gone). Reloads run one at a time, so the last one to read the store is
  // the last to change the index: it ends with the newest state.
  bool ReloadUser(FaceStore& store, const std::string& group, const std::string& user);
  void RemoveGroup(const std::string& group);
  // Follows a change another service made to a shared store.
  bool Follow(FaceStore& store, const LibraryChange& change);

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
  void RemoveFacesOf(Group& group, std::size_t slot);
  void AddFace(Group& group, std::size_t slot, std::string_view descriptor);

  const std::size_t dimensions_;
  std::mutex reloadMutex_;
  mutable std::shared_mutex mutex_;
  std::map<std::string, Group> groups_;
};

}  // namespace vantorel::service
