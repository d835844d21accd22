#pragma once
// The LZW code stream of a GIF frame, read across its data sub-blocks, one
// string of colour indices at a time. It allocates nothing: the decoder can
// count a frame's pixels before it makes room for them.
#include <array>
#include <cstdint>

#include "base/Text.h"

namespace vantorel::picture {

class GifLzw {
 public:
  static constexpr int kMaxCodeBits = 12;

  // `blocks` is where the frame's first data sub-block starts in `data`;
  // `minCodeBits` the frame's LZW minimum code size (1 to 11).
  GifLzw(const Bytes& data, std::size_t blocks, int minCodeBits);

  // The length of the next string, 0 at the end code or where the data
  // ends, -1 for a code the table does not hold.
  int Next();
  // Writes the string Next() found, Next()'s answer of indices.
  void CopyString(std::uint8_t* out) const;

 private:
  static constexpr int kTableSize = 1 << kMaxCodeBits;

  bool ReadCode(int& code);
  void Restart();
  void Add(int prefix, std::uint8_t last);

  const Bytes& data_;
  std::size_t at_;
  std::size_t blockLeft_ = 0;
  bool dataEnded_ = false;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;

  int minCodeBits_;
  int clearCode_;
  int codeBits_ = 0;
  int nextCode_ = 0;
  int previous_ = -1;
  int current_ = -1;
  std::array<std::uint16_t, kTableSize> prefix_{};
  std::array<std::uint8_t, kTableSize> last_{};
  std::array<std::uint8_t, kTableSize> first_{};
  std::array<std::uint16_t, kTableSize> length_{};
};

}  // namespace vantorel::picture
