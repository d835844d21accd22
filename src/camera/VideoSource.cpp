/*
 * Classifies typed text as a video source: blanks are trimmed, a case-insensitive rtsp, http or
 * https scheme makes a network stream, a /dev/video prefix makes a camera, and anything else is a
 * file path.
 */
#include "camera/VideoSource.h"

#include <array>
#include <cctype>

namespace vantorel {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // The last non-blank is searched in the whole text, so "  a b " keeps "a b".
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only the text side is lowered, so each prefix must be written in lower case.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool IsNetworkAddress(std::string_view text) {
  constexpr std::array<std::string_view, 3> kSchemes = {"rtsp://", "http://", "https://"};
  for (std::string_view scheme : kSchemes)
    if (StartsWithNoCase(text, scheme)) return true;
  return false;
}

}  // namespace

std::optional<VideoSource> SourceFromText(std::string_view text) {
  const std::string_view location = Trimmed(text);
  if (location.empty()) return std::nullopt;
  VideoSource source{VideoSource::Kind::File, std::string(location), std::string(location)};
  // Unlike the schemes, the /dev/video test below is case-sensitive.
  if (IsNetworkAddress(location))
    source.kind = VideoSource::Kind::Network;
  else if (location.starts_with("/dev/video"))
    source.kind = VideoSource::Kind::Device;
  return source;
}

}  // namespace vantorel
