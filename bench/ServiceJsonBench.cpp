// The service's JSON: reading a search body that carries a 3 MB picture as
// Base64 text (what every large request pays before anything else), and
// writing a long reply: a face list of 100 faces, five times what one user
// holds, with a thumbnail each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "service/endpoints/JsonReader.h"
#include "service/endpoints/LibraryReply.h"

namespace {

using namespace vantorel;
using namespace vantorel::service;

constexpr std::size_t kPictureTextBytes = 3 * 1024 * 1024;

std::string Base64Text(std::size_t size) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text(size, 'A');
  for (std::size_t i = 0; i < size; ++i) text[i] = kAlphabet[(i * 7919) % 64];
  return text;
}

std::string SearchBody() {
  return R"({"image":")" + Base64Text(kPictureTextBytes) +
         R"(","image_type":"BASE64","group_id_list":"test,girl,star","quality_control":"NONE","max_user_num":5})";
}

void BM_ParseSearchBody(benchmark::State& state) {
  const std::string body = SearchBody();
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseSearchBody)->Unit(benchmark::kMillisecond);

void BM_WriteFaceList(benchmark::State& state) {
  std::vector<StoredFace> faces(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < faces.size(); ++i)
    faces[i] = {"face" + std::to_string(i), 1700000000 + static_cast<std::int64_t>(i), Bytes(6000, 0x5a)};
  std::size_t written = 0;
  for (auto _ : state) written += FaceListReply(faces, 1700000000).size();
  state.SetBytesProcessed(static_cast<int64_t>(written));
}
BENCHMARK(BM_WriteFaceList)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
