/*
 * Parses client list text line by line into id and secret pairs with optional rights bits, and
 * records the number and reason of each rejected line. ReadClientListText skips blank and comment
 * lines and passes the rest to ReadLine. ReadLine splits on white space and checks the field
 * count, the secret length and, through RightsOf, the rights. Only a line that passes every check
 * yields a ClientPair.
 */
#include "base/ClientPairs.h"

#include <optional>
#include <sstream>

namespace vantorel {
namespace {

std::optional<unsigned> RightsOf(const std::string& list) {
  // getline yields no empty field after a trailing comma, so "search," would pass without this
  // check. The list is never empty because it comes from a non-empty white-space-separated field.
  if (list.back() == ',') return std::nullopt;
  unsigned rights = 0;
  std::istringstream names(list);
  for (std::string name; std::getline(names, name, ',');) {
    if (name == "search") rights |= kRightSearch;
    else if (name == "register") rights |= kRightRegister;
    else if (name == "manage") rights |= kRightManage;
    else return std::nullopt;
  }
  if (!rights) return std::nullopt;
  return rights;
}

// Why the line gives no pair, or nothing when `pair` holds it.
std::optional<std::string> ReadLine(const std::string& line, ClientPair& pair) {
  std::istringstream text(line);
  std::vector<std::string> fields;
  for (std::string field; text >> field;) fields.push_back(field);
  if (fields.size() < 2 || fields.size() > 3) return "ignored: not \"ID SECRET\" or \"ID SECRET RIGHTS\"";
  if (fields[1].size() < kMinClientSecretLength)
    return "refused: the secret is shorter than " + std::to_string(kMinClientSecretLength) + " characters";
  if (fields.size() == 3) {
    const std::optional<unsigned> rights = RightsOf(fields[2]);
    if (!rights) return "refused: the rights are not a comma-separated list of search, register and manage";
    // Without a third field the pair keeps its default of kAllRights.
    pair.rights = *rights;
  }
  pair.id = fields[0];
  pair.secret = fields[1];
  return std::nullopt;
}

bool IsBlankOrComment(const std::string& line) {
  // '\r' counts as blank, so an empty line with a CRLF ending is skipped instead of reported.
  const std::size_t start = line.find_first_not_of(" \t\r");
  return start == std::string::npos || line[start] == '#';
}

}  // namespace

ClientListText ReadClientListText(std::string_view listText) {
  ClientListText list;
  std::istringstream lines{std::string(listText)};
  // Blank and comment lines are counted too, so the reported numbers match the file's lines.
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (IsBlankOrComment(line)) continue;
    ClientPair pair;
    if (const auto problem = ReadLine(line, pair))
      list.skipped.push_back("line " + std::to_string(number) + " " + *problem);
    else
      list.pairs.push_back(std::move(pair));
  }
  return list;
}

std::vector<ClientPair> ParseClientPairs(std::string_view listText) { return ReadClientListText(listText).pairs; }

}  // namespace vantorel
