/*
 * Formats an import's terminal progress line: ProgressLine draws the bar and count, derives the
 * rate from done over elapsed seconds, and has DurationText render the remaining pictures divided
 * by that rate.
 */
#include "import/ImportProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantorel {

std::string DurationText(double seconds) {
  const long total = static_cast<long>(std::ceil(std::max(seconds, 0.0)));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

std::string ProgressLine(int done, int total, double elapsedSeconds, int barWidth) {
  // Widening to long long keeps barWidth times done from overflowing; e.g. 30*37/200 truncates to
  // 5 filled. With total 0 the bar is full.
  const int filled = total > 0 ? static_cast<int>(static_cast<long long>(barWidth) * done / total) : barWidth;
  std::string line = "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "]";
  char count[64];
  std::snprintf(count, sizeof count, "  %d/%d", done, total);
  line += count;
  if (done <= 0 || elapsedSeconds <= 0) return line + "  -- pictures/s  -- left";
  const double rate = done / elapsedSeconds;
  char speed[64];
  std::snprintf(speed, sizeof speed, "  %.1f pictures/s  ", rate);
  return line + speed + DurationText((total - done) / rate) + " left";
}

}  // namespace vantorel
