#include "service/library/FaceRules.h"

#include <utility>

namespace vantorel::service {

FaceAdmission AdmitFace(const Descriptor& face, SameFaceTest isSameFace) {
  return [size = face.size(), isSameFace = std::move(isSameFace)](const std::vector<Descriptor>& held) {
    for (const Descriptor& descriptor : held)
      if (descriptor.size() == size && isSameFace(descriptor)) return AddOutcome::AlreadyRegistered;
    return held.size() >= kMaxFacesPerUser ? AddOutcome::UserFull : AddOutcome::Added;
  };
}

}  // namespace vantorel::service
