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
#include "document/html_export.h"
#include "document/read_source.h"
#include "document/rtf_render.h"
#include "document/trailing_options.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"

struct tintwell_document {
    tintwell::SourceDocument document;
    bool asmEnabled = false;
};

struct tintwell_scheme {
    tintwell::ColourScheme scheme;
};

struct tintwell_options {
    std::string title;
    bool lineNumbers = false;
    tintwell::AnsiColours ansiColours = tintwell::AnsiColours::TrueColour;
};

namespace {

using namespace tintwell;

// Every entry point runs its work through here, so that no exception reaches a C caller. The code
// below throws only for memory (allocation, or sizes beyond what a container holds).
template <typename Work>
int Guarded(Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return TINTWELL_ERROR_NO_MEMORY;
    }
}

// The tables are filled once per process and only read afterwards, by any thread.
void EnsureKeywordTables() {
    static std::once_flag loaded;
    std::call_once(loaded, [] { LoadKeywordTables(); });
}

bool ValidAsmMode(int mode) {
    return mode == TINTWELL_ASM_OFF || mode == TINTWELL_ASM_ON || mode == TINTWELL_ASM_FROM_TEXT;
}

// A text the library can copy with its terminating zero byte.
bool ValidText(const void* text, std::size_t length) {
    return (text != nullptr || length == 0) && length < static_cast<std::size_t>(PTRDIFF_MAX);
}

// The scheme's 0x00BBGGRR colours and the interface's 0xRRGGBB.
unsigned long ToRgb(std::uint32_t colour) {
    return static_cast<unsigned long>(RedOf(colour)) << 16 |
           static_cast<unsigned long>(GreenOf(colour)) << 8 |
           static_cast<unsigned long>(BlueOf(colour));
}
std::uint32_t FromRgb(unsigned long rgb) {
    return MakeColour(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
}

void Classify(SourceDocument& document, int asmMode, bool& asmEnabled) {
    EnsureKeywordTables();
    asmEnabled = asmMode == TINTWELL_ASM_ON;
    if (asmMode == TINTWELL_ASM_FROM_TEXT) {
        asmEnabled =
            ScanTrailingOptions(document.sourceBytes.data(), document.sourceBytes.size() - 1);
    }
    ClassifySource(document, asmEnabled);
}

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

bool ValidFormat(int format) {
    return format == TINTWELL_FORMAT_HTML || format == TINTWELL_FORMAT_RTF ||
           format == TINTWELL_FORMAT_ANSI || format == TINTWELL_FORMAT_HTML_BLOCK;
}

// The output of a format, built whole by the program's writer.
std::string Output(const tintwell_document& document, const ColourScheme& scheme, int format,
                   const tintwell_options& options) {
    switch (format) {
        case TINTWELL_FORMAT_HTML: {
            HtmlPageOptions page;
            page.title = options.title;
            page.lineNumbers = options.lineNumbers;
            return BuildHtmlPage(document.document, scheme, page);
        }
        case TINTWELL_FORMAT_HTML_BLOCK:
            return BuildHtmlBlock(document.document, scheme, options.lineNumbers);
        case TINTWELL_FORMAT_RTF:
            return BuildRtfText(document.document, scheme, RtfAudience::OtherPrograms);
        case TINTWELL_FORMAT_ANSI:
            return BuildAnsiText(document.document, scheme,
                                 AnsiOptions{options.ansiColours, options.lineNumbers});
        default:
            return {};
    }
}

// Checks the arguments every writer call shares and builds the output.
int BuildOutput(const tintwell_document* document, const tintwell_scheme* scheme, int format,
                const tintwell_options* options, std::string& output) {
    if (document == nullptr) return TINTWELL_ERROR_ARGUMENT;
    if (!ValidFormat(format)) return TINTWELL_ERROR_UNSUPPORTED;
    static const tintwell_options kDefaults;
    const ColourScheme& used = scheme != nullptr ? scheme->scheme : DefaultColourScheme();
    output = Output(*document, used, format, options != nullptr ? *options : kDefaults);
    return TINTWELL_OK;
}

// Pieces handed to a sink: large enough that a sink's own cost per call does not matter.
constexpr std::size_t kSinkPiece = std::size_t{1} << 16;

}  // namespace

extern "C" {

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
    if (style_class < 0 || style_class >= TINTWELL_CLASS_COUNT) return nullptr;
    // The names are literals of the class table, each followed by its zero byte.
    return kStyleClasses[static_cast<std::size_t>(style_class)].name.data();
}

int tintwell_classify(const void* text, size_t length, int asm_mode, unsigned char* styles) {
    if (!ValidText(text, length) || (styles == nullptr && length > 0) || !ValidAsmMode(asm_mode))
        return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        SourceDocument document =
            MakeSourceDocument(std::string_view(static_cast<const char*>(text), length));
        bool asmEnabled = false;
        Classify(document, asm_mode, asmEnabled);
        if (length > 0) std::memcpy(styles, document.styleBytes.data(), length);
        return TINTWELL_OK;
    });
}

int tintwell_scan_trailing_options(const void* text, size_t length, int* enabled) {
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
        if (!read) return TINTWELL_ERROR_READ;
        return NewDocument(std::move(*read), asm_mode, document);
    });
}

void tintwell_document_free(tintwell_document* document) {
    delete document;
}

size_t tintwell_document_length(const tintwell_document* document) {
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
        {
            const std::lock_guard<std::mutex> hold(SettingsReaderLock());
            // ReadEditorSettings reads every key of the scheme (its default when missing), so
            // nothing of an earlier read remains in the state it fills.
            if (!CanLoadPrefs(path)) {
                delete made;
                return TINTWELL_ERROR_READ;
            }
            ReadEditorSettings(path);
            made->scheme = Settings().scheme;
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

int tintwell_options_set_number(tintwell_options* options, int option, long value) {
    if (options == nullptr) return TINTWELL_ERROR_ARGUMENT;
    switch (option) {
        case TINTWELL_OPTION_TITLE:
            return TINTWELL_ERROR_ARGUMENT;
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
        default:
            return TINTWELL_ERROR_UNSUPPORTED;
    }
}

int tintwell_options_set_text(tintwell_options* options, int option, const char* text) {
    if (options == nullptr) return TINTWELL_ERROR_ARGUMENT;
    switch (option) {
        case TINTWELL_OPTION_TITLE:
            return Guarded([&]() -> int {
                options->title = text != nullptr ? text : "";
                return TINTWELL_OK;
            });
        case TINTWELL_OPTION_LINE_NUMBERS:
        case TINTWELL_OPTION_ANSI_COLOURS:
            return TINTWELL_ERROR_ARGUMENT;
        default:
            return TINTWELL_ERROR_UNSUPPORTED;
    }
}

int tintwell_write(const tintwell_document* document, const tintwell_scheme* scheme, int format,
                   const tintwell_options* options, char* buffer, size_t capacity, size_t* size) {
    if (size == nullptr) return TINTWELL_ERROR_ARGUMENT;
    // One pass: what fits is copied, the rest only counted, so that a buffer large enough takes
    // the output at once and a size query holds nothing.
    struct Into {
        char* buffer;
        std::size_t capacity;
        std::size_t size;
    } into{buffer, buffer != nullptr ? capacity : 0, 0};
    const tintwell_sink copy = [](void* context, const char* bytes, std::size_t length) {
        Into& target = *static_cast<Into*>(context);
        if (length <= target.capacity - std::min(target.size, target.capacity) &&
            target.buffer != nullptr)
            std::memcpy(target.buffer + target.size, bytes, length);
        target.size += length;
        return 0;
    };
    const int status = tintwell_write_to(document, scheme, format, options, copy, &into);
    if (status != TINTWELL_OK) return status;
    *size = into.size;
    return buffer != nullptr && into.size > capacity ? TINTWELL_ERROR_BUFFER_TOO_SMALL
                                                     : TINTWELL_OK;
}

int tintwell_write_to(const tintwell_document* document, const tintwell_scheme* scheme, int format,
                      const tintwell_options* options, tintwell_sink sink, void* context) {
    if (sink == nullptr) return TINTWELL_ERROR_ARGUMENT;
    return Guarded([&]() -> int {
        std::string output;
        if (const int status = BuildOutput(document, scheme, format, options, output);
            status != TINTWELL_OK)
            return status;
        for (std::size_t at = 0; at < output.size(); at += kSinkPiece) {
            const std::size_t piece = std::min(kSinkPiece, output.size() - at);
            if (sink(context, output.data() + at, piece) != 0) return TINTWELL_ERROR_SINK;
        }
        return TINTWELL_OK;
    });
}

}  // extern "C"
