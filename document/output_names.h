// The names proposed for the outputs of a source file (pages, RTF texts, PDF files), and the
// name a page gives its source.
#pragma once

#include <string>
#include <string_view>

namespace tintwell {

// The name proposed for an output of currentFile: its extension (after the last "." of the file
// part; none without one) replaced by extension, the "." kept: "demo.zt" gives "demo.pdf".
std::string ProposeOutputName(const std::string& currentFile, std::string_view extension);

// currentFile with its extension (after the last "." of the file part) replaced by "html".
std::string ProposeHtmlName(const std::string& currentFile);

// The title of the page of the source at path, which names it by its file name ("demo.zt"), so
// that Save as HTML and the command line write the same page; empty for an empty path.
std::string PageTitleOf(const std::string& path);

}  // namespace tintwell
