#include "MatrixProduct.h"

#include <algorithm>
#include <vector>

#include "Lanes.h"

namespace vantorel::service {
namespace {

template <typename V>
[[gnu::always_inline]] inline void Activate(V& lanes, Activation activation) {
  const V zero = {};
  if (activation == Activation::Relu) lanes = lanes > zero ? lanes : zero;
  if (activation == Activation::LeakyRelu) lanes = lanes > zero ? lanes : lanes * 0.1f;
  if (activation == Activation::Relu6) {
    const V six = zero + 6.0f;
    lanes = lanes > zero ? lanes : zero;
    lanes = lanes < six ? lanes : six;
  }
}

// One block of `Rows` rows by kColumnBlock columns, accumulated in registers
// over the whole depth, then written for `width` columns. Each result is
// summed in the same order whatever the vector width, so every instruction
// set gives the same numbers.
template <typename V, int Rows>
[[gnu::always_inline]] inline void MultiplyBlock(const RowWindows& a, const float* panel, int width, const float* bias,
                                                 float* c, int cStride, Activation activation) {
  constexpr int kLanes = kLanesOf<V>;
  constexpr int kVectors = kColumnBlock / kLanes;
  V sums[Rows][kVectors];
  for (int r = 0; r < Rows; ++r)
    for (int l = 0; l < kVectors; ++l) LoadLanes(sums[r][l], bias + kLanes * l);
  const float* bRow = panel;
  for (int segment = 0; segment < a.segments; ++segment) {
    const float* aSegment = a.first + static_cast<std::size_t>(segment) * a.segmentPitch;
    for (int i = 0; i < a.segmentLength; ++i, bRow += kColumnBlock) {
      V bLanes[kVectors];
      for (int l = 0; l < kVectors; ++l) LoadLanes(bLanes[l], bRow + kLanes * l);
      for (int r = 0; r < Rows; ++r) {
        const float aValue = aSegment[static_cast<std::size_t>(r) * a.rowStride + i];
        for (int l = 0; l < kVectors; ++l) sums[r][l] += aValue * bLanes[l];
      }
    }
  }
  for (int r = 0; r < Rows; ++r) {
    for (int l = 0; l < kVectors; ++l) Activate(sums[r][l], activation);
    float* out = c + static_cast<std::size_t>(r) * cStride;
    if (width == kColumnBlock) {
      // A whole block straight from the registers: a copy of a runtime
      // length would be a library call per row.
      for (int l = 0; l < kVectors; ++l) StoreLanes(out + kLanes * l, sums[r][l]);
      continue;
    }
    float row[kColumnBlock];
    __builtin_memcpy(row, sums[r], sizeof row);
    std::copy_n(row, width, out);
  }
}

template <typename V, int Rows>
[[gnu::always_inline]] inline void MultiplyRows(RowWindows a, int first, const float* panels, int columns,
                                                const float* bias, ProductOutput c, Activation activation) {
  a.first += static_cast<std::size_t>(first) * a.rowStride;
  c.first += static_cast<std::size_t>(first) * c.rowStride;
  const std::size_t panelSize = static_cast<std::size_t>(a.segments) * a.segmentLength * kColumnBlock;
  for (int j = 0; j < columns; j += kColumnBlock)
    MultiplyBlock<V, Rows>(a, panels + j / kColumnBlock * panelSize, std::min(kColumnBlock, columns - j), bias + j,
                           c.first + j, c.rowStride, activation);
}

// Rows in blocks of `BlockRows`, then what is left two and one at a time.
template <typename V, int BlockRows>
[[gnu::always_inline]] inline void MultiplyAll(const RowWindows& a, int rows, const float* panels, int columns,
                                               const float* bias, ProductOutput c, Activation activation) {
  int r = 0;
  for (; r + BlockRows <= rows; r += BlockRows) MultiplyRows<V, BlockRows>(a, r, panels, columns, bias, c, activation);
  for (; r + 2 <= rows; r += 2) MultiplyRows<V, 2>(a, r, panels, columns, bias, c, activation);
  for (; r < rows; ++r) MultiplyRows<V, 1>(a, r, panels, columns, bias, c, activation);
}

// Twelve sums in registers either way: six rows of two AVX2 registers, or
// twelve rows of one AVX-512 register.
[[gnu::target("arch=x86-64-v4")]]
void MultiplyWide(const RowWindows& a, int rows, const float* panels, int columns, const float* bias,
                  ProductOutput c, Activation activation) {
  MultiplyAll<WideLanes, 12>(a, rows, panels, columns, bias, c, activation);
}

// Built twice: for AVX2 + FMA machines and for any x86-64, picked at load time.
[[gnu::target_clones("arch=x86-64-v3", "default")]]
void MultiplyNarrow(const RowWindows& a, int rows, const float* panels, int columns, const float* bias,
                    ProductOutput c, Activation activation) {
  MultiplyAll<Lanes, 6>(a, rows, panels, columns, bias, c, activation);
}

}  // namespace

std::vector<float> PackPanels(const std::vector<float>& b, int depth, int columns) {
  const int panelCount = (columns + kColumnBlock - 1) / kColumnBlock;
  std::vector<float> panels(static_cast<std::size_t>(panelCount) * depth * kColumnBlock, 0.0f);
  if (b.size() != static_cast<std::size_t>(depth) * columns) return panels;
  for (int i = 0; i < depth; ++i)
    for (int j = 0; j < columns; ++j)
      panels[PanelIndex(depth, i, j)] = b[static_cast<std::size_t>(i) * columns + j];
  return panels;
}

void MultiplyAddBias(const RowWindows& a, int rows, const float* panels, int columns, const float* bias,
                     ProductOutput c, Activation activation, ProductWidth width) {
  if (width == ProductWidth::Widest && WideLanesAvailable())
    MultiplyWide(a, rows, panels, columns, bias, c, activation);
  else
    MultiplyNarrow(a, rows, panels, columns, bias, c, activation);
}

void MultiplyAddBias(const float* a, int rows, int depth, const float* panels, int columns, const float* bias,
                     float* c, Activation activation, ProductWidth width) {
  MultiplyAddBias(RowWindows{a, depth, 1, depth, 0}, rows, panels, columns, bias, ProductOutput{c, columns},
                  activation, width);
}

}  // namespace vantorel::service
