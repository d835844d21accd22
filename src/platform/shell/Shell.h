#pragma once
// User and shell services of the desktop: the desktop folder, the system
// up-time, and the file functions the picture pickers use. Paths are the
// file system's own bytes, not Text.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/Text.h"

namespace vantorel::shell {

// The user's desktop folder as the XDG user directories name it
// (`$HOME/Desktop` when none is set), not created; nothing when no home
// folder is known.
std::optional<std::string> DesktopFolder();

// Milliseconds since an arbitrary fixed point (boot), on a clock that never
// jumps, truncated to 32 bits: it wraps after about 49.7 days.
std::uint32_t TickCount();

// The size in bytes, or -1 when there is no such regular file.
std::int64_t FileSize(const std::filesystem::path& path);

// Files this large or larger are never read whole.
inline constexpr std::int64_t kMaxWholeFileBytes = std::int64_t{1} << 31;

// The whole content; empty when the file cannot be read or is 2 GiB or more.
Bytes ReadWholeFile(const std::filesystem::path& path);

// The systemd user unit of an installed local face service.
inline constexpr char kServiceUnit[] = "vantorel-service.service";

// When this program is installed with the service's user unit beside it
// (<prefix>/lib/systemd/user), asks the user's service manager to start the
// service and waits for its answer; without a service manager, starts the
// installed service itself on 127.0.0.1:8443 unless something listens there.
// True once the service runs. False at once for a program run from its build folder.
bool StartInstalledService();

}  // namespace vantorel::shell
