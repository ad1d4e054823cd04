// Reading an RTF text back through the view's own reader (the tests that include this link the
// toolkit's text library), as characters with their colour and weight.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/rtf_render.h"
#include "tests/document/document_test_support.h"
#include "toolkit/text/rtf_reader.h"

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

// Checks that what the reader gave back is the source text of document as the audience gets it
// (the view's text drops CR and zero bytes; the one for other programs keeps every byte, see
// AsOthersReadIt) with every character in its class colour and weight.
inline void ExpectSourceColoursAndWeights(const ReaderResult& read, const SourceDocument& document,
                                          const ColourScheme& scheme, RtfAudience audience) {
    const std::string_view text(reinterpret_cast<const char*>(document.sourceBytes.data()),
                                document.sourceBytes.size() - 1);
    const bool others = audience == RtfAudience::OtherPrograms;
    ASSERT_EQ(read.content.text, others ? AsOthersReadIt(text) : WithoutCrAndZero(text));
    std::size_t source = 0;
    for (const ReadChar& c : read.chars) {
        while (others ? !ShownToOthers(text, source) : text[source] == '\r' || text[source] == '\0')
            ++source;
        const std::uint8_t style = document.styleBytes[source];
        ASSERT_EQ(c.colour,
                  static_cast<int>(scheme.colours[static_cast<std::size_t>(DrawnClassOf(style))]))
            << "position " << source;
        ASSERT_EQ(c.bold, IsBoldStyle(style)) << "position " << source;
        ++source;
    }
}

}  // namespace tintwell::testing
