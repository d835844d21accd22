#include "base/GifLzw.h"

namespace vantorel::picture {

GifLzw::GifLzw(const Bytes& data, std::size_t blocks, int minCodeBits)
    : data_(data), at_(blocks), minCodeBits_(minCodeBits), clearCode_(1 << minCodeBits) {
  for (int code = 0; code < clearCode_; ++code) {
    last_[code] = first_[code] = static_cast<std::uint8_t>(code);
    length_[code] = 1;
  }
  Restart();
}

void GifLzw::Restart() {
  codeBits_ = minCodeBits_ + 1;
  nextCode_ = clearCode_ + 2;
  previous_ = -1;
}

// Codes are packed from the lowest bit up, across sub-blocks of up to 255
// bytes that each start with their length; a length of 0 ends the frame.
bool GifLzw::ReadCode(int& code) {
  while (bitCount_ < codeBits_) {
    if (blockLeft_ == 0 && !dataEnded_) {
      blockLeft_ = at_ < data_.size() ? data_[at_++] : 0;
      dataEnded_ = blockLeft_ == 0;
    }
    if (dataEnded_ || at_ >= data_.size()) {
      dataEnded_ = true;
      return false;
    }
    bits_ |= static_cast<std::uint32_t>(data_[at_++]) << bitCount_;
    bitCount_ += 8;
    --blockLeft_;
  }
  code = static_cast<int>(bits_ & ((1u << codeBits_) - 1));
  bits_ >>= codeBits_;
  bitCount_ -= codeBits_;
  return true;
}

// A full table takes no more strings until the next clear code.
void GifLzw::Add(int prefix, std::uint8_t last) {
  if (nextCode_ >= kTableSize) return;
  prefix_[nextCode_] = static_cast<std::uint16_t>(prefix);
  last_[nextCode_] = last;
  first_[nextCode_] = first_[prefix];
  length_[nextCode_] = static_cast<std::uint16_t>(length_[prefix] + 1);
  if (++nextCode_ == 1 << codeBits_ && codeBits_ < kMaxCodeBits) ++codeBits_;
}

int GifLzw::Next() {
  int code = 0;
  do {
    if (!ReadCode(code) || code == clearCode_ + 1) return 0;
    if (code == clearCode_) Restart();
  } while (code == clearCode_);
  if (previous_ < 0) {
    if (code > clearCode_) return -1;
  } else if (code < nextCode_) {
    Add(previous_, first_[code]);
  } else if (code == nextCode_ && nextCode_ < kTableSize) {
    // The string being defined: the previous one and its own first index.
    Add(previous_, first_[previous_]);
  } else {
    return -1;
  }
  previous_ = current_ = code;
  return length_[code];
}

void GifLzw::CopyString(std::uint8_t* out) const {
  int code = current_;
  for (int i = length_[code] - 1; i >= 0; --i) {
    out[i] = last_[code];
    code = prefix_[code];
  }
}

}  // namespace vantorel::picture
