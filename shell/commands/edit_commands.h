// The Edit menu's commands: copying with the colours (the formats the view puts on the
// clipboard beside the plain text), selecting all, finding and going to a line.
#pragma once

#include <cstddef>
#include <string>

#include "toolkit/toolkit.h"

namespace tintwell {

// The copy of the view's text from start to end: its maker gives the program's own outputs of
// those source bytes when a program asks for them, HTML a fragment of the page and RTF the text
// for other programs, in the document's encoding and the colours and font of the moment of the
// copy, whatever is loaded or changed after it. It gives empty texts without a document (or when
// the text is too large to make so). The view calls it when it copies.
CopyFormatMaker CopyOfView(std::size_t start, std::size_t end);

// The same formats made at once, for the view's older copy.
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
