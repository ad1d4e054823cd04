// libFuzzer target for the classifier: same bytes as the stepwise rules, valid style bytes,
// untouched trailing byte, stable passes, the same bytes when painted in two pieces of lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/classifier.h"
#include "core/classifier_stepwise.h"
#include "core/keyword_tables.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool loaded = (tintwell::LoadKeywordTables(), true);
    (void)loaded;
    if (size == 0) return 0;
    // The first byte picks the assembler option; the rest is the source text.
    const bool asmEnabled = (data[0] & 1) != 0;
    tintwell::SourceDocument document = tintwell::MakeSourceDocument(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    tintwell::ClassifySource(document, asmEnabled);
    for (std::uint8_t style : document.styleBytes)
        Check(style <= 13 || style == 67);
    Check(document.styleBytes.back() == 0);

    const auto first = document.styleBytes;
    tintwell::ClassifySource(document, asmEnabled);
    Check(document.styleBytes == first);

    // Two pieces of whole lines, the later one first, split at the first line border from a
    // point that the first byte picks.
    tintwell::SourceDocument pieces = tintwell::MakeSourceDocument(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::size_t length = pieces.sourceBytes.size();
    std::size_t border = length * (data[0] >> 1) / 128;
    while (border < length && !tintwell::IsLineBorder(pieces, border))
        ++border;
    if (border > 0 && border < length) {
        Check(tintwell::ClassifyLines(pieces, asmEnabled, border, length));
        Check(tintwell::ClassifyLines(pieces, asmEnabled, 0, border));
        Check(pieces.styleBytes == first);
    }

    // The stepwise rules, over fresh style bytes and over what the other option left.
    tintwell::SourceDocument expected = document;
    expected.styleBytes.assign(expected.sourceBytes.size(), 0);
    tintwell::ClassifySourceStepwise(expected, asmEnabled);
    Check(expected.styleBytes == first);
    tintwell::ClassifySource(document, !asmEnabled);
    tintwell::ClassifySourceStepwise(expected, !asmEnabled);
    Check(expected.styleBytes == document.styleBytes);
    return 0;
}
