#pragma once
// The progress line of an import on a terminal: a bar, the count, the rate
// and the time left.
#include <string>

namespace vantorel {

// e.g. "[#########---------------------]  37/200  4.1 pictures/s  0:39 left";
// rate and time left show as "--" until a picture is done.
std::string ProgressLine(int done, int total, double elapsedSeconds, int barWidth = 30);

// "M:SS", or "H:MM:SS" from an hour on; seconds are rounded up.
std::string DurationText(double seconds);

}  // namespace vantorel
