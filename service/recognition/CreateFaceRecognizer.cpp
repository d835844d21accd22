#include <malloc.h>

#include "service/recognition/FaceRecognizer.h"
#include "service/recognition/NeuralFaceRecognizer.h"

namespace vantorel::service {
namespace {

// The nets' feature maps run to tens of megabytes. Left to the allocator's
// defaults, each is mapped afresh and given back on every layer of every
// picture, and the page faults cost a group photo's look as much again as
// the arithmetic: keep such blocks in the heap for the next picture.
void KeepFeatureMapsInTheHeap() {
  constexpr int kLargestHeapBlock = 64 << 20;
  constexpr int kHeapKeptFree = 256 << 20;
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kHeapKeptFree);
}

}  // namespace

// Nothing when the weights in `modelDir` are missing or unusable: a service
// that cannot see faces must not start and answer "no face" to everything.
std::unique_ptr<FaceRecognizer> CreateFaceRecognizer(const std::string& modelDir) {
  auto recognizer = std::make_unique<NeuralFaceRecognizer>(modelDir);
  if (!recognizer->Loaded()) return nullptr;
  KeepFeatureMapsInTheHeap();
  return recognizer;
}

}  // namespace vantorel::service
