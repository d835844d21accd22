#pragma once
// The dense product every convolution of the face nets reduces to.
#include <cstddef>
#include <vector>

namespace vantorel::service {

// Weight matrices are stored with their column count rounded up to this.
inline constexpr int kColumnBlock = 16;

// What happens to each result on its way out.
// Leaky: slope 0.1 below zero; Relu6: clipped to 0 to 6.
enum class Activation { None, Relu, LeakyRelu, Relu6 };

// Widest: AVX-512 where the processor has it; AtMostAvx2 leaves it unused.
// Both give the same numbers.
enum class ProductWidth { Widest, AtMostAvx2 };

// A depth x columns row-major matrix as the product reads it: one panel
// per kColumnBlock columns, each depth x kColumnBlock, zero beyond
// `columns`, so the rows the product walks through lie next to each other.
std::vector<float> PackPanels(const std::vector<float>& b, int depth, int columns);

// Where element (i, j) of such a matrix lies among its panels.
inline std::size_t PanelIndex(int depth, int i, int j) {
  return (static_cast<std::size_t>(j / kColumnBlock) * depth + i) * kColumnBlock + j % kColumnBlock;
}

// The rows of `a` read where they lie in a feature map: row r is
// `segments` runs of `segmentLength` values, run s starting at
// first + r * rowStride + s * segmentPitch. A convolution's windows inside
// the map are rows of this kind, one run per window row, with no copy.
struct RowWindows {
  const float* first;
  int rowStride;
  int segments;
  int segmentLength;
  std::size_t segmentPitch;
};

// Where the product writes: row r at first + r * rowStride.
struct ProductOutput {
  float* first;
  int rowStride;
};

void MultiplyAddBias(const RowWindows& a, int rows, const float* panels, int columns, const float* bias,
                     ProductOutput c, Activation activation, ProductWidth width = ProductWidth::Widest);

// c[r][j] = bias[j] + sum_i a[r][i] * b[i][j] for r < rows, j < columns.
// `a` is rows x depth and `c` rows x columns, row-major; `b` is packed by
// PackPanels; `bias` holds the columns rounded up to kColumnBlock.
void MultiplyAddBias(const float* a, int rows, int depth, const float* panels, int columns, const float* bias,
                     float* c, Activation activation, ProductWidth width = ProductWidth::Widest);

}  // namespace vantorel::service
