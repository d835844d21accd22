/*
 * Reads CSV tables of photo pairs from a folder and groups the photos they name into people. Each
 * table's header locates the decision column. Each row becomes a pair that keeps its numeric extra
 * columns, and the tables are sorted by file name. The grouping runs a union-find over file names,
 * joining the photos of same-person pairs, and numbers each group.
 */
#include "tests/support/LabelledPairs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vantorel::test {
namespace {

std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  // Trailing CR and LF are cut first. An empty field after a final comma is not returned, and
  // quotes stay as plain text.
  std::stringstream stream(line.substr(0, line.find_last_not_of("\r\n") + 1));
  for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
  return fields;
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

PairTable ReadTable(const std::filesystem::path& path) {
  PairTable table{path.filename().string(), {}};
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  const auto header = SplitCsvLine(line);
  // The match ignores case. Without such a column this is header.size(), so rows no longer than
  // the header are skipped.
  const std::size_t decision =
      std::find_if(header.begin(), header.end(), [](const std::string& c) { return Lowered(c) == "decision"; }) -
      header.begin();
  const auto fileName = [](const std::string& entry) { return std::filesystem::path(entry).filename().string(); };
  while (std::getline(file, line)) {
    const auto fields = SplitCsvLine(line);
    if (fields.size() <= std::max<std::size_t>(decision, 1)) continue;
    // With header file_x,file_y,Decision,m and row a/1.jpg,b/2.jpg,Yes,0.4, the pair is 1.jpg and
    // 2.jpg, same person, with m at 0.4.
    LabelledPair pair{fileName(fields[0]), fileName(fields[1]), Lowered(fields[decision]) == "yes", {}};
    for (std::size_t column = 2; column < fields.size() && column < header.size(); ++column) {
      char* end = nullptr;
      const double value = std::strtod(fields[column].c_str(), &end);
      // Only fields that parse whole as numbers are kept, and the decision column is left out.
      if (column != decision && !fields[column].empty() && *end == '\0') pair.peerDistances[header[column]] = value;
    }
    table.pairs.push_back(std::move(pair));
  }
  return table;
}

}  // namespace

std::vector<PairTable> ReadPairTables(const std::filesystem::path& folder) {
  std::vector<PairTable> tables;
  std::error_code error;
  // A folder that cannot be read gives no tables.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".csv") tables.push_back(ReadTable(entry.path()));
  std::sort(tables.begin(), tables.end(), [](const PairTable& a, const PairTable& b) { return a.name < b.name; });
  return tables;
}

std::map<std::string, int> PeopleOfTables(const std::vector<PairTable>& tables, int firstPerson) {
  std::map<std::string, std::string> parent;
  const auto root = [&](std::string file) {
    while (parent[file] != file) file = parent[file];
    return file;
  };
  for (const PairTable& table : tables)
    for (const LabelledPair& pair : table.pairs) {
      parent.try_emplace(pair.a, pair.a);
      parent.try_emplace(pair.b, pair.b);
    }
  for (const PairTable& table : tables)
    for (const LabelledPair& pair : table.pairs)
      if (pair.same) parent[root(pair.a)] = root(pair.b);
  std::map<std::string, int> numberOfRoot, people;
  for (const auto& entry : parent) {
    // Files come in name order, so groups are numbered by their first file name. For pairs x=y,
    // y=z and w≠x, w gets 0 and x, y and z get 1.
    const auto [number, isNew] = numberOfRoot.try_emplace(root(entry.first), firstPerson);
    if (isNew) ++firstPerson;
    people[entry.first] = number->second;
  }
  return people;
}

}  // namespace vantorel::test
