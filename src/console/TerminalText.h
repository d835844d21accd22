#pragma once
// Text from others made safe to print on a terminal.
#include <string>
#include <string_view>

namespace vantorel {

// `text` as it may go to a terminal: file names, ids and messages come from
// others, and a control character in them would move the cursor, change
// colours or worse. Control characters (C0, DEL and C1) become \xHH (\u00HH
// for C1 in UTF-8); so does every byte of 128 or more in text that is not
// UTF-8, where a terminal could take it for C1.
std::string TerminalText(std::string_view text);

}  // namespace vantorel
