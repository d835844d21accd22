// Fits the distance-to-score mapping of the recognizer on real photos of
// known people, and measures what it gives.
//
//   calibrate_scores PAIRS_FOLDER [SAMPLES_FOLDER]
//
// PAIRS_FOLDER holds photos and tables of labelled pairs (file_x, file_y,
// and a Yes/No decision column). The program describes every photo, reports
// each table's same-person and different-person distances, and gathers every
// pair of faces that are certainly of different people: photos of people no
// table links, and the faces within one group photo. From those it fits the
// lower tail of the different-person distances with a normal distribution
// and proposes the distance that scores 80. It prints what the tables give
// with the recognizer's current mapping.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "base/FileReading.h"
#include "service/recognition/NeuralFaceRecognizer.h"
#include "tests/support/LabelledPairs.h"

namespace vantorel::service {
namespace {

namespace fs = std::filesystem;
using test::LabelledPair;
using Table = test::PairTable;

constexpr double kMatchScore = 80;
// The tail fit uses this share of the different-person distances, the smallest.
constexpr double kTailShare = 0.10;
// False accepts per pair of different people the mapping aims for at score 80,
// and the most it may give.
constexpr double kTargetFalseAccepts = 1e-4;
constexpr double kMostFalseAccepts = 1e-3;

// A face and the person it shows: people are numbered, and two faces with
// different numbers are certainly different people.
struct Face {
  std::string name;
  int person = -1;
  Descriptor descriptor;
  int folder = 0;      // photos of one folder may show the same people
  int photo = -1;      // the unlabelled photo the face was cut from, or -1
};

// Only faces of one photo, faces of people the tables keep apart, and faces
// from folders of unrelated origin are counted as different people.
bool CertainlyDifferent(const Face& a, const Face& b) {
  if (a.folder != b.folder) return true;
  if (a.photo < 0 && b.photo < 0) return a.person != b.person;
  return a.photo == b.photo;
}

RgbImage Crop(const RgbImage& picture, const FaceBox& box) {
  // Half the face's size on each side: the detector then sees a close-up.
  const int left = std::max(0, static_cast<int>(box.left - box.width / 2));
  const int top = std::max(0, static_cast<int>(box.top - box.height / 2));
  const int right = std::min(picture.width, static_cast<int>(box.left + box.width * 1.5));
  const int bottom = std::min(picture.height, static_cast<int>(box.top + box.height * 1.5));
  RgbImage crop{right - left, bottom - top, {}};
  for (int y = top; y < bottom; ++y) {
    const auto* row = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + left) * 3];
    crop.pixels.insert(crop.pixels.end(), row, row + crop.width * 3);
  }
  return crop;
}

// Every face the detector finds in `photo`, each a person of its own.
void AddGroupFaces(const NeuralFaceRecognizer& recognizer, const FaceDetector& detector, const fs::path& photo,
                   int folder, int& nextPerson, std::vector<Face>& faces) {
  const auto picture = DecodePicture(ReadWholeFileBytes(photo).value_or(Bytes()));
  if (!picture) return;
  static int photos = 0;
  const int photoNumber = photos++;
  int index = 0;
  for (const FaceBox& box : detector.Detect(*picture)) {
    const FaceDescription face = recognizer.DescribeImage(Crop(*picture, box), QualityControl::Low);
    if (face.status != FaceStatus::Found) continue;
    faces.push_back({photo.filename().string() + "#" + std::to_string(index++), nextPerson++, face.descriptor,
                     folder, photoNumber});
  }
}

double Quantile(std::vector<double> values, double share) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(std::ceil(share * values.size())) - 1);
  return values[at];
}

double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// The z whose lower tail holds `share` (bisection is plenty here).
double NormalQuantile(double share) {
  double low = -10, high = 10;
  for (int i = 0; i < 100; ++i) {
    const double mid = (low + high) / 2;
    (NormalCdf(mid) < share ? low : high) = mid;
  }
  return (low + high) / 2;
}

// A normal distribution fitted to the smallest kTailShare of `distances` on
// a normal probability plot: distance = mean + deviation * z.
struct TailFit {
  double mean = 0, deviation = 0;
  double Below(double distance) const { return NormalCdf((distance - mean) / deviation); }
  double DistanceBelow(double share) const { return mean + deviation * NormalQuantile(share); }
};

TailFit FitLowerTail(std::vector<double> distances) {
  std::sort(distances.begin(), distances.end());
  const std::size_t n = distances.size();
  const std::size_t tail = std::max<std::size_t>(10, static_cast<std::size_t>(n * kTailShare));
  double sz = 0, sd = 0, szz = 0, szd = 0;
  for (std::size_t i = 0; i < tail && i < n; ++i) {
    const double z = NormalQuantile((i + 0.5) / n);
    sz += z, sd += distances[i], szz += z * z, szd += z * distances[i];
  }
  const double m = static_cast<double>(std::min(tail, n));
  const double slope = (m * szd - sz * sd) / (m * szz - sz * sz);
  return {(sd - slope * sz) / m, slope};
}

// The largest distance the recognizer's mapping scores 80 or more.
double DistanceScoring80(const NeuralFaceRecognizer& recognizer) {
  double low = 0, high = 4;
  for (int i = 0; i < 60; ++i) {
    const double mid = (low + high) / 2;
    (recognizer.Score(mid) >= kMatchScore ? low : high) = mid;
  }
  return low;
}

struct TableResult {
  std::vector<double> same, different;
  std::vector<std::string> unscored;
};

TableResult Measure(const Table& table, const std::map<std::string, FaceDescription>& photos,
                    const NeuralFaceRecognizer& recognizer) {
  TableResult result;
  for (const LabelledPair& pair : table.pairs) {
    const FaceDescription& a = photos.at(pair.a);
    const FaceDescription& b = photos.at(pair.b);
    if (a.status != FaceStatus::Found || b.status != FaceStatus::Found) {
      result.unscored.push_back(pair.a + "," + pair.b);
      continue;
    }
    (pair.same ? result.same : result.different).push_back(recognizer.Distance(a.descriptor, b.descriptor));
  }
  return result;
}

// The share of pairs judged right by the best single distance threshold.
double BestThresholdAccuracy(const std::vector<double>& same, const std::vector<double>& different) {
  std::vector<double> cuts = same;
  cuts.insert(cuts.end(), different.begin(), different.end());
  double best = 0;
  for (double cut : cuts) {
    const auto right = std::count_if(same.begin(), same.end(), [&](double d) { return d <= cut; }) +
                       std::count_if(different.begin(), different.end(), [&](double d) { return d > cut; });
    best = std::max(best, static_cast<double>(right) / cuts.size());
  }
  return best;
}

// The same for the distances of other face models that the table gives.
void ReportPeers(const Table& table) {
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> peers;
  for (const LabelledPair& pair : table.pairs)
    for (const auto& [peer, distance] : pair.peerDistances)
      (pair.same ? peers[peer].first : peers[peer].second).push_back(distance);
  for (const auto& [peer, distances] : peers)
    std::printf("    %s: best-threshold accuracy %.1f%%\n", peer.c_str(),
                100 * BestThresholdAccuracy(distances.first, distances.second));
}

void Report(const Table& table, const TableResult& r, const NeuralFaceRecognizer& recognizer) {
  auto scoreAtLeast80 = [&](const std::vector<double>& distances) {
    return std::count_if(distances.begin(), distances.end(),
                         [&](double d) { return recognizer.Score(d) >= kMatchScore; });
  };
  double lowestSameScore = 100;
  for (double d : r.same) lowestSameScore = std::min(lowestSameScore, recognizer.Score(d));
  std::printf("%s: %zu pairs, %zu unscored\n", table.name.c_str(), table.pairs.size(), r.unscored.size());
  for (const std::string& pair : r.unscored) std::printf("  unscored: %s\n", pair.c_str());
  std::printf("  same person: %zu pairs, distance median %.3f, 95th percentile %.3f, largest %.3f\n", r.same.size(),
              Quantile(r.same, 0.5), Quantile(r.same, 0.95), Quantile(r.same, 1.0));
  std::printf("  different people: %zu pairs, distance smallest %.3f, median %.3f\n", r.different.size(),
              Quantile(r.different, 1.0 / r.different.size()), Quantile(r.different, 0.5));
  std::printf("  at score 80: true accepts %ld/%zu (%.1f%%), false accepts %ld/%zu; lowest same-person score %.2f\n",
              scoreAtLeast80(r.same), r.same.size(), 100.0 * scoreAtLeast80(r.same) / r.same.size(),
              scoreAtLeast80(r.different), r.different.size(), lowestSameScore);
  std::printf("  best-threshold accuracy %.1f%%\n", 100 * BestThresholdAccuracy(r.same, r.different));
  ReportPeers(table);
}

int Run(const fs::path& pairsFolder, const fs::path& samplesFolder) {
  const NeuralFaceRecognizer recognizer(VANTOREL_FACE_MODEL_DIR);
  const auto detector = FaceDetector::Load(VANTOREL_FACE_MODEL_DIR);
  if (!recognizer.Loaded() || !detector) {
    std::fprintf(stderr, "no weights in %s\n", VANTOREL_FACE_MODEL_DIR);
    return 1;
  }
  const std::vector<Table> tables = test::ReadPairTables(pairsFolder);
  const std::map<std::string, int> people = test::PeopleOfTables(tables);
  int nextPerson = static_cast<int>(people.size());
  std::map<std::string, FaceDescription> photos;
  std::vector<Face> faces;
  for (const auto& [file, person] : people) {
    const FaceDescription& description = photos[file] =
        recognizer.Describe(ReadWholeFileBytes(pairsFolder / file).value_or(Bytes()), QualityControl::Low);
    if (description.status == FaceStatus::Found) faces.push_back({file, person, description.descriptor, 0, -1});
  }
  // Photos no table names may show anybody, but their faces are different
  // people from each other.
  const std::vector<fs::path> folders = {pairsFolder, samplesFolder};
  for (std::size_t folder = 0; folder < folders.size(); ++folder) {
    if (folders[folder].empty()) continue;
    std::vector<fs::path> groupPhotos;
    for (const auto& entry : fs::directory_iterator(folders[folder]))
      if (entry.path().extension() != ".csv" && !people.count(entry.path().filename().string()))
        groupPhotos.push_back(entry.path());
    std::sort(groupPhotos.begin(), groupPhotos.end());
    for (const fs::path& photo : groupPhotos)
      AddGroupFaces(recognizer, *detector, photo, static_cast<int>(folder), nextPerson, faces);
  }

  for (const Table& table : tables) Report(table, Measure(table, photos, recognizer), recognizer);

  std::vector<double> different;
  std::vector<std::pair<double, std::string>> closest;
  auto add = [&](const Face& a, const Face& b) {
    const double d = recognizer.Distance(a.descriptor, b.descriptor);
    different.push_back(d);
    closest.push_back({d, a.name + " / " + b.name});
  };
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (std::size_t j = i + 1; j < faces.size(); ++j)
      if (CertainlyDifferent(faces[i], faces[j])) add(faces[i], faces[j]);
  std::partial_sort(closest.begin(), closest.begin() + std::min<std::size_t>(5, closest.size()), closest.end());
  const TailFit fit = FitLowerTail(different);
  std::printf("\nfaces of different people: %zu faces, %zu pairs\n", faces.size(),
              different.size());
  for (std::size_t i = 0; i < 5 && i < closest.size(); ++i)
    std::printf("  %.3f %s\n", closest[i].first, closest[i].second.c_str());
  std::printf("  lower-tail normal fit on the smallest %.0f%%: mean %.4f, deviation %.4f\n", 100 * kTailShare,
              fit.mean, fit.deviation);
  const auto acceptedAt = [&](double limit) {
    return std::count_if(different.begin(), different.end(), [&](double d) { return d <= limit; });
  };

  // The mapping's knots: a typical photo of the same person scores 90, the
  // distance where the fit expects kTargetFalseAccepts scores 80, a typical
  // stranger 20, and the score reaches 0 on the same slope.
  std::vector<double> same;
  double needed = 0;
  for (const Table& table : tables) {
    const TableResult result = Measure(table, photos, recognizer);
    same.insert(same.end(), result.same.begin(), result.same.end());
    needed = std::max(needed, Quantile(result.same, 0.95));
  }
  const double typicalSame = Quantile(same, 0.5);
  const double match = fit.DistanceBelow(kTargetFalseAccepts);
  const double typicalStranger = Quantile(different, 0.5);
  const double zero = match + (typicalStranger - match) * 80 / 60;
  std::printf("  distance needed for 95%% of same-person pairs in every table: %.4f\n", needed);
  std::printf("  distance where the fit expects 1 in 10,000 false accepts: %.4f; 1 in 1,000: %.4f\n", match,
              fit.DistanceBelow(kMostFalseAccepts));
  std::printf("  fitted knots (distance, score): {0, 100}, {%.3f, 90}, {%.3f, 80}, {%.3f, 20}, {%.3f, 0}\n",
              typicalSame, match, typicalStranger, zero);
  const double current = DistanceScoring80(recognizer);
  std::printf("  current mapping: score 80 at distance %.4f; %ld of %zu pairs reach it, the fit expects %.2g\n",
              current, acceptedAt(current), different.size(), fit.Below(current));
  return 0;
}

}  // namespace
}  // namespace vantorel::service

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PAIRS_FOLDER [SAMPLES_FOLDER]\n", argv[0]);
    return 2;
  }
  return vantorel::service::Run(argv[1], argc > 2 ? argv[2] : "");
}
