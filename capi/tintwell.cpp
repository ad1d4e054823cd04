// libtintwell: the C interface over the program's classifier, settings reader and writers.
#include "capi/tintwell.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/ansi_text.h"
#include "document/bbcode.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/latex_text.h"
#include "document/line_marks.h"
#include "document/read_source.h"
#include "document/rtf_render.h"
#include "document/svg_picture.h"
#include "document/trailing_options.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"

// Puts a C interface over C++ parts: entry points check the caller's arguments, run the work under
// Guarded and turn its outcome into a status code. Text becomes a handle through NewDocument,
// which classifies it once and keeps the style bytes beside the source for later writes. Schemes
// and options are separate handles that the writers only read. Both write functions end in
// WriteFormat, since tintwell_write is tintwell_write_to with a sink that copies into a buffer.
// The process-wide state is the keyword tables, filled before the first classification, and the
// settings reader, used under a lock.
struct tintwell_document {
    tintwell::SourceDocument document;
    // The switch as Classify settled it: TINTWELL_ASM_FROM_TEXT has become true or false by the
    // time a caller can ask.
    bool asmEnabled = false;
};

struct tintwell_scheme {
    tintwell::ColourScheme scheme;
};

// These initialisers are the defaults of the interface. Both tintwell_options_new and the options
// used for a NULL argument come from them, so a change here alters both.
struct tintwell_options {
    std::string title;
    bool lineNumbers = false;
    tintwell::AnsiColours ansiColours = tintwell::AnsiColours::TrueColour;
    bool fragment = false;
    // A copy of its own, so the caller may change or free the scheme handle after setting it.
    // Empty means no dark colours.
    std::optional<tintwell::ColourScheme> darkScheme;
    tintwell::LineMarks marks;
    std::string stylesheetHref;
    tintwell::LineSpan lines;
    std::size_t width = 0;
    tintwell::LongLines longLines = tintwell::LongLines::Wrap;
};

namespace {

using namespace tintwell;

// Every entry point runs its work through here, so that no exception reaches a C caller. The code
// below throws only for memory (allocation, or sizes beyond what a container holds).
template <typename Work>
int Guarded(Work&& work) noexcept {
    try {
        // A status returned by the work passes through unchanged. The work should store into the
        // caller's output parameters as its last step, because an exception leaves it at any point
        // before that.
        return work();
    } catch (...) {
        return TINTWELL_ERROR_NO_MEMORY;
    }
}

// The tables are filled once per process and only read afterwards, by any thread.
void EnsureKeywordTables() {
    // If loading throws, call_once leaves the flag unset and the next call tries again. Threads
    // that arrive during the loading wait for it to finish.
    static std::once_flag loaded;
    std::call_once(loaded, [] { LoadKeywordTables(); });
}

// Classify treats any mode other than ON and FROM_TEXT as off, so unknown numbers have to be
// refused here first.
bool ValidAsmMode(int mode) {
    return mode == TINTWELL_ASM_OFF || mode == TINTWELL_ASM_ON || mode == TINTWELL_ASM_FROM_TEXT;
}

// A text the library can copy with its terminating zero byte.
bool ValidText(const void* text, std::size_t length) {
    // A null pointer passes only with length 0. The strict comparison leaves room for the added
    // byte: length + 1 is still at most PTRDIFF_MAX.
    return (text != nullptr || length == 0) && length < static_cast<std::size_t>(PTRDIFF_MAX);
}

// The scheme's 0x00BBGGRR colours and the interface's 0xRRGGBB.
unsigned long ToRgb(std::uint32_t colour) {
    // Each part is widened before it is shifted. The stored colour 0x00332211 has red 0x11, green
    // 0x22 and blue 0x33, which gives 0x112233.
    return static_cast<unsigned long>(RedOf(colour)) << 16 |
           static_cast<unsigned long>(GreenOf(colour)) << 8 |
           static_cast<unsigned long>(BlueOf(colour));
}
// The inverse of ToRgb. Bits above the low 24 are dropped by the masks, so the caller checks the
// range beforehand.
std::uint32_t FromRgb(unsigned long rgb) {
    return MakeColour(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
}

// Settles the assembler switch first, because ClassifySource needs it as a plain yes or no, and
// hands the result back through asmEnabled. The tables must be loaded before ClassifySource runs.
void Classify(SourceDocument& document, int asmMode, bool& asmEnabled) {
    EnsureKeywordTables();
    asmEnabled = asmMode == TINTWELL_ASM_ON;
    if (asmMode == TINTWELL_ASM_FROM_TEXT) {
        // sourceBytes ends with a zero byte that is not part of the text, so the scan gets one
        // byte less than its size.
        asmEnabled =
            ScanTrailingOptions(document.sourceBytes.data(), document.sourceBytes.size() - 1);
    }
    ClassifySource(document, asmEnabled);
}

// Takes the document over by value, so callers move it in. The caller's pointer is set only after
// classification, so it never shows a document without its styles.
int NewDocument(SourceDocument document, int asmMode, tintwell_document** out) {
    auto* made = new tintwell_document{std::move(document), false};
    Classify(made->document, asmMode, made->asmEnabled);
    *out = made;
    return TINTWELL_OK;
}

// The program's settings reader holds one open file for the whole process: reads through it take
// turns, and keep nothing of one call for the next.
std::mutex& SettingsReaderLock() {
    static std::mutex lock;
    return lock;
}

// Relies on the format numbers being contiguous from HTML (1) to LATEX (9). A format added after
// LATEX needs the upper bound moved as well as a case in WriteFormat.
bool ValidFormat(int format) {
    return format >= TINTWELL_FORMAT_HTML && format <= TINTWELL_FORMAT_LATEX;
}

// Gathers the options that the two page writers and the style sheet use. The result must not
// outlive options, because darkScheme points into it.
HtmlPageOptions PageOptions(const tintwell_options& options) {
    HtmlPageOptions page;
    page.title = options.title;
    page.lineNumbers = options.lineNumbers;
    page.marks = options.marks;
    page.fragment = options.fragment;
    page.darkScheme = options.darkScheme ? &*options.darkScheme : nullptr;
    page.stylesheetHref = options.stylesheetHref;
    return page;
}

// Writes the output of a format to sink with the program's writer, in pieces as it is built;
// false when the sink refused a piece or memory ran out.
bool WriteFormat(const SourceDocument& document, const ColourScheme& scheme, int format,
                 const tintwell_options& options, const OutputSink& sink) {
    HtmlPageOptions page = PageOptions(options);
    switch (format) {
        case TINTWELL_FORMAT_HTML_BLOCK:
            // page is local to this call, so forcing the fragment here leaves the caller's options
            // as they were. Apart from this, the format is written exactly as HTML.
            page.fragment = true;
            return WriteHtmlPage(document, scheme, page, sink);
        case TINTWELL_FORMAT_HTML:
            return WriteHtmlPage(document, scheme, page, sink);
        case TINTWELL_FORMAT_HTML_CLASSES:
            return WriteClassPage(document, scheme, page, sink);
        case TINTWELL_FORMAT_STYLESHEET:
            // The style sheet is handed over in one call, and the sink made in tintwell_write_to
            // cuts it into pieces.
            return sink(BuildStylesheet(scheme, page.darkScheme));
        case TINTWELL_FORMAT_RTF:
            return WriteRtfText(document, scheme, RtfAudience::OtherPrograms, sink);
        case TINTWELL_FORMAT_ANSI:
            return WriteAnsiText(
                document, scheme,
                AnsiOptions{options.ansiColours, options.lineNumbers, options.marks}, sink);
        case TINTWELL_FORMAT_BBCODE:
            return WriteBbcode(document, scheme, sink);
        case TINTWELL_FORMAT_SVG: {
            SvgOptions svg;
            svg.lines = options.lines;
            svg.width = options.width;
            svg.longLines = options.longLines;
            // Marks reach the picture as spans, whereas the page and terminal writers get the
            // LineMarks object itself.
            svg.markedLines = options.marks.Spans();
            return WriteSvgPicture(document, scheme, svg, sink);
        }
        case TINTWELL_FORMAT_LATEX: {
            LatexOptions latex;
            // The same option that gives a page's block chooses the LaTeX part. Marks and line
            // numbers are not passed on for this format.
            latex.layout = options.fragment ? LatexLayout::Fragment : LatexLayout::Document;
            latex.lines = options.lines;
            latex.width = options.width;
            latex.longLines = options.longLines;
            return WriteLatexText(document, scheme, latex, sink);
        }
        // tintwell_write_to refuses unknown formats before it gets here. A format let through by
        // ValidFormat but lacking a case would be reported as out of memory.
        default:
            return false;
    }
}

// Pieces handed to a sink at the most: small enough that a caller's buffer of a few pieces
// takes them.
constexpr std::size_t kSinkPiece = std::size_t{1} << 16;

// The lines of a picture or LaTeX text: "A-B" or "A".
std::optional<LineSpan> LinesOf(const char* text) {
    // Reuses the parser of marked lines and then narrows what it accepts. The text must not be
    // null; the setter deals with null and empty text itself. The comma is looked for separately,
    // so that a list is refused even if it parses to a single range.
    const std::optional<LineMarks> marks = LineMarks::Parse(text);
    if (!marks || marks->Ranges().size() != 1 ||
        std::string_view(text).find(',') != std::string_view::npos)
        return std::nullopt;
    return LineSpan{marks->Ranges()[0].first, marks->Ranges()[0].second};
}

}  // namespace

extern "C" {

// The macro is expanded when the library is built, so a program compiled with another header still
// learns the version of the library it has loaded.
long tintwell_version(void) {
    return TINTWELL_VERSION;
}

const char* tintwell_version_string(void) {
    return TINTWELL_VERSION_STRING;
}

const char* tintwell_strerror(int status) {
    switch (status) {
        case TINTWELL_OK:
            return "success";
        case TINTWELL_ERROR_ARGUMENT:
            return "invalid argument";
        case TINTWELL_ERROR_NO_MEMORY:
            return "out of memory";
        case TINTWELL_ERROR_BUFFER_TOO_SMALL:
            return "buffer too small";
        case TINTWELL_ERROR_READ:
            return "cannot read the file";
        case TINTWELL_ERROR_UNSUPPORTED:
            return "format or option not supported by this version of the library";
        case TINTWELL_ERROR_SINK:
            return "the output's receiver stopped the writing";
        default:
            return "unknown status";
    }
}

const char* tintwell_class_name(int style_class) {
    // The test for negative numbers must come before the cast below, which would turn -1 into a
    // huge index.
    if (style_class < 0 || style_class >= TINTWELL_CLASS_COUNT) return nullptr;
    // The names are literals of the class table, each followed by its zero byte.
    return kStyleClasses[static_cast<std::size_t>(style_class)].name.data();
}

int tintwell_classify(const void* text, size_t length, int asm_mode, unsigned char* styles) {
    // Empty text may come with both pointers null. For any other length, styles must have room for
    // length bytes.
    if (!ValidText(text, length) || (styles == nullptr && length > 0) || !ValidAsmMode(asm_mode))
        return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        SourceDocument document =
            MakeSourceDocument(std::string_view(static_cast<const char*>(text), length));
        bool asmEnabled = false;
        Classify(document, asm_mode, asmEnabled);
        // Copied only after classification has succeeded, so a failure leaves the caller's array
        // untouched. The size is length, not that of the style array, and the test avoids passing
        // memcpy a null pointer for empty text.
        if (length > 0) std::memcpy(styles, document.styleBytes.data(), length);
        return TINTWELL_OK;
    });
}

int tintwell_scan_trailing_options(const void* text, size_t length, int* enabled) {
    // Scans the caller's bytes in place, without making a document. The length is used as it
    // stands, since no terminating zero byte is counted in it.
    if (!ValidText(text, length) || enabled == nullptr) return TINTWELL_ERROR_ARGUMENT;
    *enabled = ScanTrailingOptions(static_cast<const std::uint8_t*>(text), length) ? 1 : 0;
    return TINTWELL_OK;
}

int tintwell_document_new(const void* text, size_t length, int asm_mode,
                          tintwell_document** document) {
    if (!ValidText(text, length) || document == nullptr || !ValidAsmMode(asm_mode))
        return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        return NewDocument(
            MakeSourceDocument(std::string_view(static_cast<const char*>(text), length)), asm_mode,
            document);
    });
}

int tintwell_document_read(const char* path, int asm_mode, tintwell_document** document) {
    if (path == nullptr || document == nullptr || !ValidAsmMode(asm_mode))
        return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        std::optional<SourceDocument> read = ReadSourceDocument(path);
        // An unreadable file is an ordinary result, told by the empty optional, and so gets its
        // own status instead of going through the catch in Guarded.
        if (!read) return TINTWELL_ERROR_READ;
        return NewDocument(std::move(*read), asm_mode, document);
    });
}

void tintwell_document_free(tintwell_document* document) {
    delete document;
}

size_t tintwell_document_length(const tintwell_document* document) {
    // Leaves out the terminating zero byte: a text of 5 bytes is stored as 6. A null handle reads
    // as empty.
    return document != nullptr ? document->document.sourceBytes.size() - 1 : 0;
}

const unsigned char* tintwell_document_text(const tintwell_document* document) {
    return document != nullptr ? document->document.sourceBytes.data() : nullptr;
}

const unsigned char* tintwell_document_styles(const tintwell_document* document) {
    return document != nullptr ? document->document.styleBytes.data() : nullptr;
}

int tintwell_document_asm(const tintwell_document* document) {
    return document != nullptr && document->asmEnabled ? 1 : 0;
}

int tintwell_scheme_new(tintwell_scheme** scheme) {
    if (scheme == nullptr) return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        *scheme = new tintwell_scheme{DefaultColourScheme()};
        return TINTWELL_OK;
    });
}

int tintwell_scheme_read(const char* path, tintwell_scheme** scheme) {
    if (path == nullptr || scheme == nullptr) return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        auto* made = new tintwell_scheme{DefaultColourScheme()};
        bool read = false;
        {
            // Held for the read alone and released at the end of the inner block. Calls from
            // several threads wait here for each other, while the other functions do not take this
            // lock.
            const std::lock_guard<std::mutex> hold(SettingsReaderLock());
            read = ReadSchemeFile(path, made->scheme);
        }
        if (!read) {
            // The new scheme was never handed out, so it is freed here and the caller's pointer
            // keeps its old value.
            delete made;
            return TINTWELL_ERROR_READ;
        }
        *scheme = made;
        return TINTWELL_OK;
    });
}

int tintwell_scheme_copy(const tintwell_scheme* scheme, tintwell_scheme** copy) {
    if (scheme == nullptr || copy == nullptr) return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        *copy = new tintwell_scheme{*scheme};
        return TINTWELL_OK;
    });
}

void tintwell_scheme_free(tintwell_scheme* scheme) {
    delete scheme;
}

int tintwell_scheme_colour(const tintwell_scheme* scheme, int style_class, unsigned long* rgb) {
    if (scheme == nullptr || rgb == nullptr || style_class < 0 ||
        style_class >= TINTWELL_CLASS_COUNT)
        return TINTWELL_ERROR_ARGUMENT;
    *rgb = ToRgb(scheme->scheme.colours[static_cast<std::size_t>(style_class)]);
    return TINTWELL_OK;
}

int tintwell_scheme_set_colour(tintwell_scheme* scheme, int style_class, unsigned long rgb) {
    // A value above 0xFFFFFF is refused, since FromRgb would silently lose its high bits:
    // 0x1FF0000 would be stored as plain red.
    if (scheme == nullptr || style_class < 0 || style_class >= TINTWELL_CLASS_COUNT ||
        rgb > 0xFFFFFFul)
        return TINTWELL_ERROR_ARGUMENT;
    scheme->scheme.colours[static_cast<std::size_t>(style_class)] = FromRgb(rgb);
    return TINTWELL_OK;
}

const char* tintwell_scheme_font_name(const tintwell_scheme* scheme) {
    return scheme != nullptr ? scheme->scheme.fontName.c_str() : nullptr;
}

int tintwell_scheme_font_size(const tintwell_scheme* scheme) {
    return scheme != nullptr ? scheme->scheme.fontSize : 0;
}

int tintwell_scheme_set_font(tintwell_scheme* scheme, const char* name, int size) {
    if (scheme == nullptr || name == nullptr || size < kMinFontSize || size > kMaxFontSize)
        return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        // The name goes first because copying it can run out of memory. The size is then still the
        // old one, and the scheme keeps a matching pair.
        scheme->scheme.fontName = name;
        scheme->scheme.fontSize = size;
        return TINTWELL_OK;
    });
}

int tintwell_options_new(tintwell_options** options) {
    if (options == nullptr) return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        *options = new tintwell_options{};
        return TINTWELL_OK;
    });
}

void tintwell_options_free(tintwell_options* options) {
    delete options;
}

// Sets the options that hold a number. An option of another type gives ARGUMENT and an unknown
// number gives UNSUPPORTED, so a new option has to be entered in all three setters to get the
// right status.
int tintwell_options_set_number(tintwell_options* options, int option, long value) {
    if (options == nullptr) return TINTWELL_ERROR_ARGUMENT;
    switch (option) {
        case TINTWELL_OPTION_LINE_NUMBERS:
            if (value != 0 && value != 1) return TINTWELL_ERROR_ARGUMENT;
            options->lineNumbers = value == 1;
            return TINTWELL_OK;
        case TINTWELL_OPTION_ANSI_COLOURS:
            if (value != TINTWELL_ANSI_TRUE_COLOUR && value != TINTWELL_ANSI_256)
                return TINTWELL_ERROR_ARGUMENT;
            options->ansiColours =
                value == TINTWELL_ANSI_256 ? AnsiColours::Palette256 : AnsiColours::TrueColour;
            return TINTWELL_OK;
        case TINTWELL_OPTION_FRAGMENT:
            if (value != 0 && value != 1) return TINTWELL_ERROR_ARGUMENT;
            options->fragment = value == 1;
            return TINTWELL_OK;
        case TINTWELL_OPTION_WIDTH:
            // Checked while the value is still signed: after the cast, -1 would be an enormous
            // width.
            if (value < 0 || value > 100000) return TINTWELL_ERROR_ARGUMENT;
            options->width = static_cast<std::size_t>(value);
            return TINTWELL_OK;
        case TINTWELL_OPTION_LONG_LINES:
            if (value != TINTWELL_LONG_LINES_WRAP && value != TINTWELL_LONG_LINES_CUT)
                return TINTWELL_ERROR_ARGUMENT;
            options->longLines =
                value == TINTWELL_LONG_LINES_CUT ? LongLines::Cut : LongLines::Wrap;
            return TINTWELL_OK;
        case TINTWELL_OPTION_TITLE:
        case TINTWELL_OPTION_DARK_SCHEME:
        case TINTWELL_OPTION_MARK_LINES:
        case TINTWELL_OPTION_STYLESHEET_HREF:
        case TINTWELL_OPTION_LINES:
            return TINTWELL_ERROR_ARGUMENT;
        default:
            return TINTWELL_ERROR_UNSUPPORTED;
    }
}

int tintwell_options_set_text(tintwell_options* options, int option, const char* text) {
    if (options == nullptr) return TINTWELL_ERROR_ARGUMENT;
    switch (option) {
        case TINTWELL_OPTION_TITLE:
            // Copying the text may need memory, so the text setters go through Guarded, unlike the
            // number setter, which only assigns plain values.
            return Guarded([&]() -> int {
                options->title = text != nullptr ? text : "";
                return TINTWELL_OK;
            });
        case TINTWELL_OPTION_STYLESHEET_HREF:
            return Guarded([&]() -> int {
                options->stylesheetHref = text != nullptr ? text : "";
                return TINTWELL_OK;
            });
        case TINTWELL_OPTION_MARK_LINES:
            return Guarded([&]() -> int {
                // Null or empty text clears the marks here, before the parser sees it.
                if (text == nullptr || *text == '\0') {
                    options->marks = LineMarks{};
                    return TINTWELL_OK;
                }
                // Parsed into a local first, so text that is not valid leaves the earlier marks in
                // place.
                const std::optional<LineMarks> marks = LineMarks::Parse(text);
                if (!marks) return TINTWELL_ERROR_ARGUMENT;
                options->marks = *marks;
                return TINTWELL_OK;
            });
        case TINTWELL_OPTION_LINES:
            return Guarded([&]() -> int {
                if (text == nullptr || *text == '\0') {
                    options->lines = LineSpan{};
                    return TINTWELL_OK;
                }
                // "3-5" is accepted, but "3-5,9" is not, although MARK_LINES takes it: these
                // writers show one run of lines.
                const std::optional<LineSpan> lines = LinesOf(text);
                if (!lines) return TINTWELL_ERROR_ARGUMENT;
                options->lines = *lines;
                return TINTWELL_OK;
            });
        case TINTWELL_OPTION_LINE_NUMBERS:
        case TINTWELL_OPTION_ANSI_COLOURS:
        case TINTWELL_OPTION_FRAGMENT:
        case TINTWELL_OPTION_DARK_SCHEME:
        case TINTWELL_OPTION_WIDTH:
        case TINTWELL_OPTION_LONG_LINES:
            return TINTWELL_ERROR_ARGUMENT;
        default:
            return TINTWELL_ERROR_UNSUPPORTED;
    }
}

int tintwell_options_set_scheme(tintwell_options* options, int option,
                                const tintwell_scheme* scheme) {
    if (options == nullptr) return TINTWELL_ERROR_ARGUMENT;
    if (option != TINTWELL_OPTION_DARK_SCHEME) {
        // Known options of the other types are recognised by range, which relies on the numbers
        // running without a gap from TITLE to LONG_LINES. A new last option needs this bound
        // moved.
        return option >= TINTWELL_OPTION_TITLE && option <= TINTWELL_OPTION_LONG_LINES
                   ? TINTWELL_ERROR_ARGUMENT
                   : TINTWELL_ERROR_UNSUPPORTED;
    }
    return Guarded([&]() -> int {
        if (scheme == nullptr) {
            options->darkScheme.reset();
        } else {
            options->darkScheme = scheme->scheme;
        }
        return TINTWELL_OK;
    });
}

// Runs the writer once with a sink that copies and counts. The document and format are checked in
// tintwell_write_to; only size is checked here, as that function does not know it. On any failure
// other than a small buffer, *size stays unchanged.
int tintwell_write(const tintwell_document* document, const tintwell_scheme* scheme, int format,
                   const tintwell_options* options, char* buffer, size_t capacity, size_t* size) {
    if (size == nullptr) return TINTWELL_ERROR_ARGUMENT;
    // One pass: what fits is copied, the rest only counted, so that a buffer large enough takes
    // the output at once and a size query holds nothing.
    struct Into {
        char* buffer;
        std::size_t capacity;
        // Counts the whole output, so it may grow past capacity. A null buffer starts with
        // capacity 0, whatever the caller passed.
        std::size_t size;
    } into{buffer, buffer != nullptr ? capacity : 0, 0};
    // The lambda captures nothing, which lets it become a plain C function pointer. Its state
    // travels through context instead.
    const tintwell_sink copy = [](void* context, const char* bytes, std::size_t length) {
        Into& target = *static_cast<Into*>(context);
        // The inner min keeps the subtraction from wrapping once size has passed capacity. With
        // capacity 100 and 90 bytes stored, a piece of 20 does not fit in the remaining 10, so
        // size becomes 110. From then on the room is 0 and no later piece is copied behind the
        // gap.
        if (length <= target.capacity - std::min(target.size, target.capacity) &&
            target.buffer != nullptr)
            std::memcpy(target.buffer + target.size, bytes, length);
        target.size += length;
        return 0;
    };
    const int status = tintwell_write_to(document, scheme, format, options, copy, &into);
    if (status != TINTWELL_OK) return status;
    *size = into.size;
    // The needed size is already stored at this point, so the caller can allocate it and call
    // again. A size query never counts as too small.
    return buffer != nullptr && into.size > capacity ? TINTWELL_ERROR_BUFFER_TOO_SMALL
                                                     : TINTWELL_OK;
}

int tintwell_write_to(const tintwell_document* document, const tintwell_scheme* scheme, int format,
                      const tintwell_options* options, tintwell_sink sink, void* context) {
    if (sink == nullptr) return TINTWELL_ERROR_ARGUMENT;
    if (document == nullptr) return TINTWELL_ERROR_ARGUMENT;
    if (!ValidFormat(format)) return TINTWELL_ERROR_UNSUPPORTED;
    return Guarded([&]() -> int {
        // Built on the first call and only read afterwards, so threads can share it.
        static const tintwell_options kDefaults;
        const ColourScheme& used = scheme != nullptr ? scheme->scheme : DefaultColourScheme();
        // Remembers a refusal for the whole call: even if a writer handed over more text
        // afterwards, the loop below would not call the sink again.
        bool stopped = false;
        const auto pieces = [&](std::string_view text) {
            // Cuts the writer's text to the piece limit: 150000 bytes go out as 65536, 65536 and
            // 18928. Empty text makes no call to the sink, so a receiver does not see pieces of
            // length 0.
            for (std::size_t at = 0; at < text.size() && !stopped; at += kSinkPiece) {
                const std::size_t piece = std::min(kSinkPiece, text.size() - at);
                stopped = sink(context, text.data() + at, piece) != 0;
            }
            // Tells the writer whether to go on. A false here makes WriteFormat return false as
            // well.
            return !stopped;
        };
        if (WriteFormat(document->document, used, format, options != nullptr ? *options : kDefaults,
                        pieces))
            return TINTWELL_OK;
        // WriteFormat gives false both for a refused piece and for lack of memory, and only
        // stopped tells them apart.
        return stopped ? TINTWELL_ERROR_SINK : TINTWELL_ERROR_NO_MEMORY;
    });
}

}  // extern "C"
