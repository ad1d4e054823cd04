// Reading an RTF text back through the view's own reader (toolkit/rtf_reader.cpp is compiled into
// the tests that include this), as characters with their colour and weight.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tests/document/document_test_support.h"
#include "toolkit/rtf_reader.h"

namespace tintwell::testing {

struct ReaderResult {
    std::vector<ReadChar> chars;  // colour: 0x00BBGGRR, or -1 for the automatic colour
    RtfContent content;
};

// nullopt unless the reader takes the whole text and finds the outermost group closed at its end.
inline std::optional<ReaderResult> ReadThroughToolkit(std::string_view rtf) {
    RtfReader reader;
    const std::size_t taken =
        reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    reader.Finish();
    if (taken != rtf.size() || !reader.Finished()) return std::nullopt;
    ReaderResult result;
    result.content = reader.TakeContent();
    result.chars.reserve(result.content.text.size());
    for (const RtfRun& run : result.content.runs) {
        const RtfCharFormat& format = result.content.formats[run.format];
        const int colour = format.autoColour ? -1 : static_cast<int>(format.colour);
        for (std::size_t k = 0; k < run.length; ++k) {
            result.chars.push_back({result.content.text[run.start + k], colour, format.bold});
        }
    }
    return result;
}

}  // namespace tintwell::testing
