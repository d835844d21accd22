// Decodes one picture header that claims 8192 x 8192 pixels with (almost)
// no data behind it, for /usr/bin/time -v: `hostile_picture bmp` (54 bytes,
// 24-bit rows announced, none there) or `hostile_picture gif` (35 bytes, a
// code stream of one pixel). Prints whether it was decoded.
#include <cstdio>
#include <string_view>

#include "base/PictureDecoder.h"
#include "tests/support/TestPictures.h"

int main(int argc, char** argv) {
  const bool gif = argc > 1 && std::string_view(argv[1]) == "gif";
  const vantorel::Bytes data = gif ? vantorel::test::MakeGif(8192, 8192, vantorel::test::kGifOnePixel)
                                   : vantorel::test::MakeBmp(8192, 8192, 24, {}, {});
  const bool decoded = vantorel::DecodePicture(data).has_value();
  std::printf("%zu-byte %s: %s\n", data.size(), gif ? "GIF" : "BMP", decoded ? "decoded" : "refused");
  return 0;
}
