// Decodes one picture header that claims 8192 x 8192 pixels with (almost)
// no data behind it, for /usr/bin/time -v: `hostile_picture bmp` (54 bytes)
// or `hostile_picture gif` (35 bytes). Prints whether it was decoded.
#include <cstdio>
#include <string_view>

#include "base/PictureDecoder.h"

namespace {

using vantorel::Bytes;

void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The file and 40-byte headers of an uncompressed 24-bit BMP, no pixels.
Bytes BmpHeader() {
  Bytes bmp{'B', 'M'};
  for (std::uint32_t field : {54u + 8192u * 8192u * 3u, 0u, 54u, 40u, 8192u, 8192u}) Put32(bmp, field);
  Put16(bmp, 1);
  Put16(bmp, 24);
  for (int field = 0; field < 6; ++field) Put32(bmp, 0);
  return bmp;
}

// A GIF whose one frame fills the screen, its code stream one pixel long.
Bytes GifHeader() {
  Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
  Put16(gif, 8192);
  Put16(gif, 8192);
  gif.insert(gif.end(), {0x80, 0, 0, 255, 0, 0, 0, 0, 255, 0x2C, 0, 0, 0, 0});
  Put16(gif, 8192);
  Put16(gif, 8192);
  gif.insert(gif.end(), {0, 2, 2, 0x44, 0x01, 0, 0x3B});
  return gif;
}

}  // namespace

int main(int argc, char** argv) {
  const bool gif = argc > 1 && std::string_view(argv[1]) == "gif";
  const Bytes data = gif ? GifHeader() : BmpHeader();
  const bool decoded = vantorel::DecodePicture(data).has_value();
  std::printf("%zu-byte %s: %s\n", data.size(), gif ? "GIF" : "BMP", decoded ? "decoded" : "refused");
  return 0;
}
