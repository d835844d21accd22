/*
 * Finds the stored descriptors nearest a query by Euclidean distance. The stored descriptors lie
 * end to end in one float array. BestMatches splits them into ranges with ParallelFor, scans each
 * range into its own bounded max-heap, and merges these under a mutex into one heap of the limit
 * best, sorted ascending at the end. The squared distances use the widest vector code the machine
 * allows, and DescriptorDistance uses the same summation for a single pair.
 */
#include "DescriptorSearch.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Lanes.h"
#include "ParallelFor.h"

namespace vantorel::service {
namespace {

// Sixteen floats at a time, in sixteen running sums (the compiler may not
// reorder a plain float sum into vector lanes itself): one AVX-512 register
// or two AVX ones, added up the same way, so both instruction sets give the
// same sum. A tail shorter than sixteen goes the same way, padded with zeros.
template <typename V>
class SquaredSums {
 public:
  // Each part covers kLanesOf<V> floats, so two parts cover sixteen floats when V holds eight.
  [[gnu::always_inline]] void Add(const float* a, const float* b) {
    for (int part = 0; part < kParts; ++part) {
      V x, y;
      LoadLanes(x, a + part * kLanesOf<V>);
      LoadLanes(y, b + part * kLanesOf<V>);
      const V difference = x - y;
      sums_[part] += difference * difference;
    }
  }
  [[gnu::always_inline]] float Total() const {
    float lanes[16];
    for (int part = 0; part < kParts; ++part) StoreLanes(lanes + part * kLanesOf<V>, sums_[part]);
    float total = 0;
    // The sixteen lane sums are added in a fixed order, lane plus lane + 8 for lanes 0 to 7,
    // whatever V is.
    for (int lane = 0; lane < 8; ++lane) total += lanes[lane] + lanes[lane + 8];
    return total;
  }

 private:
  // This gives one part for sixteen lanes and two for eight.
  static constexpr int kParts = 16 / kLanesOf<V>;
  V sums_[kParts] = {};
};

template <typename V>
[[gnu::always_inline]] inline float SquaredDistance(const float* a, const float* b, std::size_t size) {
  SquaredSums<V> sums;
  std::size_t i = 0;
  // For size 20, one full block of 16 is added, then a tail of 4 padded with zeros. The padding
  // adds nothing, since (0 - 0) squared is 0.
  for (; i + 16 <= size; i += 16) sums.Add(a + i, b + i);
  if (i < size) {
    float aTail[16] = {}, bTail[16] = {};
    std::copy(a + i, a + size, aTail);
    std::copy(b + i, b + size, bTail);
    sums.Add(aTail, bTail);
  }
  return sums.Total();
}

struct Candidate {
  float squaredDistance;
  std::size_t index;
  // Ties are broken by index, so the order is total. The heap's top holds the largest distance
  // and, among equal distances, the largest index.
  bool operator<(const Candidate& other) const {
    return squaredDistance < other.squaredDistance ||
           (squaredDistance == other.squaredDistance && index < other.index);
  }
};

// Keeps the `limit` smallest candidates as a max-heap.
void Offer(std::vector<Candidate>& heap, std::size_t limit, Candidate candidate) {
  // Below the limit, a candidate is simply pushed. Once the heap is full, it replaces the top only
  // if it orders strictly before it.
  if (heap.size() < limit) {
    heap.push_back(candidate);
    std::push_heap(heap.begin(), heap.end());
  } else if (candidate < heap.front()) {
    std::pop_heap(heap.begin(), heap.end());
    heap.back() = candidate;
    std::push_heap(heap.begin(), heap.end());
  }
}

template <typename V>
[[gnu::always_inline]] inline void ScanRangeIn(std::span<const float> query, std::span<const float> stored,
                                               std::size_t first, std::size_t end, std::size_t limit,
                                               std::vector<Candidate>& heap) {
  const std::size_t size = query.size();
  // Descriptor i starts at float i * size of the stored array.
  for (std::size_t i = first; i < end; ++i)
    Offer(heap, limit, {SquaredDistance<V>(query.data(), stored.data() + i * size, size), i});
}

// This is compiled for AVX-512 and only reached after WideLanesAvailable reports it.
[[gnu::target("arch=x86-64-v4")]]
void ScanRangeWide(std::span<const float> query, std::span<const float> stored, std::size_t first, std::size_t end,
                   std::size_t limit, std::vector<Candidate>& heap) {
  ScanRangeIn<WideLanes>(query, stored, first, end, limit, heap);
}

// Built for AVX2 + FMA machines and for any x86-64, picked at load time.
[[gnu::target_clones("arch=x86-64-v3", "default")]]
void ScanRangeNarrow(std::span<const float> query, std::span<const float> stored, std::size_t first,
                     std::size_t end, std::size_t limit, std::vector<Candidate>& heap) {
  ScanRangeIn<Lanes>(query, stored, first, end, limit, heap);
}

void ScanRange(std::span<const float> query, std::span<const float> stored, std::size_t first, std::size_t end,
               std::size_t limit, std::vector<Candidate>& heap) {
  if (WideLanesAvailable())
    ScanRangeWide(query, stored, first, end, limit, heap);
  else
    ScanRangeNarrow(query, stored, first, end, limit, heap);
}

[[gnu::target_clones("arch=x86-64-v3", "default")]]
float SquaredDistanceOf(std::span<const float> a, std::span<const float> b) {
  return SquaredDistance<Lanes>(a.data(), b.data(), a.size());
}

}  // namespace

std::vector<DescriptorMatch> BestMatches(std::span<const float> query, std::span<const float> stored,
                                         std::size_t limit) {
  const std::size_t size = query.size();
  // An empty query or a zero limit gives no matches; the size check also keeps the division below
  // from dividing by zero.
  if (size == 0 || limit == 0) return {};
  // Floats short of a whole descriptor at the end are ignored: 1000 floats with size 128 give 7
  // descriptors.
  const std::size_t count = stored.size() / size;
  std::vector<Candidate> best;
  std::mutex merging;
  // Each range scans into its own heap without a lock, and only the merge into best is locked.
  // Since each range keeps its own limit best under a total order, the merged result does not
  // depend on which range finishes first.
  ParallelFor(count, size, [&](std::size_t first, std::size_t end) {
    std::vector<Candidate> heap;
    ScanRange(query, stored, first, end, limit, heap);
    const std::lock_guard lock(merging);
    for (const Candidate& candidate : heap) Offer(best, limit, candidate);
  });
  // The sort orders by distance, then by index.
  std::sort(best.begin(), best.end());
  std::vector<DescriptorMatch> matches;
  for (const Candidate& candidate : best)
    matches.push_back({candidate.index, std::sqrt(static_cast<double>(candidate.squaredDistance))});
  return matches;
}

double DescriptorDistance(std::span<const float> a, std::span<const float> b) {
  // Spans of different sizes give infinity.
  if (a.size() != b.size()) return INFINITY;
  return std::sqrt(static_cast<double>(SquaredDistanceOf(a, b)));
}

}  // namespace vantorel::service
