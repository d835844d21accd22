// Cuts the faces of a folder of photos out for measuring descriptor nets
// side by side, in several versions of each photo, as users' pictures come:
//
//   face_chips OUT_FOLDER PHOTO_FOLDER...
//
// Versions: the photo as it is ("photo"), mirrored ("mirror"), a tight grey
// square of 0.8 and 0.7 of the face box's side scaled to 150 px ("grey80",
// "grey70"), and the photo scaled so the face is 80 px wide ("small80").
// Each version is searched for faces afresh (up to ten: group photos give
// strangers to compare with). For every face found it writes into
// OUT_FOLDER/VERSION/:
//   NAME#I.arc112.rgb  the face aligned by five landmarks to 112 x 112 px,
//                      as nets trained on such crops expect (RGB bytes)
//   NAME#I.loose224.rgb the same alignment at 224 px with more margin
//   NAME#I.current.f32 the recognizer's descriptor of the face (floats)
//   NAME#I.current.flip.f32, NAME#I.current.shift0..3.f32
//                      the descriptor of its chip mirrored, and moved 3 px
// and one line "FOLDER<TAB>NAME<TAB>I" per face to OUT_FOLDER/VERSION/faces.tsv.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/FileReading.h"
#include "service/recognition/FaceAligner.h"
#include "service/recognition/NeuralFaceRecognizer.h"
#include "tests/service/recognition/PictureVersions.h"

namespace vantorel::service {
namespace {

namespace fs = std::filesystem;

constexpr int kArcSize = 112;
// Where the eyes, the nose tip and the mouth's corners sit in a 112 px crop
// of the kind the angular-margin nets were trained on.
constexpr std::array<Point, 5> kArcPoints = {
    Point{38.2946, 51.6963}, Point{73.5318, 51.5014}, Point{56.0252, 71.7366},
    Point{41.5493, 92.3655}, Point{70.7299, 92.2041}};

// The five points at 224 px, the face at 0.85 of the 112 px crop's scale.
std::array<Point, 5> LoosePoints() {
  std::array<Point, 5> points = kArcPoints;
  for (Point& p : points) p = {p.x * 2 * 0.85 + 224 * 0.075, p.y * 2 * 0.85 + 224 * 0.075};
  return points;
}

Point Mean(const Landmarks& landmarks, int first, int last) {
  Point sum;
  for (int i = first; i <= last; ++i) sum = {sum.x + landmarks[i].x, sum.y + landmarks[i].y};
  const double n = last - first + 1;
  return {sum.x / n, sum.y / n};
}

std::array<Point, 5> FivePoints(const Landmarks& landmarks) {
  return {Mean(landmarks, 36, 41), Mean(landmarks, 42, 47), landmarks[30], landmarks[48], landmarks[54]};
}

void WriteBytes(const fs::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct Version {
  std::string name;
  RgbImage picture;
};

std::vector<Version> VersionsOf(const NeuralFaceRecognizer& recognizer, const RgbImage& picture) {
  std::vector<Version> versions{{"photo", picture}, {"mirror", test::Mirrored(picture)}};
  const FacesReading faces = recognizer.ReadImageFaces(picture, 1, {});
  if (faces.faces.empty()) return versions;
  const FaceLocation& face = faces.faces.front().location;
  versions.push_back({"grey80", test::Greyed(test::CutAround(picture, face, 0.8, 150))});
  versions.push_back({"grey70", test::Greyed(test::CutAround(picture, face, 0.7, 150))});
  versions.push_back({"small80", test::Reduced(picture, 80 / face.width)});
  return versions;
}

void WriteDescriptor(const fs::path& path, const std::vector<float>& descriptor) {
  WriteBytes(path, descriptor.data(), descriptor.size() * sizeof(float));
}

// The service's descriptor of the chip mirrored, and of the chip moved by a
// few pixels each way: what describing a face several times would average.
void WriteAugmented(const DescriptorNet& net, const RgbImage& chip, const fs::path& stem) {
  WriteDescriptor(stem.string() + ".current.flip.f32", net.Describe(test::Mirrored(chip)));
  constexpr double kShifts[][2] = {{-3, 0}, {3, 0}, {0, -3}, {0, 3}};
  for (int i = 0; i < 4; ++i) {
    AffineMap shift;
    shift.x0 = kShifts[i][0];
    shift.y0 = kShifts[i][1];
    WriteDescriptor(stem.string() + ".current.shift" + std::to_string(i) + ".f32",
                    net.Describe(Sample(chip, shift, chip.width, chip.height)));
  }
}

void WriteFaces(const NeuralFaceRecognizer& recognizer, const DescriptorNet& net, const Version& version,
                const std::string& folder, const std::string& name, const fs::path& out) {
  constexpr int kMostFaces = 10;
  const fs::path dir = out / version.name;
  fs::create_directories(dir);
  const FacesReading read = recognizer.ReadImageFaces(version.picture, kMostFaces, {});
  const FacesDescription described = recognizer.DescribeImageFaces(version.picture, QualityControl::None, kMostFaces);
  std::ofstream list(dir / "faces.tsv", std::ios::app);
  const std::size_t count = std::min(read.faces.size(), described.faces.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::string stem = name + "#" + std::to_string(i);
    const auto points = FivePoints(read.faces[i].landmarks);
    const RgbImage chip = Sample(version.picture, ChipToPicture(kArcPoints, points), kArcSize, kArcSize);
    WriteBytes(dir / (stem + ".arc112.rgb"), chip.pixels.data(), chip.pixels.size());
    const RgbImage loose = Sample(version.picture, ChipToPicture(LoosePoints(), points), 224, 224);
    WriteBytes(dir / (stem + ".loose224.rgb"), loose.pixels.data(), loose.pixels.size());
    WriteDescriptor(dir / (stem + ".current.f32"), described.faces[i].descriptor);
    WriteAugmented(net, described.faces[i].face, dir / stem);
    list << folder << '\t' << name << '\t' << i << '\n';
  }
}

}  // namespace
}  // namespace vantorel::service

int main(int argc, char** argv) {
  using namespace vantorel::service;
  if (argc < 3) {
    std::fprintf(stderr, "usage: face_chips OUT_FOLDER PHOTO_FOLDER...\n");
    return 2;
  }
  const NeuralFaceRecognizer recognizer(VANTOREL_FACE_MODEL_DIR);
  const auto net = DescriptorNet::Load(VANTOREL_FACE_MODEL_DIR);
  if (!recognizer.Loaded() || !net) return 1;
  const fs::path out = argv[1];
  for (int f = 2; f < argc; ++f) {
    std::vector<fs::path> photos;
    for (const auto& entry : fs::directory_iterator(argv[f]))
      if (entry.is_regular_file() && entry.path().extension() != ".csv" && entry.path().extension() != ".md")
        photos.push_back(entry.path());
    std::sort(photos.begin(), photos.end());
    for (const fs::path& photo : photos) {
      const auto picture = vantorel::DecodePicture(vantorel::ReadWholeFileBytes(photo).value_or(vantorel::Bytes()));
      if (!picture) continue;
      for (const Version& version : VersionsOf(recognizer, *picture))
        WriteFaces(recognizer, *net, version, fs::path(argv[f]).filename().string(), photo.filename().string(), out);
      std::fprintf(stderr, ".");
    }
  }
  std::fprintf(stderr, "\n");
  return 0;
}
