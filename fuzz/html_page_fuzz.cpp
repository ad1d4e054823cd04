// libFuzzer target for the HTML page: for any source, font name and title, the page holds only its
// own tags and attributes, nested at a constant depth, its body with tags removed and entities
// decoded is the source, every character in its class's colour and weight, and the face attribute
// gives back the font name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "tests/document/document_test_support.h"

namespace {

using namespace tintwell;

void Check(bool condition) {
    if (!condition) std::abort();
}

// The attribute value with the page's four entities decoded.
std::string Decoded(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            text += value[i];
            continue;
        }
        for (const auto& [entity, c] : {std::pair<std::string_view, char>{"&quot;", '"'},
                                        {"&amp;", '&'},
                                        {"&lt;", '<'},
                                        {"&gt;", '>'}}) {
            if (value.substr(i, entity.size()) == entity) {
                text += c;
                i += entity.size() - 1;
                break;
            }
        }
    }
    return text;
}

}  // namespace

// Input: a flags byte (bit 0 the assembler option, bit 1 distinct colours), a length byte and
// that many bytes of font name, a length byte and that many bytes of title, then the source.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool loaded = (LoadKeywordTables(), true);
    (void)loaded;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto take = [&input](std::size_t count) {
        const std::string_view part = input.substr(0, std::min(count, input.size()));
        input.remove_prefix(part.size());
        return part;
    };
    const std::string_view flags = take(1);
    const std::uint8_t bits = flags.empty() ? 0 : static_cast<std::uint8_t>(flags[0]);
    const std::string_view nameLength = take(1);
    const std::string_view name = take(nameLength.empty() ? 0 : std::uint8_t(nameLength[0]) % 48);
    const std::string_view titleLength = take(1);
    const std::string_view title =
        take(titleLength.empty() ? 0 : std::uint8_t(titleLength[0]) % 48);
    const std::string_view source = input;

    ColourScheme scheme = DefaultColourScheme();
    if ((bits & 2) != 0) {
        for (std::size_t c = 0; c < scheme.colours.size(); ++c) {
            scheme.colours[c] = (0x0F1E2Du * (c + 1) + bits) & 0xFFFFFF;
        }
    }
    scheme.fontName = std::string(name);
    SourceDocument document = MakeSourceDocument(source);
    ClassifySource(document, (bits & 1) != 0);

    const std::string html = BuildHtmlPage(document, scheme, title);
    Check(html.rfind("<meta charset=windows-1252>", 0) == 0);
    const testing::HtmlPage page = testing::ParseHtmlPage(html);
    Check(page.error.empty());
    Check(page.maxDepth <= 4);
    Check(page.body.size() == source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const testing::ReadChar& c = page.body[i];
        Check(c.byte == source[i]);
        if (c.byte == ' ' || c.byte == '\r' || c.byte == '\n') {
            Check(!c.bold);
            continue;
        }
        const std::uint8_t style = document.styleBytes[i];
        const auto drawn = static_cast<std::size_t>(DrawnClassOf(style));
        Check(c.colour == static_cast<int>(scheme.colours[drawn] & 0xFFFFFF));
        Check(c.bold == IsBoldStyle(style));
    }
    // The face attribute: the tag's text is font face="VALUE"size=2.
    const auto face = std::find_if(page.tags.begin(), page.tags.end(), [](const std::string& tag) {
        return tag.rfind("font face=\"", 0) == 0;
    });
    Check(face != page.tags.end());
    Check(Decoded(std::string_view(*face).substr(11, face->size() - 11 - 7)) == name);
    return 0;
}
