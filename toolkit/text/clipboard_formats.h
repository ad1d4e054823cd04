// The clipboard's texts of a copy as the Windows clipboard wants them: plain text with CR LF line
// ends, and "HTML Format", an HTML fragment in UTF-8 behind a header of byte offsets. Standard
// library only, so that the offsets are tested on every platform.
#pragma once

#include <string>
#include <string_view>

namespace tintwell {

// A view's bytes (Windows-1252, or UTF-8) with LF line ends as UTF-16 with CR LF.
std::u16string ClipboardPlainText(std::string_view bytes, bool utf8 = false);

// UTF-8 with LF line ends as UTF-16 with CR LF; a byte that starts no UTF-8 character becomes
// U+FFFD.
std::u16string ClipboardUtf8Text(const std::string& utf8);

// html (bytes as the view's text has them, the program's HTML from "<body" on, or any fragment)
// as "HTML Format":
// "Version:0.9", then StartHTML, EndHTML, StartFragment and EndFragment as ten-digit byte offsets
// into the whole text, then an HTML document in UTF-8 whose fragment (between the comments
// <!--StartFragment--> and <!--EndFragment-->) is what follows html's own <body ...> tag.
std::string ClipboardHtmlFormat(const std::string& html, bool utf8 = false);

}  // namespace tintwell
