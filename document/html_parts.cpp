// The pieces the page writers share: escaping, the head, the line column and its rules.
#include "document/html_parts.h"

#include <algorithm>
#include <iterator>

#include "document/html_export.h"
#include "document/svg_picture.h"
#include "document/text_encoding.h"

namespace tintwell::writer_detail {
namespace {

constexpr std::array<CharFragment, 256> MakeHtmlCharFragments() {
    std::array<CharFragment, 256> fragments = IdentityFragments();
    fragments['<'] = MakeFragment<8>("&lt;");
    fragments['>'] = MakeFragment<8>("&gt;");
    fragments['&'] = MakeFragment<8>("&amp;");
    return fragments;
}

void AppendEntity(std::string& out, char c) {
    switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
            break;
    }
}

// The length of the UTF-8 sequence of a code point from U+0080 at text[0], or 0 when none starts
// there, and the code point.
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& codePoint) {
    const std::size_t length =
        Utf8SequenceAt(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), codePoint);
    return length > 1 ? length : 0;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

const char* const kUnselectable = "user-select:none;-webkit-user-select:none";

const std::array<CharFragment, 256> kHtmlCharFragments = MakeHtmlCharFragments();

std::string EscapeAttribute(std::string_view name) {
    std::string escaped;
    for (const char c : name) {
        AppendEntity(escaped, c);
    }
    return escaped;
}

std::string EscapeTitle(std::string_view name) {
    std::string escaped;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<std::uint8_t>(name[i]);
        std::uint32_t codePoint = 0;
        if (const std::size_t length = byte >= 0x80 ? Utf8Sequence(name.substr(i), codePoint) : 0;
            length > 0) {
            std::string hex;
            for (; codePoint != 0; codePoint >>= 4)
                hex.insert(hex.begin(), kHexDigits[codePoint & 15]);
            escaped += "&#x" + hex + ";";
            i += length;
            continue;
        }
        if (byte >= 0x20 && byte != 0x7F) AppendEntity(escaped, static_cast<char>(byte));
        ++i;
    }
    return escaped;
}

std::string CssColour(std::uint32_t colour) {
    const std::string hex = FormatHtmlColour(colour);
    // #RRGGBB as #RGB where each pair is one digit twice.
    if (hex[0] == hex[1] && hex[2] == hex[3] && hex[4] == hex[5])
        return std::string{'#', hex[0], hex[2], hex[4]};
    return "#" + hex;
}

std::string CssString(std::string_view text) {
    // A name of letters alone (words apart by single blanks) is a family name as it stands.
    const bool plain = !text.empty() && text.front() != ' ' && text.back() != ' ' &&
                       text.find("  ") == std::string_view::npos &&
                       std::all_of(text.begin(), text.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
                       });
    if (plain) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        // A hex escape ends at its blank; the rest of the name follows as it is.
        if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || byte < 0x20 ||
            byte == 0x7F) {
            quoted += '\\';
            if (byte >= 16) quoted += kHexDigits[byte >> 4];
            quoted += kHexDigits[byte & 15];
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::size_t ShownLineCount(const WrittenText& text) {
    std::size_t lines = 0;
    const std::uint8_t* const bytes = text.bytes();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == text.size() || bytes[i + 1] != '\n')))
            ++lines;
    }
    if (text.size() > 0 && bytes[text.size() - 1] != '\n' && bytes[text.size() - 1] != '\r')
        ++lines;
    return lines;
}

void PutHead(std::string_view title, std::string_view styles, TextEncoding encoding,
             OutputBuffer& output) {
    output.Put(encoding == TextEncoding::Utf8 ? "<meta charset=utf-8>"
                                              : "<meta charset=windows-1252>");
    if (!title.empty()) {
        output.Put("<title>");
        output.Put(EscapeTitle(title));
        output.Put("</title>");
    }
    if (!styles.empty()) {
        output.Put("<style>");
        output.Put(styles);
        output.Put("</style>");
    }
    output.Put("\r\n");
}

void PutLineColumn(std::size_t lines, bool numbers, const LineMarks& marks, OutputBuffer& output) {
    const std::size_t width = std::to_string(lines).size();
    LineMarks::Cursor marked(marks);
    // The digits of the line number, counted up in place: "0000042" with its first digit at
    // `first`.
    char digits[24];
    std::fill(std::begin(digits), std::end(digits), '0');
    const std::size_t last = sizeof(digits) - 1;
    std::size_t first = last;
    for (std::size_t number = 1; number <= lines; ++number) {
        for (std::size_t k = last;; --k) {
            if (digits[k] != '9') {
                ++digits[k];
                first = std::min(first, k);
                break;
            }
            digits[k] = '0';
        }
        const bool mark = marked.Next();
        const std::string_view shown(digits + first, last + 1 - first);
        // At the most: the padding, three times the number, the tags and the line end.
        char* out = output.Room(width + 3 * shown.size() + 48);
        if (numbers) {
            out = std::fill_n(out, width - shown.size(), ' ');
            out = std::copy_n("<a id=L", 7, out);
            out = std::copy(shown.begin(), shown.end(), out);
            out = std::copy_n(" href=#L", 8, out);
            out = std::copy(shown.begin(), shown.end(), out);
            if (mark) out = std::copy_n(" class=tw-mk", 12, out);
            *out++ = '>';
            out = std::copy(shown.begin(), shown.end(), out);
            out = std::copy_n("</a>", 4, out);
        } else if (mark) {
            out = std::copy_n("<a class=tw-mk></a>", 19, out);
        }
        if (number < lines) out = std::copy_n("\r\n", 2, out);
        output.Commit(out);
    }
}

std::string RowColourRules(const ColourScheme& scheme) {
    // The numbers are NormalText at 60 % opacity: the alpha needs the colour's six digits, since
    // a short colour with two more digits is no colour at all.
    return ".tw-ln a{color:#" + FormatHtmlColour(scheme.colours[1]) +
           "99}.tw-ln :target::after,.tw-mk::after{background:" +
           CssColour(MarkedLineColour(scheme)) + "}";
}

std::string MarkRules(const ColourScheme& scheme) {
    // The band is the anchor's own box taken out of the flow, as wide as the row and one line
    // high, below the text (the row is the stacking context it is drawn in).
    return ".tw-row{position:relative;z-index:0}.tw-ln a{text-decoration:none}"
           ".tw-ln :target::after,.tw-mk::after{content:\"\";position:absolute;left:0;right:0;"
           "height:1.2em;height:1lh;z-index:-1;pointer-events:none}" +
           RowColourRules(scheme);
}

std::string RowRules(const ColourScheme& scheme) {
    return std::string(".tw-row{display:flex}.tw-ln,.tw-mc{") + kUnselectable +
           "}.tw-ln{padding-right:1em}" + MarkRules(scheme);
}

}  // namespace tintwell::writer_detail
