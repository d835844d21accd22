/*
 * Reads an option's value given as "--name=value" or "--name value".
 */
#include "console/CommandLineOptions.h"

namespace vantorel {

std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name) {
  const std::string& argument = arguments[i];
  if (argument.starts_with(name + "=")) return argument.substr(name.size() + 1);
  // A bare name as the last argument gives nothing and leaves i unchanged.
  if (argument != name || i + 1 >= arguments.size()) return std::nullopt;
  return arguments[++i];
}

}  // namespace vantorel
