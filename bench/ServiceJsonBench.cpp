// The service's JSON: reading a search body that carries a 3 MB picture as
// Base64 text (what every large request pays before anything else), and
// writing a long reply: a face list of 100 faces, five times what one user
// holds, with a thumbnail each. Then the cost of member names: bodies of
// 12.5k to 100k members (objects of 100 members in an array), and an object
// of 100k members, refused at its 101st.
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

std::string ObjectOf(std::size_t members, std::size_t first) {
  std::string text = "{";
  for (std::size_t i = 0; i < members; ++i)
    text += (i ? ",\"m" : "\"m") + std::to_string(first + i) + "\":" + std::to_string(i);
  return text + "}";
}

void BM_ParseMembers(benchmark::State& state) {
  const auto members = static_cast<std::size_t>(state.range(0));
  std::string body = R"({"list":[)";
  for (std::size_t done = 0; done < members; done += kMaxJsonMembers)
    body += (done ? "," : "") + ObjectOf(kMaxJsonMembers, done);
  body += "]}";
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(body));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * members));
}
BENCHMARK(BM_ParseMembers)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RefuseWideObject(benchmark::State& state) {
  const std::string body = ObjectOf(static_cast<std::size_t>(state.range(0)), 0);
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(body));
}
BENCHMARK(BM_RefuseWideObject)->Arg(100000)->Unit(benchmark::kMicrosecond);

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
