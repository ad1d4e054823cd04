// Texts as boxes and menus show them: a message box's bounded text (a box lays out all of its
// text before it shows, and a text of megabytes would stall it), a file name in a menu. Standard
// library only.
#pragma once

#include <string>
#include <string_view>

namespace tintwell {

// At most 40 lines and 4096 bytes of text; what is left out is marked by an ellipsis (0x85 in
// Windows-1252), on a line of its own when whole lines were left out.
std::string BoundedMessageText(std::string_view text);

// A file name as a menu item shows it: a tab, which menus take as the start of the shortcut's
// column, as an arrow (U+2192), every other control character as a blank.
std::u16string MenuFileName(std::u16string name);

}  // namespace tintwell
