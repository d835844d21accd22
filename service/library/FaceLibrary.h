#pragma once
// Registering faces: groups, their users and each user's faces with
// descriptors, kept in the face store and its descriptor index.
#include "service/library/DescriptorIndex.h"
#include "service/library/FaceRules.h"
#include "service/store/FaceStore.h"

namespace vantorel::service {

class FaceLibrary {
 public:
  FaceLibrary(FaceStore& store, DescriptorIndex& index) : store_(store), index_(index) {}

  // Creates the group and the user when new. `isSameFace` tells whether a
  // face the user holds already is this one; the check and the insert are
  // one transaction, so parallel requests cannot both add the same face.
  AddOutcome Add(const NewFace& face, const SameFaceTest& isSameFace);

 private:
  FaceStore& store_;
  DescriptorIndex& index_;
};

}  // namespace vantorel::service
