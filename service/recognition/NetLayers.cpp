#include "NetLayers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

#include "Lanes.h"
#include "MatrixProduct.h"
#include "ParallelFor.h"

namespace vantorel::service {
namespace {

struct Geometry {
  int outSize;
  int padBefore;
};

Geometry WindowGeometry(int inSize, int kernel, int stride, Padding padding) {
  if (padding == Padding::Valid) return {(inSize - kernel) / stride + 1, 0};
  const int outSize = (inSize + stride - 1) / stride;
  const int padTotal = std::max((outSize - 1) * stride + kernel - inSize, 0);
  return {outSize, padTotal / 2};
}

// Output columns [first, end) whose windows, `kernel` wide and `stride`
// apart, lie wholly inside an input `inputWidth` wide.
std::pair<int, int> InsideColumns(const Geometry& cols, int kernel, int stride, int inputWidth) {
  const int first = (cols.padBefore + stride - 1) / stride;
  const int reach = inputWidth - kernel + cols.padBefore;
  const int end = reach < 0 ? 0 : std::min(cols.outSize, reach / stride + 1);
  return {first, std::max(first, end)};
}

// Output pixels handled per pass, so the unrolled patches stay in cache.
constexpr int kPixelsPerPass = 64;

struct Offset {
  int rows;
  int cols;
};

// Copies and fills of a few dozen floats, made in place: a library call
// for each would cost more than the copy on the nets' first layers.
void CopyFloats(const float* from, std::size_t count, float* to) {
  std::size_t i = 0;
  for (; i + kLaneCount <= count; i += kLaneCount) {
    Lanes lanes;
    LoadLanes(lanes, from + i);
    StoreLanes(to + i, lanes);
  }
  for (; i < count; ++i) to[i] = from[i];
}

void ZeroFloats(float* to, std::size_t count) {
  std::size_t i = 0;
  for (; i + kLaneCount <= count; i += kLaneCount) StoreLanes(to + i, Lanes{});
  for (; i < count; ++i) to[i] = 0.0f;
}

// The kernel x kernel window of output pixel `pixel` unrolled into `patch`,
// channels innermost; what lies over the edge ("same" padding) is zero.
void GatherWindow(const Tensor& input, int pixel, int outWidth, int stride, Offset pad, int kernel, float* patch) {
  const int top = pixel / outWidth * stride - pad.rows;
  const int left = pixel % outWidth * stride - pad.cols;
  const int channels = input.channels;
  const std::size_t rowLength = static_cast<std::size_t>(kernel) * channels;
  const int firstX = std::max(0, -left), endX = std::min(kernel, input.width - left);
  for (int ky = 0; ky < kernel; ++ky, patch += rowLength) {
    const int iy = top + ky;
    if (iy < 0 || iy >= input.height || firstX >= endX) {
      ZeroFloats(patch, rowLength);
      continue;
    }
    // Neighbouring pixels of a row lie next to each other: one copy per row.
    ZeroFloats(patch, static_cast<std::size_t>(firstX) * channels);
    CopyFloats(input.Pixel(iy, left + firstX), static_cast<std::size_t>(endX - firstX) * channels,
               patch + static_cast<std::size_t>(firstX) * channels);
    ZeroFloats(patch + static_cast<std::size_t>(endX) * channels, static_cast<std::size_t>(kernel - endX) * channels);
  }
}

// What follows the filter on each value: the bias (none when null), then
// the activations the matrix product applies, as a clamp after a slope
// below zero.
struct Finish {
  const float* bias = nullptr;
  float slope = 1;
  float least = -std::numeric_limits<float>::infinity();
  float most = std::numeric_limits<float>::infinity();
};

Finish FinishOf(const std::vector<float>& bias, int channels, Activation activation) {
  Finish finish;
  if (bias.size() == static_cast<std::size_t>(channels)) finish.bias = bias.data();
  if (activation == Activation::LeakyRelu) finish.slope = 0.1f;
  if (activation == Activation::Relu || activation == Activation::Relu6) finish.least = 0;
  if (activation == Activation::Relu6) finish.most = 6;
  return finish;
}

// A sum on its way out: the slope below zero, then the clamp, without a branch.
template <typename V>
[[gnu::always_inline]] inline void ApplyFinish(V& sum, const Finish& finish) {
  const V zero = {}, least = zero + finish.least, most = zero + finish.most;
  sum = (sum > zero ? sum : zero) + finish.slope * (sum < zero ? sum : zero);
  sum = sum > least ? sum : least;
  sum = sum < most ? sum : most;
}

// One output pixel's channels [first, first + kBlocks vectors of V) of the
// 3 x 3 depthwise filter, summed in registers over the taps inside the
// input. Each channel is summed in the same order whatever V's width.
template <typename V, int kBlocks>
[[gnu::always_inline]] inline void FilterPixelLanes(const Tensor& input, const float* depthwise, int top, int left,
                                                    int first, const Finish& finish, float* out) {
  constexpr int kLanes = kLanesOf<V>;
  const int channels = input.channels;
  V sums[kBlocks];
  for (int b = 0; b < kBlocks; ++b) {
    if (finish.bias)
      LoadLanes(sums[b], finish.bias + first + kLanes * b);
    else
      sums[b] = V{};
  }
  const int firstY = std::max(0, -top), endY = std::min(3, input.height - top);
  const int firstX = std::max(0, -left), endX = std::min(3, input.width - left);
  for (int ky = firstY; ky < endY; ++ky)
    for (int kx = firstX; kx < endX; ++kx) {
      const float* in = input.Pixel(top + ky, left + kx) + first;
      const float* weights = depthwise + (ky * 3 + kx) * channels + first;
      for (int b = 0; b < kBlocks; ++b) {
        V value, weight;
        LoadLanes(value, in + kLanes * b);
        LoadLanes(weight, weights + kLanes * b);
        sums[b] += value * weight;
      }
    }
  for (int b = 0; b < kBlocks; ++b) {
    ApplyFinish(sums[b], finish);
    StoreLanes(out + first + kLanes * b, sums[b]);
  }
}

// A run of `count` output pixels whose windows lie wholly inside the input,
// the first at (top, left), the next `stride` columns on: channels
// [first, first + lanes of V) of each, the block's nine weights held in
// registers for the whole run. Summed as FilterPixelLanes sums.
template <typename V>
[[gnu::always_inline]] inline void FilterInsideRun(const Tensor& input, const float* depthwise, int top, int left,
                                                   int stride, int count, int first, const Finish& finish,
                                                   float* out) {
  const int channels = input.channels;
  V weights[9], bias = {};
  for (int k = 0; k < 9; ++k) LoadLanes(weights[k], depthwise + k * channels + first);
  if (finish.bias) LoadLanes(bias, finish.bias + first);
  const std::size_t rowPitch = static_cast<std::size_t>(input.width) * channels;
  const float* window = input.Pixel(top, left) + first;
  for (int p = 0; p < count; ++p, window += stride * channels, out += channels) {
    V sum = bias;
    for (int ky = 0; ky < 3; ++ky)
      for (int kx = 0; kx < 3; ++kx) {
        V value;
        LoadLanes(value, window + ky * rowPitch + kx * channels);
        sum += value * weights[ky * 3 + kx];
      }
    ApplyFinish(sum, finish);
    StoreLanes(out + first, sum);
  }
}

// The same for one channel, for the channels that do not fill eight lanes.
[[gnu::always_inline]] inline void FilterPixelChannel(const Tensor& input, const float* depthwise, int top, int left, int c, const Finish& finish,
                        float* out) {
  float sum = finish.bias ? finish.bias[c] : 0.0f;
  for (int ky = std::max(0, -top); ky < std::min(3, input.height - top); ++ky)
    for (int kx = std::max(0, -left); kx < std::min(3, input.width - left); ++kx)
      sum += input.Pixel(top + ky, left + kx)[c] * depthwise[(ky * 3 + kx) * input.channels + c];
  const float v = std::max(sum, 0.0f) + finish.slope * std::min(sum, 0.0f);
  out[c] = std::min(std::max(v, finish.least), finish.most);
}

// Rows [firstRow, endRow) of the 3 x 3 depthwise filter, each channel with
// its own weights, `outWidth` pixels each, written one after another from
// `out`. Where the windows lie inside the input and the channels fill
// vectors of V, a block of channels at a time along the row; elsewhere
// pixel by pixel, the channels four vectors of V at a time, then one, then
// eight lanes, then one by one.
template <typename V>
[[gnu::always_inline]] inline void FilterRowsIn(const Tensor& input, const float* depthwise, int stride, Offset pad,
                                                int firstRow, int endRow, const Finish& finish, int outWidth,
                                                float* out) {
  constexpr int kLanes = kLanesOf<V>;
  const int channels = input.channels;
  const auto [insideFirst, insideEnd] = InsideColumns({outWidth, pad.cols}, 3, stride, input.width);
  for (int oy = firstRow; oy < endRow; ++oy) {
    const int top = oy * stride - pad.rows;
    const bool runs = channels % kLanes == 0 && top >= 0 && top + 3 <= input.height && insideEnd > insideFirst;
    if (runs)
      for (int c = 0; c < channels; c += kLanes)
        FilterInsideRun<V>(input, depthwise, top, insideFirst * stride - pad.cols, stride, insideEnd - insideFirst, c,
                           finish, out + static_cast<std::size_t>(insideFirst) * channels);
    for (int ox = 0; ox < outWidth; ++ox, out += channels) {
      if (runs && ox >= insideFirst && ox < insideEnd) continue;
      const int left = ox * stride - pad.cols;
      int c = 0;
      for (; c + 4 * kLanes <= channels; c += 4 * kLanes)
        FilterPixelLanes<V, 4>(input, depthwise, top, left, c, finish, out);
      for (; c + kLanes <= channels; c += kLanes) FilterPixelLanes<V, 1>(input, depthwise, top, left, c, finish, out);
      for (; c + kLaneCount <= channels; c += kLaneCount)
        FilterPixelLanes<Lanes, 1>(input, depthwise, top, left, c, finish, out);
      for (; c < channels; ++c) FilterPixelChannel(input, depthwise, top, left, c, finish, out);
    }
  }
}

[[gnu::target("arch=x86-64-v4")]]
void FilterRowsWide(const Tensor& input, const float* depthwise, int stride, Offset pad, int firstRow, int endRow,
                    const Finish& finish, int outWidth, float* out) {
  FilterRowsIn<WideLanes>(input, depthwise, stride, pad, firstRow, endRow, finish, outWidth, out);
}

// Built for AVX2 + FMA machines and for any x86-64, as the matrix product is.
[[gnu::target_clones("arch=x86-64-v3", "default")]]
void FilterRowsNarrow(const Tensor& input, const float* depthwise, int stride, Offset pad, int firstRow, int endRow,
                      const Finish& finish, int outWidth, float* out) {
  FilterRowsIn<Lanes>(input, depthwise, stride, pad, firstRow, endRow, finish, outWidth, out);
}

void FilterRows(const Tensor& input, const float* depthwise, int stride, Offset pad, int firstRow, int endRow,
                const Finish& finish, int outWidth, float* out) {
  if (WideLanesAvailable())
    FilterRowsWide(input, depthwise, stride, pad, firstRow, endRow, finish, outWidth, out);
  else
    FilterRowsNarrow(input, depthwise, stride, pad, firstRow, endRow, finish, outWidth, out);
}

// Where a convolution's windows lie on its input.
struct Windows {
  Geometry rows;
  Geometry cols;
  int stride;
  int kernel;
};

// A convolution's weights as the product takes them, for the output
// channels [firstColumn, firstColumn + columns) of `outputColumns`.
struct Product {
  const float* panels;
  const float* bias;
  int depth;
  int columns;
  Activation activation;
  int firstColumn = 0;
  int outputColumns = columns;

  // The same weights for output channels [first, end) alone; both on a
  // panel's edge.
  Product Columns(int first, int end) const {
    Product part = *this;
    part.panels += static_cast<std::size_t>(first / kColumnBlock) * depth * kColumnBlock;
    part.bias += first;
    part.columns = end - first;
    part.firstColumn = firstColumn + first;
    return part;
  }

  // Output pixels [first, first + count) from their unrolled windows.
  void Apply(const float* windows, int first, int count, Tensor& output) const {
    Apply(RowWindows{windows, depth, 1, depth, 0}, first, count, output);
  }
  // `count` output pixels written from `out` on, from their unrolled windows.
  void Apply(const float* windows, int count, float* out) const {
    Apply(RowWindows{windows, depth, 1, depth, 0}, count, out);
  }
  void Apply(const RowWindows& windows, int first, int count, Tensor& output) const {
    Apply(windows, count, output.values.data() + static_cast<std::size_t>(first) * outputColumns);
  }
  // `count` output pixels written from `out` on.
  void Apply(const RowWindows& windows, int count, float* out) const {
    MultiplyAddBias(windows, count, panels, columns, bias, ProductOutput{out + firstColumn, outputColumns},
                    activation);
  }
};

// How many parts the output channels are cut into: maps with fewer passes
// than the machine has cores share each pass's channels out instead.
int ColumnGroups(int passes, int columns) {
  static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int panels = (columns + kColumnBlock - 1) / kColumnBlock;
  return passes >= cores ? 1 : std::min(panels, (cores + passes - 1) / passes);
}

// Inputs with this few channels are read in place where a window lies
// inside the map: their windows are short, and unrolling them costs more
// than the product does.
constexpr int kFewChannels = 4;

// Separable layers with at least this many output rows run both steps row
// by row.
constexpr int kRowsToFuse = 16;

void MultiplyGathered(const Tensor& input, const Windows& windows, int first, int count, const Product& product,
                      float* patches, Tensor& output) {
  for (int p = 0; p < count; ++p)
    GatherWindow(input, first + p, windows.cols.outSize, windows.stride, {windows.rows.padBefore, windows.cols.padBefore},
                 windows.kernel, patches + static_cast<std::size_t>(p) * product.depth);
  product.Apply(patches, first, count, output);
}

// Runs of output pixels on one row whose windows lie inside the input are
// multiplied where the input holds them; the others are unrolled first.
void MultiplyInPlace(const Tensor& input, const Windows& windows, int first, int count, const Product& product,
                     float* patches, Tensor& output) {
  const int width = windows.cols.outSize, channels = input.channels;
  const auto [insideFirst, insideEnd] = InsideColumns(windows.cols, windows.kernel, windows.stride, input.width);
  for (int pixel = first; pixel < first + count;) {
    const int row = pixel / width, column = pixel % width;
    const int top = row * windows.stride - windows.rows.padBefore;
    const bool rowInside = top >= 0 && top + windows.kernel <= input.height;
    if (!rowInside || column < insideFirst || column >= insideEnd) {
      MultiplyGathered(input, windows, pixel, 1, product, patches, output);
      ++pixel;
      continue;
    }
    const int run = std::min({first + count - pixel, insideEnd - column});
    const int left = column * windows.stride - windows.cols.padBefore;
    product.Apply(RowWindows{input.Pixel(top, left), windows.stride * channels, windows.kernel,
                             windows.kernel * channels, static_cast<std::size_t>(input.width) * channels},
                  pixel, run, output);
    pixel += run;
  }
}

struct PoolWindow {
  int size;
  int stride;
  Offset pad;
};

// The largest value of channels [c, c + lanes of V) under one window.
template <typename V>
[[gnu::always_inline]] inline void PoolLanes(const Tensor& input, int firstY, int endY, int firstX, int endX, int c,
                                             float* out) {
  V largest = V{} - std::numeric_limits<float>::infinity();
  for (int y = firstY; y < endY; ++y)
    for (int x = firstX; x < endX; ++x) {
      V value;
      LoadLanes(value, input.Pixel(y, x) + c);
      largest = value > largest ? value : largest;
    }
  StoreLanes(out + c, largest);
}

// Rows [firstRow, endRow) of the max pool: the largest value under each
// window, a vector of channels at a time, then eight, then one. `out` is
// where row `firstRow` of the pooled map starts, `outWidth` pixels to a row.
template <typename V>
[[gnu::always_inline]] inline void PoolRowsIn(const Tensor& input, PoolWindow window, int firstRow, int endRow,
                                              int outWidth, float* out) {
  const int channels = input.channels;
  for (int oy = firstRow; oy < endRow; ++oy)
    for (int ox = 0; ox < outWidth; ++ox, out += channels) {
      const int top = oy * window.stride - window.pad.rows, left = ox * window.stride - window.pad.cols;
      const int firstY = std::max(0, top), endY = std::min(input.height, top + window.size);
      const int firstX = std::max(0, left), endX = std::min(input.width, left + window.size);
      int c = 0;
      for (; c + kLanesOf<V> <= channels; c += kLanesOf<V>) PoolLanes<V>(input, firstY, endY, firstX, endX, c, out);
      for (; c + kLaneCount <= channels; c += kLaneCount) PoolLanes<Lanes>(input, firstY, endY, firstX, endX, c, out);
      for (; c < channels; ++c) {
        float largest = -std::numeric_limits<float>::infinity();
        for (int y = firstY; y < endY; ++y)
          for (int x = firstX; x < endX; ++x) largest = std::max(largest, input.Pixel(y, x)[c]);
        out[c] = largest;
      }
    }
}

[[gnu::target("arch=x86-64-v4")]]
void PoolRowsWide(const Tensor& input, PoolWindow window, int firstRow, int endRow, int outWidth, float* out) {
  PoolRowsIn<WideLanes>(input, window, firstRow, endRow, outWidth, out);
}

[[gnu::target_clones("arch=x86-64-v3", "default")]]
void PoolRowsNarrow(const Tensor& input, PoolWindow window, int firstRow, int endRow, int outWidth, float* out) {
  PoolRowsIn<Lanes>(input, window, firstRow, endRow, outWidth, out);
}

void PoolRows(const Tensor& input, PoolWindow window, int firstRow, int endRow, int outWidth, float* out) {
  if (WideLanesAvailable())
    PoolRowsWide(input, window, firstRow, endRow, outWidth, out);
  else
    PoolRowsNarrow(input, window, firstRow, endRow, outWidth, out);
}

// A map of `height` x `width` x `channels` pooled 2x2 with stride 2 and
// same padding as it is made, two rows at a time. Each thread gets a row
// maker from `rowMaker()`; `makeRow(row, out)` writes a row of the map to
// `out`. The whole map is never kept.
template <typename RowMaker>
Tensor PooledInBands(int height, int width, int channels, std::size_t rowCost, const RowMaker& rowMaker) {
  const Geometry rows = WindowGeometry(height, 2, 2, Padding::Same);
  const Geometry cols = WindowGeometry(width, 2, 2, Padding::Same);
  Tensor pooled = Tensor::ForOverwrite(rows.outSize, cols.outSize, channels);
  ParallelFor(pooled.height, 2 * rowCost, [&](std::size_t firstRow, std::size_t endRow) {
    auto makeRow = rowMaker();
    Tensor band = Tensor::ForOverwrite(2, width, channels);
    for (int row = static_cast<int>(firstRow); row < static_cast<int>(endRow); ++row) {
      const int top = row * 2 - rows.padBefore;
      band.height = std::min(2, height - top);
      for (int y = 0; y < band.height; ++y) makeRow(top + y, band.Pixel(y, 0));
      PoolRows(band, {2, 2, {0, cols.padBefore}}, 0, 1, pooled.width, pooled.Pixel(row, 0));
    }
  });
  return pooled;
}

}  // namespace

Convolution::Convolution(int kernel, int inChannels, int outChannels, const std::vector<float>& filters,
                         const std::vector<float>& bias)
    : kernel_(kernel),
      inChannels_(inChannels),
      outChannels_(outChannels),
      panels_(PackPanels(filters, kernel * kernel * inChannels, outChannels)),
      bias_((outChannels + kColumnBlock - 1) / kColumnBlock * kColumnBlock, 0.0f) {
  if (bias.size() == static_cast<std::size_t>(outChannels)) std::copy(bias.begin(), bias.end(), bias_.begin());
}

void Convolution::ScaleOutputs(const std::vector<float>& weights, const std::vector<float>& biases) {
  if (weights.size() != static_cast<std::size_t>(outChannels_) || biases.size() != weights.size()) return;
  const int depth = kernel_ * kernel_ * inChannels_;
  for (int i = 0; i < depth; ++i)
    for (int c = 0; c < outChannels_; ++c) panels_[PanelIndex(depth, i, c)] *= weights[c];
  for (int c = 0; c < outChannels_; ++c) bias_[c] = bias_[c] * weights[c] + biases[c];
}

Tensor Convolution::Apply(const Tensor& input, int stride, Padding padding, Activation activation) const {
  const Windows windows{WindowGeometry(input.height, kernel_, stride, padding),
                        WindowGeometry(input.width, kernel_, stride, padding), stride, kernel_};
  Tensor output = Tensor::ForOverwrite(windows.rows.outSize, windows.cols.outSize, outChannels_);
  const int pixels = windows.rows.outSize * windows.cols.outSize;
  const Product product{panels_.data(), bias_.data(), kernel_ * kernel_ * inChannels_, outChannels_, activation};
  const bool direct = kernel_ == 1 && stride == 1;
  const bool fewChannels = inChannels_ <= kFewChannels;

  const int passes = (pixels + kPixelsPerPass - 1) / kPixelsPerPass;
  const int groups = ColumnGroups(passes, outChannels_);
  const int panelsPerGroup = ((outChannels_ + kColumnBlock - 1) / kColumnBlock + groups - 1) / groups;
  ParallelFor(static_cast<std::size_t>(passes) * groups,
              static_cast<std::size_t>(kPixelsPerPass) * product.depth * outChannels_ / groups,
              [&](std::size_t firstUnit, std::size_t endUnit) {
                // Every value of a patch is written before the product reads it.
                const auto patches = std::make_unique_for_overwrite<float[]>(
                    direct ? 0 : static_cast<std::size_t>(kPixelsPerPass) * product.depth);
                for (std::size_t unit = firstUnit; unit < endUnit; ++unit) {
                  const int first = static_cast<int>(unit / groups) * kPixelsPerPass;
                  const int count = std::min(kPixelsPerPass, pixels - first);
                  const int firstColumn = static_cast<int>(unit % groups) * panelsPerGroup * kColumnBlock;
                  if (firstColumn >= outChannels_) continue;
                  const Product part =
                      product.Columns(firstColumn, std::min(outChannels_, firstColumn + panelsPerGroup * kColumnBlock));
                  if (direct)
                    part.Apply(input.values.data() + static_cast<std::size_t>(first) * inChannels_, first, count,
                               output);
                  else if (fewChannels)
                    MultiplyInPlace(input, windows, first, count, part, patches.get(), output);
                  else
                    MultiplyGathered(input, windows, first, count, part, patches.get(), output);
                }
              });
  return output;
}

Tensor Convolution::ApplyAndPool(const Tensor& input, Activation activation) const {
  const Product product{panels_.data(), bias_.data(), kernel_ * kernel_ * inChannels_, outChannels_, activation};
  const int width = input.width - kernel_ + 1;
  const std::size_t inputRow = static_cast<std::size_t>(input.width) * inChannels_;
  return PooledInBands(input.height - kernel_ + 1, width, outChannels_,
                       static_cast<std::size_t>(width) * product.depth * outChannels_, [&] {
                         return [&](int row, float* out) {
                           product.Apply(RowWindows{input.Pixel(row, 0), inChannels_, kernel_,
                                                    kernel_ * inChannels_, inputRow},
                                         width, out);
                         };
                       });
}

Tensor DepthwiseConvolution::Apply(const Tensor& input, int stride, Padding padding, Activation activation) const {
  const int channels = input.channels;
  const Geometry rows = WindowGeometry(input.height, 3, stride, padding);
  const Geometry cols = WindowGeometry(input.width, 3, stride, padding);
  Tensor filtered = Tensor::ForOverwrite(rows.outSize, cols.outSize, channels);
  const Finish finish = FinishOf(bias_, channels, activation);
  ParallelFor(rows.outSize, static_cast<std::size_t>(cols.outSize) * channels * 9,
              [&](std::size_t firstRow, std::size_t endRow) {
                FilterRows(input, filters_.data(), stride, {rows.padBefore, cols.padBefore},
                           static_cast<int>(firstRow), static_cast<int>(endRow), finish, cols.outSize,
                           filtered.Pixel(static_cast<int>(firstRow), 0));
              });
  return filtered;
}

void DepthwiseConvolution::ScaleOutputs(const std::vector<float>& weights, const std::vector<float>& biases) {
  const std::size_t channels = weights.size();
  if (channels == 0 || biases.size() != channels || filters_.size() != 9 * channels) return;
  for (std::size_t i = 0; i < filters_.size(); ++i) filters_[i] *= weights[i % channels];
  bias_.resize(channels, 0.0f);
  for (std::size_t c = 0; c < channels; ++c) bias_[c] = bias_[c] * weights[c] + biases[c];
}

// Makes a separable layer's output a row at a time: each row of the
// depthwise filter goes into the product while it is in cache, instead of
// through a map of its own.
class SeparableRows {
 public:
  SeparableRows(const Tensor& input, const float* depthwise, const Finish& depthwiseFinish, const Product& product,
                int stride, Padding padding)
      : input_(input),
        depthwise_(depthwise),
        rows_(WindowGeometry(input.height, 3, stride, padding)),
        cols_(WindowGeometry(input.width, 3, stride, padding)),
        stride_(stride),
        finish_(depthwiseFinish),
        product_(product) {}

  int height() const { return rows_.outSize; }
  int width() const { return cols_.outSize; }
  std::size_t RowCost() const {
    return static_cast<std::size_t>(width()) * input_.channels * (9 + product_.columns);
  }

  // Row `row` of the output into `out`; `filtered` holds a row of the
  // depthwise filter's output.
  void Make(int row, float* filtered, float* out) const {
    FilterRows(input_, depthwise_, stride_, {rows_.padBefore, cols_.padBefore}, row, row + 1, finish_, width(),
               filtered);
    product_.Apply(filtered, width(), out);
  }
  std::unique_ptr<float[]> FilteredRow() const {
    // Every value of the row is written before the product reads it.
    return std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(width()) * input_.channels);
  }

 private:
  const Tensor& input_;
  const float* depthwise_;
  Geometry rows_, cols_;
  int stride_;
  Finish finish_;
  Product product_;
};

SeparableRows SeparableConvolution::RowsOf(const Tensor& input, int stride, Padding padding,
                                           Activation activation) const {
  return SeparableRows(input, depthwise_.filters_.data(), FinishOf(depthwise_.bias_, input.channels, Activation::None),
                       Product{pointwise_.panels_.data(), pointwise_.bias_.data(), input.channels,
                               pointwise_.outChannels_, activation},
                       stride, padding);
}

Tensor SeparableConvolution::Apply(const Tensor& input, int stride, Padding padding, Activation activation) const {
  const SeparableRows rows = RowsOf(input, stride, padding, activation);
  // Small maps keep the two steps: the product then shares each pass's
  // channels out among the threads, which rows alone would leave idle.
  if (rows.height() < kRowsToFuse)
    return pointwise_.Apply(depthwise_.Apply(input, stride, padding), 1, Padding::Valid, activation);
  Tensor output = Tensor::ForOverwrite(rows.height(), rows.width(), pointwise_.outChannels_);
  ParallelFor(rows.height(), rows.RowCost(), [&](std::size_t firstRow, std::size_t endRow) {
    const auto filtered = rows.FilteredRow();
    for (int row = static_cast<int>(firstRow); row < static_cast<int>(endRow); ++row)
      rows.Make(row, filtered.get(), output.Pixel(row, 0));
  });
  return output;
}

Tensor SeparableConvolution::ApplyAndPool(const Tensor& input, Activation activation) const {
  const SeparableRows rows = RowsOf(input, 1, Padding::Same, activation);
  if (rows.height() < kRowsToFuse) return MaxPool(Apply(input, 1, Padding::Same, activation), 2, 2, Padding::Same);
  return PooledInBands(rows.height(), rows.width(), pointwise_.outChannels_, rows.RowCost(), [&] {
    return [&rows, filtered = rows.FilteredRow()](int row, float* out) { rows.Make(row, filtered.get(), out); };
  });
}

std::vector<float> WeightReader::Take(const std::string& name, const std::vector<int>& shape) {
  const WeightTensor* tensor = weights_.Find(name, shape);
  if (!tensor) {
    complete_ = false;
    return {};
  }
  return tensor->values;
}

Convolution WeightReader::TakeConvolution(const std::string& filters, const std::string& bias, int kernel, int in,
                                          int out) {
  return Convolution(kernel, in, out, Take(filters, {kernel, kernel, in, out}), Take(bias, {out}));
}

SeparableConvolution WeightReader::TakeSeparable(const std::string& prefix, int in, int out) {
  std::vector<float> depthwise = Take(prefix + "/depthwise_filter", {3, 3, in, 1});
  depthwise.resize(static_cast<std::size_t>(9) * in);  // zeros when missing; the reader has failed then
  return SeparableConvolution(std::move(depthwise),
                              TakeConvolution(prefix + "/pointwise_filter", prefix + "/bias", 1, in, out));
}

Convolution WeightReader::TakeDense(const std::string& prefix, int in, int out) {
  return Convolution(1, in, out, Take(prefix + "/weights", {in, out}), Take(prefix + "/bias", {out}));
}

Tensor NormalizedInput(const RgbImage& picture, const std::array<float, 3>& meanRgb) {
  // Each channel has 256 possible values: work them out once.
  std::array<std::array<float, 256>, 3> normalized;
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) normalized[c][v] = (static_cast<float>(v) - meanRgb[c]) / 255.0f;
  Tensor input = Tensor::ForOverwrite(picture.height, picture.width, 3);
  const std::uint8_t* in = picture.pixels.data();
  float* out = input.values.data();
  for (std::size_t i = 0; i + 3 <= input.values.size(); i += 3)
    for (int c = 0; c < 3; ++c) out[i + c] = normalized[c][in[i + c]];
  return input;
}

Tensor MaxPool(const Tensor& input, int size, int stride, Padding padding) {
  const Geometry rows = WindowGeometry(input.height, size, stride, padding);
  const Geometry cols = WindowGeometry(input.width, size, stride, padding);
  Tensor output = Tensor::ForOverwrite(rows.outSize, cols.outSize, input.channels);
  ParallelFor(rows.outSize, static_cast<std::size_t>(cols.outSize) * input.channels * size * size,
              [&](std::size_t firstRow, std::size_t endRow) {
                PoolRows(input, {size, stride, {rows.padBefore, cols.padBefore}}, static_cast<int>(firstRow),
                         static_cast<int>(endRow), output.width, output.Pixel(static_cast<int>(firstRow), 0));
              });
  return output;
}

Tensor AveragePool(const Tensor& input, int size, int stride) {
  const Geometry rows = WindowGeometry(input.height, size, stride, Padding::Valid);
  const Geometry cols = WindowGeometry(input.width, size, stride, Padding::Valid);
  Tensor output(rows.outSize, cols.outSize, input.channels);
  const float share = 1.0f / static_cast<float>(size * size);
  for (int oy = 0; oy < rows.outSize; ++oy)
    for (int ox = 0; ox < cols.outSize; ++ox) {
      float* out = output.Pixel(oy, ox);
      for (int ky = 0; ky < size; ++ky)
        for (int kx = 0; kx < size; ++kx) {
          const float* in = input.Pixel(oy * stride + ky, ox * stride + kx);
          for (int c = 0; c < input.channels; ++c) out[c] += in[c];
        }
      for (int c = 0; c < input.channels; ++c) out[c] *= share;
    }
  return output;
}

void Softmax(std::vector<float>& values) {
  if (values.empty()) return;
  const float largest = *std::max_element(values.begin(), values.end());
  float sum = 0;
  for (float& value : values) sum += value = std::exp(value - largest);
  for (float& value : values) value /= sum;
}

void Relu(Tensor& tensor) {
  for (float& value : tensor.values) value = std::max(value, 0.0f);
}

void AddInto(Tensor& into, const Tensor& other) {
  for (std::size_t i = 0; i < into.values.size(); ++i) into.values[i] += other.values[i];
}

}  // namespace vantorel::service
