// The kernels every net runs on, against plain arithmetic: shapes that cross
// the register blocks' edges, each activation, and the AVX-512 product
// against the AVX2 one (the same numbers, not just close ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "service/recognition/MatrixProduct.h"
#include "service/recognition/NetLayers.h"

namespace vantorel::service {
namespace {

// Draws count floats uniformly from [-2, 2) using the caller's generator. Every test draws from a
// single generator in a fixed order, so adding or moving a call changes every later value while
// runs stay repeatable under the fixed seeds.
std::vector<float> RandomValues(std::size_t count, std::mt19937& random) {
  std::uniform_real_distribution<float> value(-2.0f, 2.0f);
  std::vector<float> values(count);
  for (float& v : values) v = value(random);
  return values;
}

// Reference activations in double: LeakyRelu scales negatives by 0.1, so -3 gives -0.3, and Relu6
// clamps to [0, 6], so 7 gives 6.
double Activated(double v, Activation activation) {
  switch (activation) {
    case Activation::None: return v;
    case Activation::Relu: return std::max(v, 0.0);
    case Activation::LeakyRelu: return v < 0 ? v * 0.1 : v;
    case Activation::Relu6: return std::clamp(v, 0.0, 6.0);
  }
  // Reached only for a value outside the four listed cases; it passes the sum through.
  return v;
}

// A rows x depth matrix times a depth x columns one, giving rows x columns outputs.
struct ProductShape {
  int rows, depth, columns;
};

TEST(NetKernelsTest, ProductMatchesPlainSumsOnEveryInstructionSet) {
  std::mt19937 random(7);
  // Column counts sit on both sides of one another (15, 16, 17, 33) and rows are odd or small, so
  // partial register blocks in both directions are exercised alongside whole ones.
  const ProductShape shapes[] = {{1, 1, 1},   {2, 3, 15},  {5, 27, 16}, {6, 9, 17},
                                 {13, 64, 33}, {25, 300, 12}, {64, 128, 64}, {11, 7, 48}};
  for (const ProductShape& shape : shapes)
    for (Activation activation : {Activation::None, Activation::Relu, Activation::LeakyRelu, Activation::Relu6}) {
      SCOPED_TRACE(testing::Message() << shape.rows << "x" << shape.depth << "x" << shape.columns << " activation "
                                      << static_cast<int>(activation));
      const std::vector<float> a = RandomValues(static_cast<std::size_t>(shape.rows) * shape.depth, random);
      const std::vector<float> b = RandomValues(static_cast<std::size_t>(shape.depth) * shape.columns, random);
      // The bias length is the column count rounded up to a whole number of kColumnBlock blocks,
      // for example (17 + kColumnBlock - 1) / kColumnBlock * kColumnBlock; the checks below read
      // only the first `columns` entries.
      std::vector<float> bias = RandomValues((shape.columns + kColumnBlock - 1) / kColumnBlock * kColumnBlock, random);
      // The product reads b through the packed panels, not b itself; b stays in plain row order
      // for the reference sums.
      const std::vector<float> panels = PackPanels(b, shape.depth, shape.columns);
      const std::size_t outputs = static_cast<std::size_t>(shape.rows) * shape.columns;
      // Outputs start as NaN so any element the product leaves unwritten fails both the equality
      // (NaN never equals NaN) and the tolerance check.
      std::vector<float> widest(outputs, NAN), narrow(outputs, NAN);
      // Run once on the widest instruction set available and once capped at AVX2, on the same
      // packed panels and bias.
      MultiplyAddBias(a.data(), shape.rows, shape.depth, panels.data(), shape.columns, bias.data(), widest.data(),
                      activation, ProductWidth::Widest);
      MultiplyAddBias(a.data(), shape.rows, shape.depth, panels.data(), shape.columns, bias.data(), narrow.data(),
                      activation, ProductWidth::AtMostAvx2);
      // Exact vector equality: the two paths must give the same bits, not merely close values.
      EXPECT_EQ(widest, narrow);
      for (int r = 0; r < shape.rows; ++r)
        for (int j = 0; j < shape.columns; ++j) {
          // The reference starts from the bias and sums in double; the 1e-4 tolerance absorbs the
          // kernel's float rounding, even over a depth of 300.
          double sum = bias[j];
          for (int i = 0; i < shape.depth; ++i)
            sum += static_cast<double>(a[static_cast<std::size_t>(r) * shape.depth + i]) *
                   b[static_cast<std::size_t>(i) * shape.columns + j];
          // Only the narrow result is checked against the sums, as the widest one has just been
          // required to equal it.
          ASSERT_NEAR(narrow[static_cast<std::size_t>(r) * shape.columns + j], Activated(sum, activation), 1e-4)
              << "row " << r << " column " << j;
        }
    }
}

// Kernel is square; stride applies to both directions.
struct ConvolutionCase {
  int height, width, inChannels, outChannels, kernel, stride;
  Padding padding;
};

// What "same" padding puts before the picture; the odd pixel goes after it.
int PadBefore(int inSize, int outSize, int kernel, int stride, Padding padding) {
  // Total padding is (outSize - 1) * stride + kernel - inSize, clamped at zero, and half of it
  // (rounded down) goes before. For 10 rows, kernel 3, stride 2: outSize 5, total 4 * 2 + 3 - 10 =
  // 1, so 0 before and 1 after. Valid padding puts nothing before.
  return padding == Padding::Same ? std::max((outSize - 1) * stride + kernel - inSize, 0) / 2 : 0;
}

int OutSize(int inSize, int kernel, int stride, Padding padding) {
  // Same gives ceil(inSize / stride); Valid gives the count of whole windows. For 8 columns,
  // kernel 3, stride 2, Valid: (8 - 3) / 2 + 1 = 3.
  return padding == Padding::Same ? (inSize + stride - 1) / stride : (inSize - kernel) / stride + 1;
}

// The values are drawn to the tensor's own element count and copied in its storage order, so shape
// and fill always agree.
Tensor RandomTensor(int height, int width, int channels, std::mt19937& random) {
  Tensor tensor(height, width, channels);
  const std::vector<float> values = RandomValues(tensor.values.size(), random);
  std::copy(values.begin(), values.end(), tensor.values.begin());
  return tensor;
}

// Offsets of the first window's corner before the input, equal to the padding put before it.
struct WindowOrigin {
  int top;
  int left;
};

// Where the first window of `output` starts on its input, once the output
// has the size the window arithmetic gives; nothing otherwise.
std::optional<WindowOrigin> OriginOf(const Tensor& output, const Tensor& input, int kernel, int stride,
                                     Padding padding) {
  // A mismatched output shape yields nothing, so the callers' ASSERT_TRUE stops on a wrong size
  // before any Pixel is read out of range.
  if (output.height != OutSize(input.height, kernel, stride, padding) ||
      output.width != OutSize(input.width, kernel, stride, padding))
    return std::nullopt;
  return WindowOrigin{PadBefore(input.height, output.height, kernel, stride, padding),
                      PadBefore(input.width, output.width, kernel, stride, padding)};
}

// Few input channels (read in place inside the map, unrolled at its edges),
// more channels (always unrolled), 1x1, and maps too small to give each
// core a pass of their own (their output channels are shared out instead).
TEST(NetKernelsTest, ConvolutionMatchesPlainSumsInsideAndAtTheEdges) {
  std::mt19937 random(17);
  // Mixes Valid and Same padding, strides 1 and 2, kernels 3 and 1, and widths from 2 to 80,
  // matching the groups named above.
  const ConvolutionCase cases[] = {{9, 80, 3, 16, 3, 1, Padding::Valid}, {10, 75, 3, 32, 3, 2, Padding::Same},
                                   {7, 70, 3, 20, 3, 1, Padding::Same},  {8, 9, 1, 8, 3, 2, Padding::Valid},
                                   {6, 7, 5, 12, 3, 1, Padding::Same},   {5, 6, 7, 9, 1, 1, Padding::Valid},
                                   {3, 2, 3, 4, 3, 1, Padding::Same},    {4, 5, 8, 40, 3, 1, Padding::Same},
                                   {5, 5, 16, 48, 1, 1, Padding::Valid}};
  for (const ConvolutionCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.height << "x" << test.width << "x" << test.inChannels << " -> "
                                    << test.outChannels << " kernel " << test.kernel << " stride " << test.stride);
    const Tensor input = RandomTensor(test.height, test.width, test.inChannels, random);
    const std::vector<float> filters = RandomValues(
        static_cast<std::size_t>(test.kernel) * test.kernel * test.inChannels * test.outChannels, random);
    const std::vector<float> bias = RandomValues(test.outChannels, random);
    // LeakyRelu is the one activation checked here; the product test covers the others.
    const Tensor output = Convolution(test.kernel, test.inChannels, test.outChannels, filters, bias)
                              .Apply(input, test.stride, test.padding, Activation::LeakyRelu);
    const auto origin = OriginOf(output, input, test.kernel, test.stride, test.padding);
    ASSERT_TRUE(origin) << output.height << "x" << output.width;
    for (int y = 0; y < output.height; ++y)
      for (int x = 0; x < output.width; ++x)
        for (int o = 0; o < test.outChannels; ++o) {
          double sum = bias[o];
          for (int ky = 0; ky < test.kernel; ++ky)
            for (int kx = 0; kx < test.kernel; ++kx) {
              // Input coordinates of each tap: with Same padding, kernel 3 and stride 1, top is 1,
              // so output row 0 reads input rows -1 to 1.
              const int iy = y * test.stride - origin->top + ky, ix = x * test.stride - origin->left + kx;
              // Taps in the padding contribute nothing, which is the zero padding the layer must
              // match.
              if (iy < 0 || iy >= test.height || ix < 0 || ix >= test.width) continue;
              // Filters are laid out by kernel row, kernel column, input channel, then output
              // channel, with the output channel varying fastest.
              for (int c = 0; c < test.inChannels; ++c)
                sum += static_cast<double>(input.Pixel(iy, ix)[c]) *
                       filters[((static_cast<std::size_t>(ky) * test.kernel + kx) * test.inChannels + c) *
                                   test.outChannels + o];
            }
          ASSERT_NEAR(output.Pixel(y, x)[o], Activated(sum, Activation::LeakyRelu), 1e-4)
              << y << "," << x << " channel " << o;
        }
  }
}

// The depthwise filter is always 3 x 3, so no kernel field is needed.
struct DepthwiseCase {
  int height, width, channels, stride;
  Padding padding;
};

// Every tap inside the input, summed in double; none outside it.
double PlainDepthwise(const Tensor& input, const std::vector<float>& filters, int top, int left, int c) {
  // Filters are indexed (ky * 3 + kx) * channels + c, one 3 x 3 filter per channel; top and left
  // may be negative near the edges.
  double sum = 0;
  for (int ky = 0; ky < 3; ++ky)
    for (int kx = 0; kx < 3; ++kx) {
      const int y = top + ky, x = left + kx;
      if (y >= 0 && y < input.height && x >= 0 && x < input.width)
        sum += static_cast<double>(input.Pixel(y, x)[c]) * filters[(ky * 3 + kx) * input.channels + c];
    }
  return sum;
}

TEST(NetKernelsTest, DepthwiseFilterMatchesPlainSumsAtEveryEdge) {
  std::mt19937 random(11);
  // Channel counts from 1 to 91, on and off round widths, with both strides and both paddings.
  const DepthwiseCase cases[] = {{5, 4, 1, 1, Padding::Same},  {6, 7, 12, 2, Padding::Same},
                                 {4, 4, 40, 1, Padding::Same}, {9, 5, 33, 2, Padding::Same},
                                 {5, 6, 16, 1, Padding::Valid}, {5, 5, 91, 1, Padding::Same},
                                 {11, 10, 32, 2, Padding::Same}, {8, 9, 48, 1, Padding::Same},
                                 {7, 8, 64, 2, Padding::Valid}};
  for (const DepthwiseCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.height << "x" << test.width << "x" << test.channels << " stride "
                                    << test.stride);
    const Tensor input = RandomTensor(test.height, test.width, test.channels, random);
    const std::vector<float> filters = RandomValues(9 * static_cast<std::size_t>(test.channels), random);
    const std::vector<float> bias = RandomValues(test.channels, random);
    // Relu6 is applied in the layer and reproduced by the clamp below; the tighter 1e-5 tolerance
    // fits only nine taps per sum.
    const Tensor output =
        DepthwiseConvolution(filters, bias).Apply(input, test.stride, test.padding, Activation::Relu6);
    const auto origin = OriginOf(output, input, 3, test.stride, test.padding);
    ASSERT_TRUE(origin) << output.height << "x" << output.width;
    for (int y = 0; y < output.height; ++y)
      for (int x = 0; x < output.width; ++x)
        for (int c = 0; c < test.channels; ++c) {
          const double sum =
              bias[c] + PlainDepthwise(input, filters, y * test.stride - origin->top, x * test.stride - origin->left, c);
          ASSERT_NEAR(output.Pixel(y, x)[c], std::clamp(sum, 0.0, 6.0), 1e-5) << y << "," << x << " channel " << c;
        }
  }
}

// One square window size with its own stride and padding.
struct PoolCase {
  int height, width, channels, size, stride;
  Padding padding;
};

TEST(NetKernelsTest, MaxPoolTakesTheLargestValueUnderEachWindow) {
  std::mt19937 random(13);
  const PoolCase cases[] = {{7, 6, 16, 2, 2, Padding::Same}, {5, 5, 19, 2, 1, Padding::Same},
                            {9, 8, 32, 3, 2, Padding::Valid}, {6, 7, 3, 3, 2, Padding::Same}};
  for (const PoolCase& test : cases) {
    SCOPED_TRACE(testing::Message() << test.height << "x" << test.width << "x" << test.channels << " window "
                                    << test.size << " stride " << test.stride);
    const Tensor input = RandomTensor(test.height, test.width, test.channels, random);
    const Tensor output = MaxPool(input, test.size, test.stride, test.padding);
    const auto origin = OriginOf(output, input, test.size, test.stride, test.padding);
    ASSERT_TRUE(origin) << output.height << "x" << output.width;
    for (int y = 0; y < output.height; ++y)
      for (int x = 0; x < output.width; ++x)
        for (int c = 0; c < test.channels; ++c) {
          // Starting at minus infinity lets padding never win: the random inputs are often all
          // negative in a window, so a zero-padded pool would give different values.
          float largest = -INFINITY;
          for (int ky = 0; ky < test.size; ++ky)
            for (int kx = 0; kx < test.size; ++kx) {
              const int iy = y * test.stride - origin->top + ky, ix = x * test.stride - origin->left + kx;
              if (iy >= 0 && iy < test.height && ix >= 0 && ix < test.width)
                largest = std::max(largest, input.Pixel(iy, ix)[c]);
            }
          // Exact equality, since taking a maximum does no arithmetic.
          ASSERT_EQ(output.Pixel(y, x)[c], largest) << y << "," << x << " channel " << c;
        }
  }
}

// The first layer of a detector made and pooled two rows at a time gives
// what the layer and the pool give one after the other, to the bit: even
// and odd map sizes (a last pool window of one row or column), more output
// channels than one register block, a map smaller than the threads' share.
TEST(NetKernelsTest, ConvolutionAndPoolInOneGoMatchesThemOneAfterTheOther) {
  std::mt19937 random(19);
  struct Case {
    int height, width, inChannels, outChannels, kernel;
  };
  // Sizes give a Valid 3 x 3 map of even or odd side: 41 x 37 gives 39 x 35, pooled Same to 20 x
  // 18 with a last window one row and one column wide; 40 x 38 gives 38 x 36 and 19 x 18.
  const Case cases[] = {{40, 38, 3, 16, 3}, {41, 37, 3, 16, 3}, {12, 13, 3, 24, 3}, {4, 5, 2, 8, 3}, {9, 6, 5, 16, 1}};
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.height << "x" << test.width << "x" << test.inChannels << " -> "
                                      << test.outChannels << " kernel " << test.kernel);
    const Tensor input = RandomTensor(test.height, test.width, test.inChannels, random);
    const Convolution layer(test.kernel, test.inChannels, test.outChannels,
                            RandomValues(static_cast<std::size_t>(test.kernel) * test.kernel * test.inChannels *
                                             test.outChannels,
                                         random),
                            RandomValues(test.outChannels, random));
    // The reference path: the layer with stride 1 and Valid padding, then a Same-padded 2 x 2 pool
    // with stride 2, the pair that ApplyAndPool must reproduce.
    const Tensor apart =
        MaxPool(layer.Apply(input, 1, Padding::Valid, Activation::LeakyRelu), 2, 2, Padding::Same);
    const Tensor together = layer.ApplyAndPool(input, Activation::LeakyRelu);
    ASSERT_EQ(together.height, apart.height);
    ASSERT_EQ(together.width, apart.width);
    ASSERT_EQ(together.channels, apart.channels);
    // Copy gives the values as vectors, compared element for element to the bit.
    EXPECT_EQ(together.Copy(), apart.Copy());
  }
}

// A separable layer filters and multiplies row by row on large maps, and
// pools two rows at a time: the same numbers as the depthwise filter, the
// product and the pool one after the other, with either stride, odd sizes,
// channel counts off the register blocks, and the small maps that keep the
// steps apart.
TEST(NetKernelsTest, SeparableLayerMatchesItsTwoStepsOneAfterTheOther) {
  std::mt19937 random(23);
  struct Case {
    int height, width, channels, outChannels, stride;
  };
  const Case cases[] = {{40, 37, 16, 32, 1}, {41, 30, 12, 20, 2}, {33, 33, 64, 128, 2},
                        {8, 9, 32, 64, 1},   {35, 36, 24, 16, 1}};
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.height << "x" << test.width << "x" << test.channels << " -> "
                                      << test.outChannels << " stride " << test.stride);
    const Tensor input = RandomTensor(test.height, test.width, test.channels, random);
    const std::vector<float> depthwise = RandomValues(9 * static_cast<std::size_t>(test.channels), random);
    // The 1 x 1 layer takes channels x outChannels weights, multiplying each filtered pixel's
    // channels.
    const Convolution pointwise(1, test.channels, test.outChannels,
                                RandomValues(static_cast<std::size_t>(test.channels) * test.outChannels, random),
                                RandomValues(test.outChannels, random));
    // The depthwise step gets an empty bias and no activation argument, so LeakyRelu is applied
    // once, after the 1 x 1 product, as in the fused layer.
    const Tensor apart = pointwise.Apply(DepthwiseConvolution(depthwise, {}).Apply(input, test.stride, Padding::Same),
                                         1, Padding::Valid, Activation::LeakyRelu);
    const Tensor together =
        SeparableConvolution(depthwise, pointwise).Apply(input, test.stride, Padding::Same, Activation::LeakyRelu);
    ASSERT_EQ(together.height, apart.height);
    ASSERT_EQ(together.width, apart.width);
    ASSERT_EQ(together.channels, apart.channels);
    EXPECT_EQ(together.Copy(), apart.Copy());
    // ApplyAndPool takes no stride, so only stride-1 cases are pooled.
    if (test.stride != 1) continue;
    // The pooled reference is the separate result pooled Same, 2 x 2, stride 2.
    const Tensor pooledApart = MaxPool(apart, 2, 2, Padding::Same);
    const Tensor pooledTogether = SeparableConvolution(depthwise, pointwise).ApplyAndPool(input, Activation::LeakyRelu);
    ASSERT_EQ(pooledTogether.height, pooledApart.height);
    ASSERT_EQ(pooledTogether.width, pooledApart.width);
    EXPECT_EQ(pooledTogether.Copy(), pooledApart.Copy());
  }
}

}  // namespace
}  // namespace vantorel::service
