// The JSON document's writers on large documents: every operation that writes
// the JSON text of a value, each over (nearly) the whole document. The source
// builds against older revisions of the document as well, so that
// bench/json_document_bench.sh can set two of them side by side.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "json/JsonDocument.h"

namespace vantorel {
namespace {

// {"pages":[{"result":{...,"user_list":[users]}}]} of at least `size` bytes.
// Each user carries about 2 KB of notes, ASCII with a name in code page 936,
// so that the writers handle double-byte characters too; with shorter users
// the engine runs out of memory loading 16 MB.
Text LargeDocument(std::size_t size) {
  const Text name = "\xD5\xC5\xC8\xFD";  // two characters of code page 936
  Text notes;
  for (int line = 0; line < 50; ++line) notes += " front desk, second floor, badge " + std::to_string(1000 + line) + ";";
  Text text = R"({"pages":[{"error_code":0,"result":{"face_token":"2fa64a88a9d5118916f9a303782a97d3","user_list":[)";
  for (int user = 0; text.size() < size; ++user) {
    if (user > 0) text += ",";
    text += R"({"group_id":"staff","user_id":"user)" + std::to_string(user) + R"(","user_info":")" + name + notes +
            R"(","score":)" + std::to_string(97 - user % 50) + ".25}";
  }
  return text + "]}}]}";
}

// The program keeps buffers of 256 KB and more in mappings of their own
// (main sets glibc's threshold); left to raise its threshold itself, glibc
// makes the cost of the large buffers depend on what ran before in the
// process, more than the writers themselves do.
const int kMappingThreshold = mallopt(M_MMAP_THRESHOLD, 256 * 1024);

// One document per size, loaded once for all the benchmarks of a run.
const JsonDocument& Loaded(std::size_t size) {
  static std::map<std::size_t, JsonDocument> documents;
  auto found = documents.find(size);
  if (found == documents.end()) {
    found = documents.emplace(size, JsonDocument()).first;
    found->second.Parse(LargeDocument(size));
  }
  return found->second;
}

// What a writer gives: the bytes of the text, or for a member document the
// users it holds; 0 when the document was lost (to a cap, say).
using Writer = std::function<std::size_t(const JsonDocument&)>;

// Runs `write` on the document of state.range(0) megabytes; a lost document
// is reported as an error. Two calls before the measured ones warm the heap
// up: a fresh process pays for its first large buffers, whatever it runs.
void RunWriter(benchmark::State& state, const Writer& write) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  const JsonDocument& document = Loaded(size);
  for (int call = 0; call < 2; ++call) {
    if (write(document) == 0) {
      state.SkipWithError("the document was lost");
      return;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(write(document));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

std::size_t Users(const JsonDocument& document, const Text& path) {
  return static_cast<std::size_t>(document.GetCount(path));
}

void BM_ToText(benchmark::State& state) {
  RunWriter(state, [](const JsonDocument& d) { return d.ToText().size(); });
}

void BM_GetJson(benchmark::State& state) {
  RunWriter(state, [](const JsonDocument& d) { return d.GetJson("pages").size(); });
}

void BM_GetTextAsJson(benchmark::State& state) {
  RunWriter(state, [](const JsonDocument& d) { return d.GetText("pages", true).size(); });
}

// The member documents load the text again in an engine of their own.
void BM_GetMember(benchmark::State& state) {
  RunWriter(state, [](const JsonDocument& d) { return Users(d.GetMember("pages"), "[0].result.user_list"); });
}

void BM_GetElement(benchmark::State& state) {
  RunWriter(state, [](const JsonDocument& d) { return Users(d.GetElement(0, "pages"), "result.user_list"); });
}

// GetType of an object writes its JSON text to tell arrays from objects.
void BM_GetType(benchmark::State& state) {
  RunWriter(state, [](const JsonDocument& d) { return d.GetType("pages") == JsonValueType::Array ? 1u : 0u; });
}

// The arguments are the document sizes in megabytes.
#define VANTOREL_WRITER_BENCHMARK(name) BENCHMARK(name)->Arg(2)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)

VANTOREL_WRITER_BENCHMARK(BM_ToText);
VANTOREL_WRITER_BENCHMARK(BM_GetJson);
VANTOREL_WRITER_BENCHMARK(BM_GetTextAsJson);
VANTOREL_WRITER_BENCHMARK(BM_GetMember);
VANTOREL_WRITER_BENCHMARK(BM_GetElement);
VANTOREL_WRITER_BENCHMARK(BM_GetType);

}  // namespace
}  // namespace vantorel
