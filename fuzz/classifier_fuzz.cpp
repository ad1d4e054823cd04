// libFuzzer target for the classifier: same bytes as the stepwise rules, valid style bytes,
// untouched trailing byte, stable passes.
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
