#pragma once
// Files written whole or not at all: the content goes to a file beside the
// target, is synced, and only then takes the target's name, so that a crash
// never leaves half a key or half a list behind.
#include <sys/types.h>

#include <string>

namespace vantorel {

enum class ExistingFile { Replace, Keep };

// Writes `content` to `path` with permissions `mode`. With Keep, a file
// already at `path` stays as it is (and counts as success). False, with the
// reason in `error`, when it cannot be written.
bool WriteFileWhole(const std::string& path, const std::string& content, mode_t mode, ExistingFile existing,
                    std::string& error);

}  // namespace vantorel
