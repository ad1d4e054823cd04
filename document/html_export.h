// The HTML page of a classified document, and its proposed file name.
#pragma once

#include <cstdint>
#include <string>

#include "core/source_document.h"
#include "core/style_classes.h"

namespace tintwell {

// Six upper-case hex digits, red first, no number sign: 0x00DFFFFF gives "FFFFDF".
std::string FormatHtmlColour(std::uint32_t colour);

// The page, byte for byte, with "<", ">" and "&" of the source written as entities.
std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme);

// Writes the page to path; true only when every byte reached the disk and the file was closed.
bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme);

// currentFile with its extension (after the last "." of the file part) replaced by "html".
std::string ProposeHtmlName(const std::string& currentFile);

}  // namespace tintwell
