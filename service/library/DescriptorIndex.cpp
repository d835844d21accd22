/*
 * Keeps every group's descriptors in memory under two locks. changeMutex_ puts changes in one
 * order, while the shared mutex_ lets searches read together and lets a change edit or swap
 * entries alone. A long read of the store runs without either lock and notes where it began in
 * madeMeanwhile_. When it ends, each change logged since then is replayed on its result before
 * that result is installed. Every change sets an entry outright, so replaying one the read already
 * holds leaves the entry the same.
 */
#include "service/library/DescriptorIndex.h"

#include <cstring>
#include <mutex>

namespace vantorel::service {

void DescriptorIndex::AddFace(Group& group, std::size_t slot, std::string_view descriptor) {
  RegisteredFaces& faces = group.faces;
  const std::size_t end = faces.descriptors.size();
  // resize zero-fills, then memcpy overwrites; the descriptor must be exactly dimensions_ floats
  // in bytes, 512 bytes for 128 numbers, which callers check first.
  faces.descriptors.resize(end + dimensions_);
  std::memcpy(faces.descriptors.data() + end, descriptor.data(), descriptor.size());
  faces.userOfFace.push_back(slot);
}

// The last face takes each removed one's place: the order of the others only
// breaks ties of equal distance.
void DescriptorIndex::RemoveFacesOf(Group& group, std::size_t slot) {
  RegisteredFaces& faces = group.faces;
  for (std::size_t face = 0; face < faces.userOfFace.size();) {
    // After a swap the same position is checked again, since it now holds what was last: owners A,
    // B, A with A removed become A, B, then B.
    if (faces.userOfFace[face] != slot) {
      ++face;
      continue;
    }
    const std::size_t last = faces.userOfFace.size() - 1;
    faces.userOfFace[face] = faces.userOfFace[last];
    std::memmove(faces.descriptors.data() + face * dimensions_, faces.descriptors.data() + last * dimensions_,
                 dimensions_ * sizeof(float));
    faces.userOfFace.pop_back();
    faces.descriptors.resize(last * dimensions_);
  }
}

void DescriptorIndex::SetUser(Groups& groups, const std::string& group, const std::string& user,
                              const IndexedUser& found) {
  const auto known = groups.find(group);
  // A user with no faces in the store whom the index does not know changes nothing, so reloading a
  // user who never existed creates no empty group.
  if (found.descriptors.empty() && (known == groups.end() || !known->second.slotOf.count(user))) return;
  Group& entry = groups[group];
  auto [slot, isNew] = entry.slotOf.try_emplace(user, entry.faces.users.size());
  if (isNew) entry.faces.users.push_back({group, user, found.info});
  entry.faces.users[slot->second].userInfo = found.info;
  RemoveFacesOf(entry, slot->second);
  for (const std::string& descriptor : found.descriptors) AddFace(entry, slot->second, descriptor);
}

void DescriptorIndex::Apply(Change change) {
  {
    std::unique_lock lock(mutex_);
    change(groups_);
  }
  // Every caller holds changeMutex_, which also guards the start and end of each long read, so
  // none can begin or finish between the change and its logging.
  if (longReads_ > 0) madeMeanwhile_.push_back(std::move(change));
}

bool DescriptorIndex::LongRead(const FaceReader& reader, const std::function<void(Groups&)>& install) {
  std::size_t firstChange = 0;
  {
    std::lock_guard changes(changeMutex_);
    ++longReads_;
    firstChange = madeMeanwhile_.size();
  }
  Groups loaded;
  Group* group = nullptr;
  std::string_view groupName;
  const bool read = reader([&](const IndexedFace& face) {
    if (face.descriptor.size() != dimensions_ * sizeof(float)) return;
    // Faces mostly come group by group: most need no look-up of their group.
    if (!group || face.group != groupName) {
      const auto entry = loaded.try_emplace(std::string(face.group)).first;
      group = &entry->second;
      groupName = entry->first;
    }
    auto [slot, isNew] = group->slotOf.try_emplace(std::string(face.user), group->faces.users.size());
    if (isNew) group->faces.users.push_back({std::string(face.group), std::string(face.user), std::string(face.info)});
    AddFace(*group, slot->second, face.descriptor);
  });
  // Released before `loaded` goes, which may then hold the index replaced.
  std::lock_guard changes(changeMutex_);
  if (read) {
    // Only the changes logged after this read began are replayed; the log may hold older ones kept
    // for other long reads.
    for (std::size_t change = firstChange; change < madeMeanwhile_.size(); ++change) madeMeanwhile_[change](loaded);
    install(loaded);
  }
  // Decremented only after install, so a change that install makes through Apply is still logged
  // for any other long read under way.
  if (--longReads_ == 0) madeMeanwhile_.clear();
  return read;
}

bool DescriptorIndex::Load(FaceStore& store) {
  const auto read = [&](const auto& face) { return store.LoadFaces(dimensions_, face); };
  return LongRead(read, [this](Groups& loaded) {
    std::unique_lock lock(mutex_);
    groups_.swap(loaded);
  });
}

bool DescriptorIndex::ReloadGroup(FaceStore& store, const std::string& group) {
  const auto read = [&](const auto& face) { return store.GroupFaces(group, dimensions_, face); };
  return LongRead(read, [&](Groups& loaded) {
    // The loaded map moves into the change, which copies out only this group; when the store gave
    // no face of it, the group is erased.
    Apply([group, loaded = std::move(loaded)](Groups& groups) {
      const auto entry = loaded.find(group);
      if (entry == loaded.end()) {
        groups.erase(group);
      } else {
        groups[group] = entry->second;
      }
    });
  });
}

bool DescriptorIndex::ReloadUser(FaceStore& store, const std::string& group, const std::string& user) {
  std::lock_guard changes(changeMutex_);
  std::optional<IndexedUser> found = store.UserFaces(group, user, dimensions_);
  if (!found) return false;
  // Wrong-size descriptors are dropped here, because AddFace copies bytes assuming the size.
  std::erase_if(found->descriptors, [this](const std::string& d) { return d.size() != dimensions_ * sizeof(float); });
  Apply([this, group, user, found = std::move(*found)](Groups& groups) { SetUser(groups, group, user, found); });
  return true;
}

void DescriptorIndex::RemoveGroup(const std::string& group) {
  std::lock_guard changes(changeMutex_);
  Apply([group](Groups& groups) { groups.erase(group); });
}

std::vector<UserMatch> DescriptorIndex::Search(const std::vector<std::string>& groups, const Descriptor& query,
                                               const FaceRecognizer& recognizer, std::size_t maxUsers) const {
  // A query of another size matches nothing. The shared lock lets searches run together, waiting
  // only while a change is applied, and unknown group names are skipped.
  if (query.size() != dimensions_) return {};
  std::shared_lock lock(mutex_);
  std::vector<const RegisteredFaces*> searched;
  for (const std::string& name : groups)
    if (const auto group = groups_.find(name); group != groups_.end()) searched.push_back(&group->second.faces);
  return RankUsers(searched, query, recognizer, maxUsers);
}

}  // namespace vantorel::service
