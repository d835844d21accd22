#include "ImageSampling.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

RgbImage ShrinkByBlocks(const RgbImage& source, int factor) {
  RgbImage shrunk{source.width / factor, source.height / factor, {}};
  shrunk.pixels.resize(static_cast<std::size_t>(shrunk.width) * shrunk.height * 3);
  const std::size_t usedRow = static_cast<std::size_t>(shrunk.width) * factor * 3;
  const auto average = factor == 2 ? AverageAcross<2> : factor == 3 ? AverageAcross<3> : AverageAcross<0>;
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

// One output pixel from the four source pixels around (sx, sy); sources
// outside the picture count as black.
[[gnu::always_inline]] inline void Interpolate(const RgbImage& source, double sx, double sy, std::uint8_t* out) {
  // sx, sy > -1: truncating after adding 1 is floor without its call.
  const int left = static_cast<int>(sx + 1) - 1;
  const int top = static_cast<int>(sy + 1) - 1;
  const float fx = static_cast<float>(sx - left);
  const float fy = static_cast<float>(sy - top);
  const bool inside = left >= 0 && top >= 0 && left + 1 < source.width && top + 1 < source.height;
  const std::size_t rowStride = static_cast<std::size_t>(source.width) * 3;
  const std::uint8_t* at = inside ? source.pixels.data() + top * rowStride + left * 3 : nullptr;
  for (int c = 0; c < 3; ++c) {
    float p00, p10, p01, p11;
    if (inside) {
      p00 = at[c], p10 = at[3 + c], p01 = at[rowStride + c], p11 = at[rowStride + 3 + c];
    } else {
      auto pixel = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= source.width || y >= source.height) return 0.0f;
        return source.pixels[static_cast<std::size_t>(y) * rowStride + x * 3 + c];
      };
      p00 = pixel(left, top), p10 = pixel(left + 1, top), p01 = pixel(left, top + 1), p11 = pixel(left + 1, top + 1);
    }
    const float upper = p00 * (1 - fx) + p10 * fx;
    const float lower = p01 * (1 - fx) + p11 * fx;
    // Half up, as lround does for these non-negative values, without its call.
    out[c] = static_cast<std::uint8_t>(std::clamp(upper * (1 - fy) + lower * fy, 0.0f, 255.0f) + 0.5f);
  }
}

}  // namespace

RgbImage Sample(const RgbImage& source, const AffineMap& map, int width, int height) {
  RgbImage output{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 0)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double sx = map.xx * x + map.xy * y + map.x0;
      const double sy = map.yx * x + map.yy * y + map.y0;
      if (!(sx > -1 && sy > -1 && sx < source.width && sy < source.height)) continue;
      Interpolate(source, sx, sy, output.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3);
    }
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
