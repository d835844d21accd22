#include "service/library/FaceLibrary.h"

namespace vantorel::service {

AddOutcome FaceLibrary::Add(const NewFace& face, const SameFaceTest& isSameFace) {
  const AddOutcome outcome = store_.AddFace(face, AdmitFace(face.descriptor, isSameFace));
  if (outcome != AddOutcome::Added) return outcome;
  // Committed: a failed read leaves the face out of searches until the next
  // start, which is told in the reply as a storage failure.
  return index_.ReloadUser(store_, face.groupId, face.userId) ? AddOutcome::Added : AddOutcome::StorageFailed;
}

}  // namespace vantorel::service
