#include "ImageSampling.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ParallelFor.h"

namespace vantorel::service {

namespace {

// One output row from the column sums of a band of rows. `Factor` 0 takes
// the factor at run time; the common small factors are compiled apart so the
// loops unroll and the division becomes a multiplication.
template <int Factor>
void AverageAcross(const std::vector<int>& bandSums, int width, int runtimeFactor, std::uint8_t* out) {
  const int factor = Factor ? Factor : runtimeFactor;
  const int area = factor * factor;
  for (int x = 0; x < width; ++x)
    for (int c = 0; c < 3; ++c) {
      int sum = 0;
      for (int dx = 0; dx < factor; ++dx) sum += bandSums[(static_cast<std::size_t>(x) * factor + dx) * 3 + c];
      *out++ = static_cast<std::uint8_t>((sum + area / 2) / area);
    }
}

// Halving, the common case for photos: each output value straight from its
// four source bytes, rounded as the general path rounds.
void HalveRows(const std::uint8_t* upper, const std::uint8_t* lower, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, upper += 6, lower += 6, out += 3)
    for (int c = 0; c < 3; ++c)
      out[c] = static_cast<std::uint8_t>((upper[c] + upper[c + 3] + lower[c] + lower[c + 3] + 2) >> 2);
}

}  // namespace

RgbImage ShrinkByBlocks(const RgbImage& source, int factor) {
  RgbImage shrunk{source.width / factor, source.height / factor, {}};
  shrunk.pixels.resize(static_cast<std::size_t>(shrunk.width) * shrunk.height * 3);
  const std::size_t sourceRow = static_cast<std::size_t>(source.width) * 3;
  const std::size_t shrunkRow = static_cast<std::size_t>(shrunk.width) * 3;
  if (factor == 2) {
    for (int y = 0; y < shrunk.height; ++y)
      HalveRows(&source.pixels[2 * y * sourceRow], &source.pixels[(2 * y + 1) * sourceRow], shrunk.width,
                &shrunk.pixels[y * shrunkRow]);
    return shrunk;
  }
  const std::size_t usedRow = static_cast<std::size_t>(shrunk.width) * factor * 3;
  const auto average = factor == 3 ? AverageAcross<3> : AverageAcross<0>;
  // Column sums of one band of `factor` rows first: that loop runs along
  // rows, which the compiler turns into vector adds.
  std::vector<int> bandSums(usedRow);
  for (int y = 0; y < shrunk.height; ++y) {
    std::fill(bandSums.begin(), bandSums.end(), 0);
    for (int dy = 0; dy < factor; ++dy) {
      const std::uint8_t* row = &source.pixels[static_cast<std::size_t>(y * factor + dy) * source.width * 3];
      for (std::size_t i = 0; i < usedRow; ++i) bandSums[i] += row[i];
    }
    average(bandSums, shrunk.width, factor, &shrunk.pixels[static_cast<std::size_t>(y) * shrunk.width * 3]);
  }
  return shrunk;
}

namespace {

// Where a sampling point falls: the source pixel up and left of it, and
// how far past that pixel's centre it lies.
struct SourcePoint {
  int left, top;
  float fx, fy;
};

// What sampling one output pixel costs, in the units ParallelFor weighs
// work in (multiply-adds): three channels of four taps and the blends.
constexpr std::size_t kSampleCost = 30;

// sx, sy > -1: truncating after adding 1 is floor without its call.
SourcePoint Locate(double sx, double sy) {
  const int left = static_cast<int>(sx + 1) - 1;
  const int top = static_cast<int>(sy + 1) - 1;
  return {left, top, static_cast<float>(sx - left), static_cast<float>(sy - top)};
}

[[gnu::always_inline]] inline std::uint8_t Blend(float p00, float p10, float p01, float p11, const SourcePoint& at) {
  const float upper = p00 * (1 - at.fx) + p10 * at.fx;
  const float lower = p01 * (1 - at.fx) + p11 * at.fx;
  // Half up, as lround does for these non-negative values, without its call.
  return static_cast<std::uint8_t>(std::clamp(upper * (1 - at.fy) + lower * at.fy, 0.0f, 255.0f) + 0.5f);
}

// All four source pixels exist: read them directly.
void InterpolateInside(const RgbImage& source, const SourcePoint& at, std::uint8_t* out) {
  const std::size_t rowStride = static_cast<std::size_t>(source.width) * 3;
  const std::uint8_t* p = source.pixels.data() + at.top * rowStride + at.left * 3;
  for (int c = 0; c < 3; ++c) out[c] = Blend(p[c], p[3 + c], p[rowStride + c], p[rowStride + 3 + c], at);
}

// At the picture's edge: what falls outside counts as black.
void InterpolateAtEdge(const RgbImage& source, const SourcePoint& at, std::uint8_t* out) {
  for (int c = 0; c < 3; ++c) {
    auto pixel = [&](int x, int y) -> float {
      if (x < 0 || y < 0 || x >= source.width || y >= source.height) return 0.0f;
      return source.pixels[(static_cast<std::size_t>(y) * source.width + x) * 3 + c];
    };
    out[c] = Blend(pixel(at.left, at.top), pixel(at.left + 1, at.top), pixel(at.left, at.top + 1),
                   pixel(at.left + 1, at.top + 1), at);
  }
}

// Where one output column (or row) reads from in an upright map: the source
// column left of the sampling point, its weight and that of the one after.
struct Tap {
  int first;
  float weight, nextWeight;
};

// The taps along one axis: none for points that fall outside the source.
std::vector<std::optional<Tap>> TapsAlong(double scale, double offset, int count, int sourceSize) {
  std::vector<std::optional<Tap>> taps(count);
  for (int i = 0; i < count; ++i) {
    const double at = scale * i + offset;
    if (!(at > -1 && at < sourceSize)) continue;
    const SourcePoint point = Locate(at, 0);
    taps[i] = Tap{point.left, 1 - point.fx, point.fx};
  }
  return taps;
}

// Source row `y` blended across for every output column, in floats; rows
// outside the source are black, and columns outside it are left as they are.
void BlendAcross(const RgbImage& source, int y, const std::vector<std::optional<Tap>>& columns, float* out) {
  if (y < 0 || y >= source.height) {
    std::fill(out, out + columns.size() * 3, 0.0f);
    return;
  }
  const std::uint8_t* row = source.pixels.data() + static_cast<std::size_t>(y) * source.width * 3;
  for (const std::optional<Tap>& tap : columns) {
    if (tap && tap->first >= 0 && tap->first + 1 < source.width) {
      const std::uint8_t* p = row + tap->first * 3;
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(p[c]) * tap->weight + static_cast<float>(p[c + 3]) * tap->nextWeight;
    } else if (tap) {
      // At the edge: the pixel beyond it is black.
      const bool hasFirst = tap->first >= 0, hasNext = tap->first + 1 < source.width;
      for (int c = 0; c < 3; ++c) {
        const float p0 = hasFirst ? row[tap->first * 3 + c] : 0.0f;
        const float p1 = hasNext ? row[tap->first * 3 + 3 + c] : 0.0f;
        out[c] = p0 * tap->weight + p1 * tap->nextWeight;
      }
    }
    out += 3;
  }
}

// An upright map (no turn, no shear): every output column reads the same
// two source columns on every row, so each source row is blended across
// once for all the output rows that need it, and the blend down runs along
// whole rows. The arithmetic is Blend's, value for value.
void SampleUpright(const RgbImage& source, const AffineMap& map, RgbImage& output) {
  const auto columns = TapsAlong(map.xx, map.x0, output.width, source.width);
  const auto rows = TapsAlong(map.yy, map.y0, output.height, source.height);
  const std::size_t rowValues = static_cast<std::size_t>(output.width) * 3;
  ParallelFor(output.height, static_cast<std::size_t>(output.width) * kSampleCost,
              [&](std::size_t firstRow, std::size_t endRow) {
                std::vector<float> upper(rowValues), lower(rowValues);
                std::optional<int> upperRow;
                for (std::size_t y = firstRow; y < endRow; ++y) {
                  if (!rows[y]) continue;
                  const Tap& tap = *rows[y];
                  if (upperRow != tap.first) {
                    // One row further down: the lower row becomes the upper one.
                    if (upperRow && *upperRow + 1 == tap.first)
                      std::swap(upper, lower);
                    else
                      BlendAcross(source, tap.first, columns, upper.data());
                    BlendAcross(source, tap.first + 1, columns, lower.data());
                    upperRow = tap.first;
                  }
                  // Columns outside the source stay 0 in both rows, so they come out black.
                  std::uint8_t* out = output.pixels.data() + y * rowValues;
                  for (std::size_t i = 0; i < rowValues; ++i)
                    out[i] = static_cast<std::uint8_t>(
                        std::clamp(upper[i] * tap.weight + lower[i] * tap.nextWeight, 0.0f, 255.0f) + 0.5f);
                }
              });
}

}  // namespace

RgbImage Sample(const RgbImage& source, const AffineMap& map, int width, int height) {
  RgbImage output{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 0)};
  if (map.xy == 0 && map.yx == 0) {
    SampleUpright(source, map, output);
    return output;
  }
  // The detector's squares are large enough to share out among the cores.
  ParallelFor(height, static_cast<std::size_t>(width) * kSampleCost, [&](std::size_t firstRow, std::size_t endRow) {
    for (int y = static_cast<int>(firstRow); y < static_cast<int>(endRow); ++y)
      for (int x = 0; x < width; ++x) {
        const double sx = map.xx * x + map.xy * y + map.x0;
        const double sy = map.yx * x + map.yy * y + map.y0;
        if (!(sx > -1 && sy > -1 && sx < source.width && sy < source.height)) continue;
        const SourcePoint at = Locate(sx, sy);
        std::uint8_t* out = output.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        if (at.left >= 0 && at.top >= 0 && at.left + 1 < source.width && at.top + 1 < source.height)
          InterpolateInside(source, at, out);
        else
          InterpolateAtEdge(source, at, out);
      }
  });
  return output;
}

void Square::Place(double fx, double fy, double& x, double& y) const {
  const double u = (fx - 0.5) * side, v = (fy - 0.5) * side;
  x = centreX + u * std::cos(angle) - v * std::sin(angle);
  y = centreY + u * std::sin(angle) + v * std::cos(angle);
}

RgbImage SampleSquare(const RgbImage& source, const Square& square, int size) {
  const int factor = static_cast<int>(square.side / size / 1.5);
  if (factor >= 2 && source.width >= factor && source.height >= factor)
    return SampleSquare(ShrinkByBlocks(source, factor),
                        {square.centreX / factor, square.centreY / factor, square.side / factor, square.angle},
                        size);
  // Output pixel centres sit at fractions (i + 0.5) / size of the square;
  // source pixel centres at whole numbers + 0.5 of picture coordinates.
  const double step = 1.0 / size;
  double x0, y0, x1, y1, x2, y2;
  square.Place(0.5 * step, 0.5 * step, x0, y0);
  square.Place(1.5 * step, 0.5 * step, x1, y1);
  square.Place(0.5 * step, 1.5 * step, x2, y2);
  AffineMap map;
  map.xx = x1 - x0;
  map.yx = y1 - y0;
  map.xy = x2 - x0;
  map.yy = y2 - y0;
  map.x0 = x0 - 0.5;
  map.y0 = y0 - 0.5;
  return Sample(source, map, size, size);
}

RgbImage SampleSquare(const RgbImage& source, double left, double top, double side, int size) {
  return SampleSquare(source, Square{left + side / 2, top + side / 2, side, 0}, size);
}

RgbImage WithBorder(const RgbImage& source, int border) {
  RgbImage framed{source.width + 2 * border, source.height + 2 * border, {}};
  framed.pixels.resize(static_cast<std::size_t>(framed.width) * framed.height * 3);
  std::uint8_t* out = framed.pixels.data();
  for (int y = 0; y < framed.height; ++y) {
    const int sourceY = std::clamp(y - border, 0, source.height - 1);
    const std::uint8_t* row = &source.pixels[static_cast<std::size_t>(sourceY) * source.width * 3];
    for (int x = 0; x < framed.width; ++x, out += 3) {
      const std::uint8_t* pixel = row + std::clamp(x - border, 0, source.width - 1) * 3;
      out[0] = pixel[0], out[1] = pixel[1], out[2] = pixel[2];
    }
  }
  return framed;
}

}  // namespace vantorel::service
