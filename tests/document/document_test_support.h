// Helpers shared by the document tests: building documents from bytes, reading the RTF text and
// the HTML page back into text, colours and weights, and reading and writing fixture files.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "core/source_document.h"
#include "core/style_classes.h"

namespace tintwell::testing {

// A document holding text (any bytes) and the given style bytes (missing ones are 0).
inline SourceDocument MakeDocument(std::string_view text,
                                   const std::vector<std::uint8_t>& styles = {}) {
    SourceDocument document = MakeSourceDocument(text);
    for (std::size_t i = 0; i < styles.size() && i < text.size(); ++i) {
        document.styleBytes[i] = styles[i];
    }
    return document;
}

// A terminal text without its escape sequences (each from ESC to its final "m").
inline std::string WithoutEscapes(std::string_view shown) {
    std::string plain;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\x1b') {
            i = shown.find('m', i);
            if (i == std::string_view::npos) break;
        } else {
            plain += shown[i];
        }
    }
    return plain;
}

inline std::string SourceText(const SourceDocument& document) {
    return std::string(document.sourceBytes.begin(), document.sourceBytes.end() - 1);
}

// One character as a reader of the output sees it.
struct ReadChar {
    char byte;
    int colour;  // RTF: the colour number; HTML: the 0x00BBGGRR value of the open font, -1 none
    bool bold;
};

// A plain reader of the RTF subset that the renderer writes: groups, control words with an
// optional number and one delimiting blank, "\\", "\{", "\}"; the font and colour tables are
// skipped; "\line" is LF. nullopt when the text is not well formed.
inline std::optional<std::vector<ReadChar>> ReadRtf(std::string_view rtf) {
    struct GroupState {
        int colour = 0;
        bool bold = false;
        bool skipped = false;
    };
    std::vector<GroupState> stack;
    std::vector<ReadChar> chars;
    std::size_t i = 0;
    bool closedOuter = false;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (closedOuter) return std::nullopt;  // nothing may follow the outermost group
        if (c == '{') {
            stack.push_back(stack.empty() ? GroupState{} : stack.back());
            ++i;
            continue;
        }
        if (stack.empty()) return std::nullopt;
        if (c == '}') {
            stack.pop_back();
            closedOuter = stack.empty();
            ++i;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= rtf.size()) return std::nullopt;
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                if (!stack.back().skipped)
                    chars.push_back({next, stack.back().colour, stack.back().bold});
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            while (j < rtf.size() && ((rtf[j] >= 'a' && rtf[j] <= 'z')))
                ++j;
            if (j == i + 1) return std::nullopt;
            const std::string word(rtf.substr(i + 1, j - i - 1));
            std::optional<long> number;
            std::size_t k = j;
            if (k < rtf.size() && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9'))) {
                ++k;
                while (k < rtf.size() && rtf[k] >= '0' && rtf[k] <= '9')
                    ++k;
                number = std::stol(std::string(rtf.substr(j, k - j)));
            }
            if (k < rtf.size() && rtf[k] == ' ') ++k;
            i = k;
            GroupState& state = stack.back();
            if (word == "fonttbl" || word == "colortbl") {
                state.skipped = true;
            } else if (word == "cf") {
                state.colour = static_cast<int>(number.value_or(0));
            } else if (word == "b") {
                state.bold = number.value_or(1) != 0;
            } else if (word == "line" && !state.skipped) {
                chars.push_back({'\n', state.colour, state.bold});
            }
            continue;
        }
        if (!stack.back().skipped) chars.push_back({c, stack.back().colour, stack.back().bold});
        ++i;
    }
    if (!closedOuter) return std::nullopt;
    return chars;
}

// The HTML page's body, written byte by byte by its rules, for comparing the page builder with:
// text in NormalText's colour needs no element, every other colour opens one (closing the one
// before), bold runs sit inside it, a blank, CR or LF ends a bold run and keeps the colour, and
// "<", ">", "&" become entities. The text is every source byte but a final zero; style bytes
// missing at the end count as 0.
inline std::string ReferenceHtmlBody(const SourceDocument& document, const ColourScheme& scheme) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto colourText = [](std::uint32_t colour) {
        std::string text;
        for (const int component : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
            text += kDigits[component >> 4];
            text += kDigits[component & 15];
        }
        return text;
    };
    const std::vector<std::uint8_t>& bytes = document.sourceBytes;
    const std::size_t size = !bytes.empty() && bytes.back() == 0 ? bytes.size() - 1 : bytes.size();
    const std::uint32_t normal = scheme.colours[1] & 0xFFFFFF;
    std::uint32_t open = normal;  // the colour shown now; NormalText's needs no element
    bool bold = false;
    std::string body;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte == ' ' || byte == '\r' || byte == '\n') {
            if (bold) body += "</b>";
            bold = false;
        } else {
            const std::uint8_t style = i < document.styleBytes.size() ? document.styleBytes[i] : 0;
            const auto drawn = static_cast<std::size_t>(DrawnClassOf(style));
            const std::uint32_t colour =
                drawn < scheme.colours.size() ? scheme.colours[drawn] & 0xFFFFFF : normal;
            if (colour != open) {
                if (bold) body += "</b>";
                bold = false;
                if (open != normal) body += "</font>";
                if (colour != normal) body += "<font color=" + colourText(colour) + ">";
                open = colour;
            }
            if (IsBoldStyle(style) != bold) body += bold ? "</b>" : "<b>";
            bold = IsBoldStyle(style);
        }
        if (byte == '<') {
            body += "&lt;";
        } else if (byte == '>') {
            body += "&gt;";
        } else if (byte == '&') {
            body += "&amp;";
        } else {
            body += static_cast<char>(byte);
        }
    }
    if (bold) body += "</b>";
    if (open != normal) body += "</font>";
    return body;
}

// The body of a page: what stands between the text's font tag and its "</font></pre>".
inline std::string_view HtmlBodyOf(std::string_view page) {
    const std::size_t font = page.rfind("<pre><font face=\"");
    if (font == std::string_view::npos) return {};
    const std::size_t start = page.find("\"size=2>", font);
    const std::size_t end = page.rfind("</font></pre>");
    if (start == std::string_view::npos || end == std::string_view::npos || end < start + 8)
        return {};
    return page.substr(start + 8, end - start - 8);
}

// "RRGGBB" as 0x00BBGGRR.
inline int HtmlColour(std::string_view text) {
    const int rgb = static_cast<int>(std::stoul(std::string(text), nullptr, 16));
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The page as a browser's tree builder sees its markup: every tag with its attributes, the
// elements open at each character, and what went wrong. Only the page's own tags are known.
struct HtmlPage {
    std::vector<std::string> tags;  // each tag's text between "<" and ">"
    std::vector<ReadChar> body;     // the characters inside <pre> (the text's, when numbered)
    std::string numbers;            // a numbered page's first <pre>: the line numbers
    std::string title;              // the title's text, entities left as they stand
    std::size_t maxDepth = 0;       // most elements open at once (body not counted)
    std::string error;              // empty when the markup is sound
};

// "a id=L42 href=#L42" (and " class=tw-mk" after it) for line 42.
inline bool IsLineAnchor(std::string_view tag, std::size_t lineNumber) {
    const std::string line = std::to_string(lineNumber);
    const std::string anchor = "a id=L" + line + " href=#L" + line;
    return tag == anchor || tag == anchor + " class=tw-mk";
}

// Reads the page: tags removed (quoted attribute values skipped), the entities &lt; &gt; &amp;
// &quot; decoded in the body, each character with the colour of the innermost font element (or
// the body's text colour) and the bold state of the b elements open around it. An unknown tag or
// entity, an unclosed tag, an end tag that does not close the innermost open element, or an element
// left open at the end (body aside) is an error. A numbered page (numbered true) has a row around
// its two <pre> blocks, the column's (its numbers or marks) and the text's; otherwise their tags
// are errors. Its column's numbers are links to their own anchors, the marks anchors too, and the
// rules of the row stand in a style sheet in the head.
inline HtmlPage ParseHtmlPage(std::string_view html, bool numbered = false) {
    HtmlPage page;
    struct Open {
        std::string name;
        int colour;  // the font colour in force inside it, -1 none
    };
    std::vector<Open> stack;
    bool inTitle = false;
    int bodyColour = -1;
    int pres = 0;
    std::size_t numberLine = 1;  // the column's line
    auto fail = [&page](std::string why) {
        if (page.error.empty()) page.error = std::move(why);
    };
    auto isHex = [](std::string_view text) {
        return text.size() == 6 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    };
    std::size_t i = 0;
    while (i < html.size() && page.error.empty()) {
        const char c = html[i];
        if (c == '<') {
            std::size_t j = i + 1;
            bool quoted = false;
            while (j < html.size() && (quoted || html[j] != '>')) {
                if (html[j] == '"') quoted = !quoted;
                ++j;
            }
            if (j >= html.size()) {
                fail("unclosed tag at byte " + std::to_string(i));
                break;
            }
            const std::string tag(html.substr(i + 1, j - i - 1));
            page.tags.push_back(tag);
            const int colour = stack.empty() ? bodyColour : stack.back().colour;
            auto close = [&](const std::string& name) {
                if (stack.empty() || stack.back().name != name) {
                    fail("</" + name + "> does not close the innermost element at byte " +
                         std::to_string(i));
                } else {
                    stack.pop_back();
                }
            };
            if (tag == "meta charset=windows-1252") {
            } else if (tag.rfind("body bgcolor=", 0) == 0) {
                const std::string_view rest = std::string_view(tag).substr(13);
                if (rest.size() != 18 || !isHex(rest.substr(0, 6)) ||
                    rest.substr(6, 6) != " text=" || !isHex(rest.substr(12))) {
                    fail("bad <" + tag + ">");
                } else {
                    bodyColour = HtmlColour(rest.substr(12));
                }
            } else if (tag == "title") {
                stack.push_back({"title", colour});
                inTitle = true;
            } else if (tag == "/title") {
                close("title");
                inTitle = false;
            } else if (tag == "pre" || tag == "b") {
                stack.push_back({tag, colour});
                if (tag == "pre") ++pres;
            } else if (numbered &&
                       (tag == "div style=\"display:flex\" class=tw-row" ||
                        ((tag == "pre style=\"padding-right:1em;user-select:none;-webkit-user-"
                                 "select:none\" class=tw-ln" ||
                          tag == "pre style=\"user-select:none;-webkit-user-select:none\" "
                                 "class=tw-mc") &&
                         pres == 0))) {
                stack.push_back({tag.substr(0, tag.find(' ')), colour});
                if (tag[0] == 'p') ++pres;
            } else if (numbered && tag == "/div") {
                close("div");
            } else if (numbered && tag == "style" && stack.empty() && pres == 0) {
                // The row's rules, in the head: skipped to their end.
                const std::size_t end = html.find("</style>", j);
                if (end == std::string_view::npos) {
                    fail("<style> left open");
                    break;
                }
                i = end + 8;
                continue;
            } else if (numbered && pres == 1 &&
                       (tag == "a class=tw-mk" || IsLineAnchor(tag, numberLine))) {
                stack.push_back({"a", colour});
            } else if (numbered && tag == "/a") {
                close("a");
            } else if (tag.rfind("font face=\"", 0) == 0 && tag.size() >= 18 &&
                       tag.compare(tag.size() - 7, 7, "\"size=2") == 0) {
                stack.push_back({"font", colour});
            } else if (tag.rfind("font color=", 0) == 0 &&
                       isHex(std::string_view(tag).substr(11))) {
                stack.push_back({"font", HtmlColour(std::string_view(tag).substr(11))});
            } else if (tag == "/pre" || tag == "/b" || tag == "/font") {
                close(tag.substr(1));
            } else {
                fail("unknown tag <" + tag + ">");
            }
            page.maxDepth = std::max(page.maxDepth, stack.size());
            i = j + 1;
            continue;
        }
        if (inTitle) {
            page.title += c;
            ++i;
            continue;
        }
        char decoded = c;
        std::size_t advance = 1;
        if (c == '&') {
            const std::size_t end = html.find(';', i);
            const std::string_view entity =
                html.substr(i, end == std::string_view::npos ? 1 : end - i + 1);
            if (entity == "&lt;")
                decoded = '<';
            else if (entity == "&gt;")
                decoded = '>';
            else if (entity == "&amp;")
                decoded = '&';
            else if (entity == "&quot;")
                decoded = '"';
            else
                fail("unknown entity at byte " + std::to_string(i));
            advance = entity.size();
        }
        const bool inPre = std::any_of(stack.begin(), stack.end(),
                                       [](const Open& open) { return open.name == "pre"; });
        const bool bold = std::any_of(stack.begin(), stack.end(),
                                      [](const Open& open) { return open.name == "b"; });
        if (inPre && numbered && pres == 1) {
            page.numbers += decoded;
            if (decoded == '\n') ++numberLine;
        } else if (inPre) {
            page.body.push_back({decoded, stack.back().colour, bold});
        } else if (c != '\r' && c != '\n') {
            fail("text outside <pre> at byte " + std::to_string(i));
        }
        i += advance;
    }
    if (page.error.empty() && !stack.empty()) fail("<" + stack.back().name + "> left open");
    return page;
}

// The characters of the page's body; nullopt when the markup is not sound.
inline std::optional<std::vector<ReadChar>> ReadHtmlBody(std::string_view html) {
    HtmlPage page = ParseHtmlPage(html);
    if (!page.error.empty()) return std::nullopt;
    return std::move(page.body);
}

inline std::string TextOf(const std::vector<ReadChar>& chars) {
    std::string text;
    for (const ReadChar& c : chars)
        text += c.byte;
    return text;
}

// The source as the view shows it: CR and zero bytes dropped.
inline std::string WithoutCrAndZero(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r' && c != '\0') out += c;
    }
    return out;
}

// Whether the byte at i of text is one of the RTF text for other programs: all are but the CR of
// a CR LF.
inline bool ShownToOthers(std::string_view text, std::size_t i) {
    return text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n';
}

// The source as the RTF text for other programs reads back through the view's own reader: a lone
// CR is a line end like LF (a CR LF one), and a zero byte the "?" that the reader makes of the
// symbol for null, which Windows-1252 has no byte for.
inline std::string AsOthersReadIt(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!ShownToOthers(text, i)) continue;
        out += text[i] == '\r' ? '\n' : text[i] == '\0' ? '?' : text[i];
    }
    return out;
}

inline std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

// A sparse file of about 16 TiB at path, which no machine can hold in memory; empty when one can
// be made and an allocation of its size fails cleanly here, else why the test cannot run.
inline std::string MakeFileTooLargeToHold(const std::filesystem::path& path) {
#if defined(__SANITIZE_ADDRESS__)
    return "the address sanitizer aborts on oversized allocations";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "the address sanitizer aborts on oversized allocations";
#endif
#endif
    // With unconditional overcommit the allocation might succeed and then exhaust memory.
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    if (overcommit >> mode && mode == 1) return "memory overcommit is unconditional";
    std::ofstream{path, std::ios::binary};
    std::error_code error;
    std::filesystem::resize_file(path, (std::uintmax_t{1} << 44) - (std::uintmax_t{1} << 20),
                                 error);
    if (error) return "cannot make a sparse file here: " + error.message();
    return {};
}

// Files written in this process fail once they would grow past limit bytes, as on a full disk,
// until the object goes (the signal that such a write raises is ignored meanwhile).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uint64_t limit) {
#ifndef _WIN32
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        active_ = ::getrlimit(RLIMIT_FSIZE, &previous_) == 0;
        rlimit limited = previous_;
        limited.rlim_cur = static_cast<rlim_t>(limit);
        active_ = active_ && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
#else
        (void)limit;
#endif
    }
    ~FileSizeLimit() {
#ifndef _WIN32
        if (active_) ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
#endif
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False where the limit cannot be set; tests that need it skip.
    bool active() const {
        return active_;
    }

  private:
    bool active_ = false;
#ifndef _WIN32
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
#endif
};

}  // namespace tintwell::testing
