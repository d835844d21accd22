#pragma once
// Tables of photo pairs labelled "same person" or not (file_x, file_y and a
// Yes/No decision column, CSV), as the shared face photos come with.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vantorel::test {

struct LabelledPair {
  std::string a, b;  // file names in the tables' folder
  bool same = false;
  // Other columns that hold numbers, by header: distances other face models
  // give for the pair.
  std::map<std::string, double> peerDistances;
};

struct PairTable {
  std::string name;  // the table's file name
  std::vector<LabelledPair> pairs;
};

// Every *.csv table in `folder`, by name. Entries that name a file under a
// folder prefix are taken as the file's name.
std::vector<PairTable> ReadPairTables(const std::filesystem::path& folder);

// A number for each photo the tables name: photos joined by a same-person
// pair share it. Numbers start at `firstPerson`.
std::map<std::string, int> PeopleOfTables(const std::vector<PairTable>& tables, int firstPerson = 0);

}  // namespace vantorel::test
