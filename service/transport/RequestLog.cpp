/*
 * Formats request lines and note lines and hands each whole line to the sink. Write measures
 * elapsed time on the steady clock from the request's start but stamps the line with the wall
 * clock in UTC. Both line kinds pass every caller-supplied field through Printable, so no field
 * can add spaces, line breaks or raw bytes to the log.
 */
#include "service/transport/RequestLog.h"

#include <unistd.h>

#include "base/UtcTime.h"

namespace vantorel::service {
namespace {

// Applies to every field Printable handles, the text of a note included.
constexpr std::size_t kMaxLoggedPath = 200;

// Control characters and bytes outside ASCII could forge or garble lines;
// spaces would make fields ambiguous unless `keepSpaces`.
std::string Printable(std::string_view text, bool keepSpaces = false) {
  std::string out;
  for (char c : text.substr(0, kMaxLoggedPath))
    out += ((c > 0x20 || (keepSpaces && c == ' ')) && c < 0x7F) ? c : '?';
  // An empty field becomes "-", so every line keeps the same number of space-separated fields.
  return out.empty() ? "-" : out;
}

std::string TimeStamp(std::chrono::system_clock::time_point when) {
  return UtcText(std::chrono::system_clock::to_time_t(when), "%Y-%m-%dT%H:%M:%SZ");
}

}  // namespace

LogSink StandardErrorSink() {
  return [](std::string_view line) {
    std::string whole(line);
    whole += '\n';
    // The newline is appended first, so each line and its terminator go out in a single write
    // call; a short or failed write is ignored.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, whole.data(), whole.size());
  };
}

void RequestLog::Write(std::string_view method, std::string_view path, int status, std::string_view outcome,
                       std::chrono::steady_clock::time_point start) {
  const long long milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  sink_(FormatLine(std::chrono::system_clock::now(), method, path, status, outcome.empty() ? "-" : outcome,
                   milliseconds));
}

void RequestLog::Note(std::string_view method, std::string_view path, std::string_view text) {
  sink_(TimeStamp(std::chrono::system_clock::now()) + ' ' + Printable(method) + ' ' + Printable(path) + ' ' +
        Printable(text, true));
}

std::string RequestLog::FormatLine(std::chrono::system_clock::time_point when, std::string_view method,
                                   std::string_view path, int status, std::string_view outcome,
                                   long long milliseconds) {
  return TimeStamp(when) + ' ' + Printable(method) + ' ' + Printable(path) + ' ' + std::to_string(status) +
         " error_code=" + Printable(outcome) + ' ' + std::to_string(milliseconds) + "ms";
}

}  // namespace vantorel::service
