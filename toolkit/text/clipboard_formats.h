// The clipboard's texts of a copy as the Windows clipboard wants them: plain text with CR LF line
// ends, and "HTML Format", an HTML fragment in UTF-8 behind a header of byte offsets. Standard
// library only, so that the offsets are tested on every platform.
#pragma once

#include <string>

namespace tintwell {

// Windows-1252 bytes with LF line ends as UTF-16 with CR LF.
std::u16string ClipboardPlainText(const std::string& bytes);

// UTF-8 with LF line ends as UTF-16 with CR LF; a byte that starts no UTF-8 character becomes
// U+FFFD.
std::u16string ClipboardUtf8Text(const std::string& utf8);

// html (Windows-1252 bytes, the program's HTML from "<body" on, or any fragment) as "HTML Format":
// "Version:0.9", then StartHTML, EndHTML, StartFragment and EndFragment as ten-digit byte offsets
// into the whole text, then an HTML document in UTF-8 whose fragment (between the comments
// <!--StartFragment--> and <!--EndFragment-->) is what follows html's own <body ...> tag.
std::string ClipboardHtmlFormat(const std::string& html);

}  // namespace tintwell
