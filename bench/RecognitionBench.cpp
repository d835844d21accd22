// Face recognition speed: each net alone, a whole photo, and the search
// over many stored descriptors. The nets' CPU column is the whole
// process's: their layers run on every core.
#include <benchmark/benchmark.h>

#include <random>

#include "base/FileReading.h"
#include "base/PictureFormats.h"
#include "service/recognition/DescriptorSearch.h"
#include "service/recognition/FaceAligner.h"
#include "service/recognition/NeuralFaceRecognizer.h"
#include "tests/support/TestPictures.h"

namespace vantorel::service {
namespace {

const std::string kModelDir = VANTOREL_FACE_MODEL_DIR;

Bytes ReadSample(const std::string& name) {
  return ReadWholeFileBytes(std::string(VANTOREL_FACE_SAMPLES_DIR) + "/" + name).value_or(Bytes());
}

RgbImage GrayPicture(int size) {
  return {size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3, 128)};
}

void BM_DescriptorNet(benchmark::State& state) {
  const auto net = DescriptorNet::Load(kModelDir);
  if (!net) return state.SkipWithError("no weights");
  const RgbImage face = GrayPicture(DescriptorNet::kInputSize);
  for (auto _ : state) benchmark::DoNotOptimize(net->Describe(face));
}
BENCHMARK(BM_DescriptorNet)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_LandmarkNet(benchmark::State& state) {
  const auto net = LandmarkNet::Load(kModelDir);
  if (!net) return state.SkipWithError("no weights");
  const RgbImage face = GrayPicture(LandmarkNet::kInputSize);
  for (auto _ : state) benchmark::DoNotOptimize(net->Forward(face));
}
BENCHMARK(BM_LandmarkNet)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_DetectorNet(benchmark::State& state) {
  const auto detector = FaceDetector::Load(kModelDir);
  if (!detector) return state.SkipWithError("no weights");
  const RgbImage square = GrayPicture(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(detector->Forward(square));
}
BENCHMARK(BM_DetectorNet)
    ->Arg(608)->Arg(320)->Arg(224)->Arg(160)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Decoding, detection, landmarks, alignment and descriptor of a 1920-pixel
// group photo.
void BM_DescribePhoto(benchmark::State& state) {
  const NeuralFaceRecognizer recognizer(kModelDir);
  const Bytes photo = ReadSample("sample1.jpg");
  if (!recognizer.Loaded() || photo.empty()) return state.SkipWithError("no weights or sample photo");
  for (auto _ : state) benchmark::DoNotOptimize(recognizer.Describe(photo, QualityControl::Normal));
}
BENCHMARK(BM_DescribePhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Every face of a picture, at most range(1) of them: the sample photo of
// three people (range(0) 0) or ten sample faces in two rows (1).
void BM_DescribeEveryFace(benchmark::State& state) {
  const NeuralFaceRecognizer recognizer(kModelDir);
  const Bytes photo = state.range(0) == 0 ? ReadSample("sample1.jpg") : test::TenFacesPicture();
  if (!recognizer.Loaded() || photo.empty()) return state.SkipWithError("no weights or pictures");
  const int maxFaces = static_cast<int>(state.range(1));
  std::size_t described = 0;
  for (auto _ : state) described = recognizer.DescribeFaces(photo, QualityControl::Low, maxFaces).faces.size();
  state.counters["faces"] = static_cast<double>(described);
}
BENCHMARK(BM_DescribeEveryFace)
    ->Args({0, 1})->Args({0, 10})->Args({1, 1})->Args({1, 10})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// What the decoding entry point adds to libjpeg for a 1920-pixel photo: the
// format is sniffed, the EXIF orientation read, and a sideways photo turned.
void BM_DecodeJpegOnly(benchmark::State& state) {
  const Bytes photo = ReadSample("sample1.jpg");
  for (auto _ : state) benchmark::DoNotOptimize(picture::DecodeJpeg(photo));
}
BENCHMARK(BM_DecodeJpegOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodePictureUpright(benchmark::State& state) {
  const Bytes photo = test::WithExif(ReadSample("sample1.jpg"), test::ExifWithOrientation(1, true));
  for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(photo));
}
BENCHMARK(BM_DecodePictureUpright)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodePictureSideways(benchmark::State& state) {
  const Bytes photo = test::WithExif(ReadSample("sample1.jpg"), test::ExifWithOrientation(6, true));
  for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(photo));
}
BENCHMARK(BM_DecodePictureSideways)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 150-pixel picture without a face, cut from the sample photo's dark
// corner: the worst case of a small picture, every look (the later ones
// with borders) and nothing found.
void BM_DescribeSmallPictureNoFace(benchmark::State& state) {
  const NeuralFaceRecognizer recognizer(kModelDir);
  const Bytes crop = test::Converted(std::string(VANTOREL_FACE_SAMPLES_DIR) +
                                         "/sample1.jpg -crop 180x180+0+1000 +repage -resize 150x150",
                                     "jpg");
  if (!recognizer.Loaded() || crop.empty()) return state.SkipWithError("no weights or sample photo");
  for (auto _ : state) benchmark::DoNotOptimize(recognizer.Describe(crop, QualityControl::Low));
}
BENCHMARK(BM_DescribeSmallPictureNoFace)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_BestMatches(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::mt19937 random(7);
  std::normal_distribution<float> value(0.0f, 0.09f);
  std::vector<float> stored(count * DescriptorNet::kDescriptorSize);
  for (float& v : stored) v = value(random);
  std::vector<float> query(DescriptorNet::kDescriptorSize);
  for (float& v : query) v = value(random);
  for (auto _ : state) benchmark::DoNotOptimize(BestMatches(query, stored, 10));
}
BENCHMARK(BM_BestMatches)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantorel::service
