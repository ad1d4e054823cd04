// What copying from the view puts on the clipboard beside the plain text.
#pragma once

#include <cstddef>
#include <string>

namespace tintwell {

// The view's text from start to end as the program's own outputs of those source bytes: html a
// fragment of the HTML page, rtf the RTF text for other programs, in the current colours and
// font. Both stay empty without a document (or when the text is too large to copy so).
void CopyFormatsOfView(std::size_t start, std::size_t end, std::string& html, std::string& rtf);

}  // namespace tintwell
