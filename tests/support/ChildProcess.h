#pragma once
// A program of the build run as a process of its own, its output in files.
#include <sys/types.h>

#include <string>
#include <vector>

namespace vantorel::test {

// Starts arguments[0] with `arguments`, standard output to `output` and
// standard error to `errors`; -1 when it could not be started.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& output, const std::string& errors);

// Waits for the program to end: its exit code, or -1 when a signal ended it.
int WaitForExit(pid_t pid);

}  // namespace vantorel::test
