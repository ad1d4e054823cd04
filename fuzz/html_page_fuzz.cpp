// libFuzzer target for the HTML page: for any source, font name and title, the page holds only its
// own tags and attributes, nested at a constant depth, its body with tags removed and entities
// decoded is the source, every character in its class's colour and weight, and the face attribute
// gives back the font name; with line numbers, one number per line the browser shows; and the body
// is byte for byte what its rules write, whole or in pieces.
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

// The numbers' column a page of the source must have: 1 to the count of lines the browser shows
// (CR LF and a lone CR read as LF; a final line end starts no line), right-aligned.
std::string ExpectedNumbers(std::string_view source) {
    std::string text;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
        text += source[i] == '\r' ? '\n' : source[i];
    }
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                       (!text.empty() && text.back() != '\n' ? 1 : 0);
    const std::size_t width = std::to_string(lines).size();
    std::string numbers;
    for (std::size_t n = 1; n <= lines; ++n) {
        const std::string digits = std::to_string(n);
        numbers += std::string(width - digits.size(), ' ') + digits + (n < lines ? "\r\n" : "");
    }
    return numbers;
}

// Input: a flags byte (bit 0 the assembler option, bit 1 distinct colours, bit 2 line numbers), a
// length byte and that many bytes of font name, a length byte and that many bytes of title, then
// the source.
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

    const bool numbered = (bits & 4) != 0;
    const std::string html = BuildHtmlPage(document, scheme, HtmlPageOptions{title, numbered});
    Check(html.rfind("<meta charset=windows-1252>", 0) == 0);
    // Written in pieces, as files and standard output get it, the page is the same.
    std::string pieces;
    Check(WriteHtmlPage(document, scheme, HtmlPageOptions{title, numbered},
                        [&pieces](std::string_view piece) {
                            pieces.append(piece);
                            return true;
                        }));
    Check(pieces == html);
    const testing::HtmlPage page = testing::ParseHtmlPage(html, numbered);
    Check(page.error.empty());
    Check(page.maxDepth <= (numbered ? 5u : 4u));
    if (numbered) Check(page.numbers == ExpectedNumbers(source));
    Check(page.body.size() == source.size());
    // Byte for byte what the rules write, one byte after another.
    Check(testing::HtmlBodyOf(html) == testing::ReferenceHtmlBody(document, scheme));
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
