// The Edit menu's commands: copying with the colours (the formats the view puts on the
// clipboard beside the plain text), selecting all, finding and going to a line.
#pragma once

#include <cstddef>
#include <string>

namespace tintwell {

// The view's text from start to end as the program's own outputs of those source bytes: html a
// fragment of the HTML page, rtf the RTF text for other programs, in the current colours and
// font. Both stay empty without a document (or when the text is too large to copy so). The view
// calls it when it copies.
void CopyFormatsOfView(std::size_t start, std::size_t end, std::string& html, std::string& rtf);

// kCopyBbcodeCommand: the selection (all of the text when nothing is selected) as BBCode for
// forums, as plain text on the clipboard. Nothing without a document.
void CopyBbcodeCommand();

// kGoToLineCommand: the line number dialog, then the caret to that line.
void GoToLineCommand();

// Runs the Edit menu's command of that number (Copy, Copy as BBCode, Select All, Find, Find Next,
// Find Previous, Go to Line); false for a number that is none of them.
bool RunEditCommand(int number);

}  // namespace tintwell
