// The text a message box shows of any text: a box lays out all of its text before it shows, and a
// text of megabytes would stall it. Standard library only.
#pragma once

#include <string>
#include <string_view>

namespace tintwell {

// At most 40 lines and 4096 bytes of text; what is left out is marked by an ellipsis (0x85 in
// Windows-1252), on a line of its own when whole lines were left out.
std::string BoundedMessageText(std::string_view text);

}  // namespace tintwell
