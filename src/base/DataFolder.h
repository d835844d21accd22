#pragma once
// Where the local face service keeps its data (certificates, face library,
// log), which the window reads its CA from. The service, the window and the
// scripts (through `vantorel-service --print-data-dir`) all ask this one rule.
#include <string>
#include <string_view>

namespace vantorel {

// $XDG_DATA_HOME/vantorel, or $HOME/.local/share/vantorel when XDG_DATA_HOME
// is unset, empty or relative (the XDG rules say to ignore a relative one);
// empty when HOME is needed and empty too.
std::string DataFolder(std::string_view home, std::string_view xdgDataHome);

// The same from this process's environment.
std::string DataFolderOfThisUser();

// The file in the data folder listing the clients the local service accepts,
// one "ID SECRET" per line; the window on the same machine sends the first.
inline constexpr const char* kClientListFileName = "clients";

}  // namespace vantorel
