// The HTML page of a classified document, and writing it to a file.
#include "document/html_export.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <vector>

#include "document/output_buffer.h"

namespace tintwell {
namespace {

using writer_detail::CharFragment;
using writer_detail::Emit;
using writer_detail::Fragment;
using writer_detail::kBlockBytes;
using writer_detail::MakeFragment;
using writer_detail::OutputBuffer;
using writer_detail::WrittenText;

// What each source byte becomes in the body: the bytes that would be read as markup become
// entities, every other byte stays itself.
constexpr std::array<CharFragment, 256> MakeCharFragments() {
    std::array<CharFragment, 256> fragments = writer_detail::IdentityFragments();
    fragments['<'] = MakeFragment<8>("&lt;");
    fragments['>'] = MakeFragment<8>("&gt;");
    fragments['&'] = MakeFragment<8>("&amp;");
    return fragments;
}
constexpr std::array<CharFragment, 256> kCharFragments = MakeCharFragments();

// A blank, CR or LF ends a bold run and changes no colour; its style byte is not read.
constexpr std::array<bool, 256> kEndsBold = [] {
    std::array<bool, 256> ends{};
    ends[' '] = ends['\r'] = ends['\n'] = true;
    return ends;
}();

// The numbered layout: a row of two blocks, the numbers' (which a selection skips) and the text's.
// As a flex row, a selection or copy of all of it gives what the page without numbers gives.
constexpr std::string_view kNumberedStart = "<div style=\"display:flex";
constexpr std::string_view kNumbersStart =
    "\"><pre style=\"padding-right:1em;opacity:.6;user-select:none;"
    "-webkit-user-select:none\"><font face=\"";
constexpr std::string_view kNumbersEnd = "</font></pre>";
constexpr std::string_view kNumberedEnd = "</div>";

// The tags between two bytes: "</b></font><font color=RRGGBB><b>" at the most.
using TagFragment = Fragment<40>;
constexpr std::size_t kMaxPerPosition = sizeof(TagFragment::bytes) + sizeof(CharFragment::bytes);

// The body as a state machine. A state is the open colour element (one per distinct colour but
// NormalText's, which the body's own text colour shows without an element) and whether a bold
// run is open; each byte names a target, the colour and weight of its style byte or "end the
// bold run" for the bytes that do, and the table holds the tags that lead from every state to
// every target. Equal targets in a row need no look-up at all.
class BodyMachine {
  public:
    static constexpr std::size_t kEndBoldKey = 256;

    explicit BodyMachine(const ColourScheme& scheme) : slots_(scheme) {
        // State 2 * slot + bold; targets the same, and one more that ends the bold run.
        states_ = 2 * slots_.size();
        const std::size_t endBoldTarget = states_;
        targets_ = states_ + 1;
        for (std::size_t key = 0; key < 256; ++key) {
            const auto style = static_cast<std::uint8_t>(key);
            targetOfKey_[key] = 2 * slots_.SlotOf(style) + (IsBoldStyle(style) ? 1 : 0);
        }
        targetOfKey_[kEndBoldKey] = endBoldTarget;

        transitions_.resize(states_ * targets_);
        for (std::size_t state = 0; state < states_; ++state) {
            const std::size_t slot = state / 2;
            const bool open = slot != 0;
            const bool bold = (state & 1) != 0;
            for (std::size_t target = 0; target < targets_; ++target) {
                std::string tags;
                std::size_t next = target;
                if (target == endBoldTarget) {
                    if (bold) tags = "</b>";
                    next = 2 * slot;
                } else if (target / 2 == slot) {
                    const bool toBold = (target & 1) != 0;
                    if (bold && !toBold) tags = "</b>";
                    if (!bold && toBold) tags = "<b>";
                } else {
                    if (bold) tags += "</b>";
                    if (open) tags += "</font>";
                    if (target / 2 != 0) {
                        tags +=
                            "<font color=" + FormatHtmlColour(slots_.ColourOf(target / 2)) + ">";
                    }
                    if ((target & 1) != 0) tags += "<b>";
                }
                Transition& transition = transitions_[state * targets_ + target];
                transition.tags = MakeFragment<sizeof(TagFragment::bytes)>(tags);
                transition.next = static_cast<std::uint8_t>(next);
            }
        }
    }

    // Writes the body of text to output and closes what it opened; on up to `threads` threads
    // side by side when the text is long enough to be worth it.
    void Write(const WrittenText& text, OutputBuffer& output, unsigned threads) const {
        const std::size_t size = text.size();
        // Beyond a few threads the writing is bound by memory.
        const unsigned used = std::min(threads, 8u);
        const std::size_t state = used > 1 && size > 2 * kPieceBytes
                                      ? WriteInPieces(text, used, output)
                                      : WriteRange(text, 0, size, 0, output);
        if ((state & 1) != 0) output.Put("</b>");
        if (state / 2 != 0) output.Put("</font>");
    }

  private:
    static constexpr std::size_t kNoKey = 257;
    struct Transition {
        TagFragment tags;
        std::uint8_t next;
    };

    // Pieces of the text written side by side: large enough that handing one on costs little
    // beside writing it, small enough that the pieces waiting to be handed on stay in the cache.
    static constexpr std::size_t kPieceBytes = std::size_t{128} << 10;

    // Writes the bytes [begin, end) from `state` and returns the state after them. The first
    // byte always takes its transition; from the state its key leads to, that writes nothing,
    // so a range written alone gives the same bytes as within the whole text.
    std::size_t WriteRange(const WrittenText& text, std::size_t begin, std::size_t end,
                           std::size_t state, OutputBuffer& output) const {
        const std::uint8_t* const source = text.bytes();
        const std::uint8_t* const styles = text.styles();
        std::size_t lastKey = kNoKey;
        for (std::size_t blockBegin = begin; blockBegin < end; blockBegin += kBlockBytes) {
            const std::size_t blockEnd = std::min(end, blockBegin + kBlockBytes);
            char* out = output.Room((blockEnd - blockBegin) * kMaxPerPosition);
            for (std::size_t i = blockBegin; i < blockEnd; ++i) {
                const std::uint8_t byte = source[i];
                const std::size_t key = kEndsBold[byte] ? kEndBoldKey : styles[i];
                if (key != lastKey) {
                    // A target reached stays reached: the same key again writes nothing.
                    lastKey = key;
                    const Transition& transition =
                        transitions_[state * targets_ + targetOfKey_[key]];
                    out = Emit(out, transition.tags);
                    state = transition.next;
                }
                out = Emit(out, kCharFragments[byte]);
            }
            output.Commit(out);
        }
        return state;
    }

    // The state before the byte at `at`, from the state before the byte at `from` (at >= from):
    // the last byte in between that does not end a bold run decides, its colour always and its
    // weight only when it is the byte right before `at`.
    std::size_t StateBefore(const WrittenText& text, std::size_t from, std::size_t fromState,
                            std::size_t at) const {
        for (std::size_t i = at; i > from; --i) {
            if (!kEndsBold[text.bytes()[i - 1]]) {
                const std::size_t target = targetOfKey_[text.styles()[i - 1]];
                return i == at ? target : target & ~std::size_t{1};
            }
        }
        return at > from ? fromState & ~std::size_t{1} : fromState;
    }

    // Writes the text as pieces on up to `threads` threads, each from the state before it,
    // handed on in order; returns the state after the last.
    std::size_t WriteInPieces(const WrittenText& text, unsigned threads,
                              OutputBuffer& output) const {
        const std::size_t size = text.size();
        const std::size_t pieces = (size + kPieceBytes - 1) / kPieceBytes;
        // The state before each piece follows from the bytes before it, not from writing them.
        std::vector<std::size_t> states(pieces + 1, 0);
        for (std::size_t k = 1; k <= pieces; ++k) {
            states[k] = StateBefore(text, (k - 1) * kPieceBytes, states[k - 1],
                                    std::min(size, k * kPieceBytes));
        }
        writer_detail::WritePiecesInOrder(
            pieces, threads, kPieceBytes * 3, output, [&](std::size_t k, OutputBuffer& buffer) {
                const std::size_t begin = k * kPieceBytes;
                WriteRange(text, begin, std::min(size, begin + kPieceBytes), states[k], buffer);
            });
        return states[pieces];
    }

    writer_detail::ColourSlots slots_;
    std::size_t states_ = 0;
    std::size_t targets_ = 0;
    std::array<std::size_t, 257> targetOfKey_{};
    std::vector<Transition> transitions_;
};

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

// The font name inside a double-quoted attribute.
std::string EscapeAttribute(std::string_view name) {
    std::string escaped;
    for (const char c : name) {
        AppendEntity(escaped, c);
    }
    return escaped;
}

// The length of the UTF-8 sequence of a code point from U+0080 at text[0], or 0 when none starts
// there, and the code point.
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& codePoint) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint >= minimum && codePoint <= 0x10FFFF && !surrogate ? length : 0;
}

// A file name as title text. Names are bytes; those that read as UTF-8 (the file system's names
// on Linux) become character references, so they show right on a Windows-1252 page; other bytes
// are the page's own characters. Control bytes are left out.
std::string EscapeTitle(std::string_view name) {
    std::string escaped;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<std::uint8_t>(name[i]);
        std::uint32_t codePoint = 0;
        if (const std::size_t length = byte >= 0x80 ? Utf8Sequence(name.substr(i), codePoint) : 0;
            length > 0) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            std::string hex;
            for (; codePoint != 0; codePoint >>= 4)
                hex.insert(hex.begin(), kDigits[codePoint & 15]);
            escaped += "&#x" + hex + ";";
            i += length;
            continue;
        }
        if (byte >= 0x20 && byte != 0x7F) AppendEntity(escaped, static_cast<char>(byte));
        ++i;
    }
    return escaped;
}

// The lines as a browser lays the text out: LF, CR LF and a lone CR each end one; a final line
// end starts no further line.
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

// The numbers of the lines, right-aligned, one per line of the text.
void PutLineNumbers(std::size_t lines, OutputBuffer& output) {
    const std::size_t width = std::to_string(lines).size();
    std::string line;
    for (std::size_t number = 1; number <= lines; ++number) {
        const std::string digits = std::to_string(number);
        line.assign(width - digits.size(), ' ');
        line += digits;
        if (number < lines) line += "\r\n";
        output.Put(line);
    }
}

// The page's head: its character set and title.
void EmitHead(std::string_view title, OutputBuffer& output) {
    output.Put("<meta charset=windows-1252>");
    if (!title.empty()) {
        output.Put("<title>");
        output.Put(EscapeTitle(title));
        output.Put("</title>");
    }
    output.Put("\r\n");
}

// The text's block: its "<pre>", or with line numbers the flex row of the numbers' and the text's.
// colours, when not empty, goes into the style of the block's outer element.
void EmitBlock(const SourceDocument& document, const ColourScheme& scheme, bool lineNumbers,
               unsigned threads, std::string_view colours, OutputBuffer& output) {
    const std::string face = EscapeAttribute(scheme.fontName);
    const WrittenText text(document);
    if (lineNumbers) {
        // The numbers are a column of their own, so that a selection of the text holds none of
        // them; in one font both columns have the same line height and stay aligned.
        output.Put(kNumberedStart);
        if (!colours.empty()) {
            output.Put(";");
            output.Put(colours);
        }
        output.Put(kNumbersStart);
        output.Put(face);
        output.Put("\"size=2>");
        PutLineNumbers(ShownLineCount(text), output);
        output.Put(kNumbersEnd);
        output.Put("<pre>");
    } else if (!colours.empty()) {
        output.Put("<pre style=\"");
        output.Put(colours);
        output.Put("\">");
    } else {
        output.Put("<pre>");
    }
    output.Put("<font face=\"");
    output.Put(face);
    output.Put("\"size=2>");
    BodyMachine(scheme).Write(text, output, threads);
    output.Put("</font></pre>");
    if (lineNumbers) output.Put(kNumberedEnd);
}

// The page's body: the colours, then the text's block.
void EmitBody(const SourceDocument& document, const ColourScheme& scheme, bool lineNumbers,
              unsigned threads, OutputBuffer& output) {
    output.Put("<body bgcolor=");
    output.Put(FormatHtmlColour(scheme.colours[0]));
    output.Put(" text=");
    output.Put(FormatHtmlColour(scheme.colours[1]));
    output.Put(">\r\n");
    EmitBlock(document, scheme, lineNumbers, threads, {}, output);
}

void EmitPage(const SourceDocument& document, const ColourScheme& scheme,
              const HtmlPageOptions& options, OutputBuffer& output) {
    EmitHead(options.title, output);
    EmitBody(document, scheme, options.lineNumbers, options.threads, output);
}

}  // namespace

std::string FormatHtmlColour(std::uint32_t colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(6, '0');
    const int components[3] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
    for (std::size_t k = 0; k < 3; ++k) {
        text[2 * k] = kDigits[components[k] >> 4];
        text[2 * k + 1] = kDigits[components[k] & 15];
    }
    return text;
}

std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                          const HtmlPageOptions& options) {
    OutputBuffer output(3 * (document.sourceBytes.size() + 1) + 256);
    EmitPage(document, scheme, options, output);
    return output.TakeText();
}

std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                          std::string_view title) {
    return BuildHtmlPage(document, scheme, HtmlPageOptions{title, false});
}

std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildHtmlPage(document, scheme, HtmlPageOptions{});
}

std::string BuildHtmlFragment(const SourceDocument& document, const ColourScheme& scheme) {
    OutputBuffer output(3 * (document.sourceBytes.size() + 1) + 256);
    EmitBody(document, scheme, false, 1, output);
    return output.TakeText();
}

std::string BuildHtmlBlock(const SourceDocument& document, const ColourScheme& scheme,
                           bool lineNumbers) {
    const std::string colours = "background-color:#" + FormatHtmlColour(scheme.colours[0]) +
                                ";color:#" + FormatHtmlColour(scheme.colours[1]);
    OutputBuffer output(3 * (document.sourceBytes.size() + 1) + 256);
    EmitBlock(document, scheme, lineNumbers, 1, colours, output);
    return output.TakeText();
}

bool WriteHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                   const HtmlPageOptions& options, const OutputSink& sink) {
    return writer_detail::EmitToSink(
        sink, [&](OutputBuffer& output) { EmitPage(document, scheme, options, output); });
}

bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme, const HtmlPageOptions& options) {
    return WriteOutputFile(path, [&](const OutputSink& sink) {
        return WriteHtmlPage(document, scheme, options, sink);
    });
}

bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme, std::string_view title) {
    return WriteHtmlFile(path, document, scheme, HtmlPageOptions{title, false});
}

bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme) {
    return WriteHtmlFile(path, document, scheme, HtmlPageOptions{});
}

}  // namespace tintwell
