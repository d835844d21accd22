#pragma once
// Descriptors as the stores keep them: their floats' bytes in the machine's order.
#include <cstring>
#include <string>
#include <string_view>

#include "service/recognition/FaceRecognizer.h"

namespace vantorel::service {

inline std::string DescriptorBytes(const Descriptor& descriptor) {
  std::string bytes(descriptor.size() * sizeof(float), '\0');
  std::memcpy(bytes.data(), descriptor.data(), bytes.size());
  return bytes;
}

inline Descriptor DescriptorFromBytes(std::string_view bytes) {
  Descriptor descriptor(bytes.size() / sizeof(float));
  std::memcpy(descriptor.data(), bytes.data(), descriptor.size() * sizeof(float));
  return descriptor;
}

}  // namespace vantorel::service
