#pragma once
// The library's rules for a user's faces: how many a user may hold, and no
// face twice. The stores apply them inside their transactions.
#include <cstddef>
#include <functional>

#include "service/recognition/FaceRecognizer.h"
#include "service/store/NewFace.h"

namespace vantorel::service {

inline constexpr std::size_t kMaxFacesPerUser = 20;

// Whether a face the user holds already is the new one.
using SameFaceTest = std::function<bool(const Descriptor&)>;

// Lets `face` in unless the user holds it already or holds kMaxFacesPerUser faces.
FaceAdmission AdmitFace(const Descriptor& face, SameFaceTest isSameFace);

}  // namespace vantorel::service
