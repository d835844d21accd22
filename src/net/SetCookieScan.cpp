#include "net/SetCookieScan.h"

#include "base/TextOps.h"

namespace vantorel {

namespace {
const Text kSetCookie = "Set-Cookie:";
}

int CookieValueEnd(const Text& headers, int start) {
  // A value that ran on into the next line would carry a CR LF into the jar
  // and from there a server's header into every later request. None of these
  // bytes can be the second byte of a two-byte character.
  const auto end = headers.find_first_of(";\r\n", static_cast<std::size_t>(start - 1));
  return end == Text::npos ? static_cast<int>(headers.size()) + 1 : static_cast<int>(end) + 1;
}

std::vector<Text> ScanSetCookiePairs(const Text& headers, LaterSetCookies later) {
  const Case laterCase = later == LaterSetCookies::IgnoreCase ? Case::Ignore : Case::Sensitive;
  std::vector<Text> pairs;
  int entry = Find(headers, kSetCookie, 1, Case::Ignore);
  while (entry != -1) {
    const int pairStart = entry + static_cast<int>(kSetCookie.size());
    const int end = CookieValueEnd(headers, pairStart);
    const bool endsInSemicolon = end <= static_cast<int>(headers.size()) && headers[end - 1] == ';';
    Text pair = TrimLeft(Mid(headers, pairStart, end - pairStart + (endsInSemicolon ? 1 : 0)));
    if (endsInSemicolon) {
      pairs.push_back(std::move(pair));
    } else if (!pair.empty()) {
      pairs.push_back(pair + ";");
    }
    entry = Find(headers, kSetCookie, end + 1, laterCase);
  }
  return pairs;
}

}  // namespace vantorel
