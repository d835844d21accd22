// Every face of a picture searched or read, and two pictures compared, through the local
// service over loopback HTTPS, beside a search of the same picture's largest
// face in the same run.
#include <benchmark/benchmark.h>

#include "base/Base64.h"
#include "base/FileReading.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestPictures.h"

namespace {

using namespace vantorel;
using namespace vantorel::service::testing;
using namespace vantorel::test;

Bytes ReadSample(const std::string& name) {
  return ReadWholeFileBytes(std::string(VANTOREL_FACE_SAMPLES_DIR) + "/" + name).value_or(Bytes());
}

// A service whose group "test" holds every sample person.
struct Setup {
  TemporaryDirectory folder;
  RunningService service{folder.path() + "/vantorel"};
  std::string token = service.AccessToken();
  Bytes tenFaces = TenFacesPicture();
  Bytes photo = ReadSample("sample1.jpg");
  Bytes otherPhoto = ReadSample("sample3.jpg");

  Setup() {
    for (int person = 0; person < kSamplePeople; ++person)
      service.NewClient().Post(kAddPath + token, JsonBody({{"image", EncodeBase64(FacePicture(person))},
                                                           {"image_type", "BASE64"},
                                                           {"group_id", "test"},
                                                           {"user_id", "p" + std::to_string(person)}}));
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void Post(benchmark::State& state, const std::string& path, const std::string& body) {
  Client client = Shared().service.NewClient();
  for (auto _ : state) {
    const Reply reply = client.Post(path + Shared().token, body);
    if (reply.errorCode() != 0) state.SkipWithError(reply.body.c_str());
  }
}

std::string SearchBody(const Bytes& picture) {
  return JsonBody({{"image", EncodeBase64(picture)}, {"image_type", "BASE64"}, {"group_id_list", "test"}});
}

// range(0): 0 the sample photo of three people (1920 px), 1 the ten faces.
const Bytes& Picture(const benchmark::State& state) {
  return state.range(0) == 0 ? Shared().photo : Shared().tenFaces;
}

void BM_Search(benchmark::State& state) { Post(state, kSearchPath, SearchBody(Picture(state))); }
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MultiSearch(benchmark::State& state) {
  Post(state, kMultiSearchPath,
       JsonBody({{"image", EncodeBase64(Picture(state))},
                 {"image_type", "BASE64"},
                 {"group_id_list", "test"},
                 {"max_face_num", "10"},
                 {"match_threshold", "0"}}));
}
BENCHMARK(BM_MultiSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0) the picture as above; range(1) 1: every field asked for, 0: none;
// range(2) max_face_num.
void BM_Detect(benchmark::State& state) {
  Post(state, kDetectPath,
       JsonBody({{"image", EncodeBase64(Picture(state))},
                 {"image_type", "BASE64"},
                 {"max_face_num", std::to_string(state.range(2))},
                 {"face_field", state.range(1) ? "age,gender,expression,emotion,landmark,quality" : ""}}));
}
BENCHMARK(BM_Detect)
    ->Args({0, 1, 1})
    ->Args({0, 0, 10})
    ->Args({0, 1, 10})
    ->Args({1, 1, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Two 1920-pixel photos.
void BM_Match(benchmark::State& state) {
  const auto picture = [](const Bytes& bytes) {
    return JsonBody({{"image", EncodeBase64(bytes)}, {"image_type", "BASE64"}});
  };
  Post(state, kMatchPath, "[" + picture(Shared().photo) + "," + picture(Shared().otherPhoto) + "]");
}
BENCHMARK(BM_Match)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
