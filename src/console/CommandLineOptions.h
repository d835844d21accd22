#pragma once
// Reading the options of the command-line programs.
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// What a program's command line asks for.
template <typename Options>
struct ParsedCommandLine {
  std::optional<Options> options;  // nothing on an error or when help was asked for
  std::string error;               // what is wrong; empty for help
};

// The value of option `name` at arguments[i], given as "--name value" or
// "--name=value", advancing `i` past what it used; nothing when arguments[i]
// is not that option or its value is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name);

}  // namespace vantorel
