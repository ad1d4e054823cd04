// The View menu's commands (the zoom, line numbers, word wrap, following the end, the encoding),
// rendering the current document into the view (its RTF streamed in as it is written, and the
// refresh, which every command that changes what it shows calls), and the status bar below the
// view.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/toolkit.h"

namespace tintwell {

// Streams the current document into the view, in its encoding, as its RTF text is written; the
// view's error value (0 for none, 1 when the text could not be written or held).
std::uint32_t RenderRtf();

// Applies background and font to the view, classifies and renders the current document; a
// document shown again (another scheme, the assembler option) keeps the place the user scrolled
// to, a new one starts at the top. 0 when there is no document, else RenderRtf's result.
std::uint32_t RefreshView();
// The same with the text put at place, for a new version of the file shown.
std::uint32_t RefreshViewAt(const ViewPlace& place);
// The refresh after the assembler option changed: the style bytes cleared before classifying
// again, so that bytes no longer painted do not keep their old class and the view shows what a
// fresh load would.
std::uint32_t RefreshViewAfresh();

// The options of the View menu (line numbers, word wrap, follow end; the encoding of the current
// file) put on the view and on their check marks, as a new menu or a new view needs them.
void ApplyViewOptions();
// The check marks of the encoding items: the current file's choice.
void ShowEncodingMarks();

// The status bar's texts: the note (empty for none), where the caret stands, the selection's
// length, the encoding and the assembler option.
void ShowStatus();
// A note in the status bar's first part about the file shown (empty clears it), until another
// one or a file opened anew.
void SetStatusNote(const std::string& note);

// Runs the View menu's command of that number (Zoom In, Zoom Out, Normal Size, Line Numbers,
// Word Wrap, Follow End, the encodings); false for a number that is none of them.
bool RunViewCommand(int number);

}  // namespace tintwell
