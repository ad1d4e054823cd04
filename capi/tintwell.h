/* libtintwell's C interface: classifying Zanthic source, colour schemes, and the writers. */
#ifndef TINTWELL_H
#define TINTWELL_H

/*
 * Conventions of the whole interface:
 *
 * - Text is bytes, one byte per character (the Windows-1252 text the Zanthic IDE writes), given
 *   as a pointer and a length; it may hold any byte, zero bytes too. Outputs are bytes with a
 *   length and are not terminated by a zero byte.
 * - Every function that can fail returns a status: TINTWELL_OK (0) on success, one of the
 *   TINTWELL_ERROR_... codes otherwise; tintwell_strerror names it. On failure no output
 *   parameter is changed unless its description says so, and nothing is left half done.
 * - Objects are opaque handles made by a ..._new or ..._read function and released by the
 *   matching ..._free, which accepts NULL. The library never keeps a pointer the caller passed in
 *   once a call has returned; strings it returns stay valid as long as their handle is not changed
 *   or freed.
 * - The library has no state a caller can see and may be called from several threads at once.
 *   A handle may be read (classified text written, a scheme or options used) by any number of
 *   threads at the same time; it must not be changed while another thread uses it.
 * - No C++ exception or signal leaves the library; running out of memory is
 *   TINTWELL_ERROR_NO_MEMORY.
 * - Interfaces grow without breaking programs built against older headers: new functions, new
 *   status codes, new formats and new option numbers are added, existing ones keep their meaning
 *   and numbers. A program built against a newer header that asks an older library for a format
 *   or option it does not know gets TINTWELL_ERROR_UNSUPPORTED.
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TINTWELL_BUILDING_LIBRARY) && defined(__GNUC__)
#define TINTWELL_API __attribute__((visibility("default")))
#else
#define TINTWELL_API
#endif

/* The version of this header. tintwell_version tells that of the library loaded. */
#define TINTWELL_VERSION_MAJOR 1
#define TINTWELL_VERSION_MINOR 0
#define TINTWELL_VERSION_PATCH 0
#define TINTWELL_VERSION_STRING "1.0.0"
/* MAJOR * 10000 + MINOR * 100 + PATCH: 10000 for 1.0.0. */
#define TINTWELL_VERSION \
    (TINTWELL_VERSION_MAJOR * 10000L + TINTWELL_VERSION_MINOR * 100L + TINTWELL_VERSION_PATCH)

/* The library's version as TINTWELL_VERSION computes it, and as "MAJOR.MINOR.PATCH". */
TINTWELL_API long tintwell_version(void);
TINTWELL_API const char* tintwell_version_string(void);

/* ---- Status codes ------------------------------------------------------------------------ */

enum {
    TINTWELL_OK = 0,
    /* A null pointer where one is needed, an unknown class or assembler mode, a value out of
       range, or a length the library cannot hold. */
    TINTWELL_ERROR_ARGUMENT = 1,
    TINTWELL_ERROR_NO_MEMORY = 2,
    /* The caller's buffer cannot hold the output; the size needed has been stored. */
    TINTWELL_ERROR_BUFFER_TOO_SMALL = 3,
    /* A file could not be read: missing, not a regular file, unreadable, or a settings file
       larger than the program reads (64 MiB). */
    TINTWELL_ERROR_READ = 4,
    /* A format or option number that this version of the library does not know. */
    TINTWELL_ERROR_UNSUPPORTED = 5,
    /* The caller's sink asked to stop (see tintwell_write_to). */
    TINTWELL_ERROR_SINK = 6
};

/* A short English text for a status ("success", "buffer too small", ...); for an unknown code
   "unknown status". The text is static and never freed. */
TINTWELL_API const char* tintwell_strerror(int status);

/* ---- Style classes and style bytes -------------------------------------------------------- */

/* The fourteen classes. Class 0 (Background) is also the class of bytes no rule paints, which are
   drawn in NormalText's colour. */
enum {
    TINTWELL_CLASS_BACKGROUND = 0,
    TINTWELL_CLASS_NORMAL_TEXT = 1,
    TINTWELL_CLASS_ASM_KEYWORD = 2,
    TINTWELL_CLASS_BASIC_KEYWORD = 3,
    TINTWELL_CLASS_COMMENT = 4,
    TINTWELL_CLASS_CONSTANT = 5,
    TINTWELL_CLASS_LABEL = 6,
    TINTWELL_CLASS_NUMBER = 7,
    TINTWELL_CLASS_OPERATOR = 8,
    TINTWELL_CLASS_POINTER = 9,
    TINTWELL_CLASS_ZANTHIC_KEYWORD = 10,
    TINTWELL_CLASS_SEPARATOR = 11,
    TINTWELL_CLASS_STRING = 12,
    TINTWELL_CLASS_STRUCTURE = 13,
    TINTWELL_CLASS_COUNT = 14
};

/* A style byte holds the class in its low six bits and TINTWELL_STYLE_BOLD for bold; its top bit
   is 0. */
#define TINTWELL_STYLE_BOLD 64
#define TINTWELL_STYLE_CLASS(style) ((style)&63)
#define TINTWELL_STYLE_IS_BOLD(style) (((style)&TINTWELL_STYLE_BOLD) != 0)

/* The class's name as settings files and the program know it ("NormalText", "ASMKeyword", ...),
   or NULL for a number outside 0 to TINTWELL_CLASS_COUNT - 1. Static text. */
TINTWELL_API const char* tintwell_class_name(int style_class);

/* ---- Classifying ------------------------------------------------------------------------- */

/* The assembler switch: inline x86 mnemonics are coloured only while it is on. FROM_TEXT turns it
   on when the comment lines at the end of the text hold "; enableasm", as the program does for
   the files it opens. */
enum { TINTWELL_ASM_OFF = 0, TINTWELL_ASM_ON = 1, TINTWELL_ASM_FROM_TEXT = 2 };

/* Writes one style byte per byte of text to styles[0 .. length - 1]. text may be NULL when length
   is 0. The same bytes as the program gives the text. */
TINTWELL_API int tintwell_classify(const void* text, size_t length, int asm_mode,
                                   unsigned char* styles);

/* Whether the run of comment lines at the end of the text holds "; enableasm" (the case of A-Z
   aside): *enabled becomes 1 or 0. */
TINTWELL_API int tintwell_scan_trailing_options(const void* text, size_t length, int* enabled);

/* ---- Documents: a text with its style bytes ------------------------------------------------ */

typedef struct tintwell_document tintwell_document;

/* A classified copy of the text. text may be NULL when length is 0. */
TINTWELL_API int tintwell_document_new(const void* text, size_t length, int asm_mode,
                                       tintwell_document** document);
/* The whole file at path (bytes of the platform's file names), classified; TINTWELL_ERROR_READ
   when it cannot be read or is not a regular file. */
TINTWELL_API int tintwell_document_read(const char* path, int asm_mode,
                                        tintwell_document** document);
TINTWELL_API void tintwell_document_free(tintwell_document* document);

/* The text's length, its bytes and its style bytes (length of each, valid until the document is
   freed), and whether the assembler switch was on for it (1 or 0). */
TINTWELL_API size_t tintwell_document_length(const tintwell_document* document);
TINTWELL_API const unsigned char* tintwell_document_text(const tintwell_document* document);
TINTWELL_API const unsigned char* tintwell_document_styles(const tintwell_document* document);
TINTWELL_API int tintwell_document_asm(const tintwell_document* document);

/* ---- Colour schemes ---------------------------------------------------------------------- */

/* A colour per class and the editor font. Colours are 0xRRGGBB. */
typedef struct tintwell_scheme tintwell_scheme;

/* The program's default scheme. */
TINTWELL_API int tintwell_scheme_new(tintwell_scheme** scheme);
/* The scheme in the group "Editor" of a settings file: Tintwell's own (Tintwell.prefs) or the
   IDE's, which share the keys. Read with the program's settings code, so it gives what the
   program shows with that file: a missing key gives its default, the font size is clamped to 1
   to 512 points. TINTWELL_ERROR_READ when the file cannot be loaded. */
TINTWELL_API int tintwell_scheme_read(const char* path, tintwell_scheme** scheme);
TINTWELL_API int tintwell_scheme_copy(const tintwell_scheme* scheme, tintwell_scheme** copy);
TINTWELL_API void tintwell_scheme_free(tintwell_scheme* scheme);

/* The colour of a class (0 to TINTWELL_CLASS_COUNT - 1; 0 is the background). */
TINTWELL_API int tintwell_scheme_colour(const tintwell_scheme* scheme, int style_class,
                                        unsigned long* rgb);
TINTWELL_API int tintwell_scheme_set_colour(tintwell_scheme* scheme, int style_class,
                                            unsigned long rgb);
/* The font's name (bytes as the settings file gives them, zero-terminated; valid until the
   scheme is changed or freed) and size in points. */
TINTWELL_API const char* tintwell_scheme_font_name(const tintwell_scheme* scheme);
TINTWELL_API int tintwell_scheme_font_size(const tintwell_scheme* scheme);
/* name is zero-terminated; size from 1 to 512 points. */
TINTWELL_API int tintwell_scheme_set_font(tintwell_scheme* scheme, const char* name, int size);

/* ---- Writers ----------------------------------------------------------------------------- */

/* The outputs, each the program's own writer:
   HTML  the page that "tintwell --html" writes: declared charset windows-1252, <font> colours,
         constant nesting depth; options TITLE, LINE_NUMBERS (each number a link to the line's
         anchor "#L42"), MARK_LINES and FRAGMENT (the block alone, as HTML_BLOCK).
   RTF   the RTF text for other programs that "tintwell --rtf" writes (code page 1252, \par line
         ends, the scheme's background and font).
   ANSI  the terminal text of "tintwell --ansi": UTF-8 with 24-bit or 256-colour escape sequences,
         no control byte of the source passed through; options ANSI_COLOURS, LINE_NUMBERS and
         MARK_LINES.
   HTML_BLOCK  the page's text block alone, for a page of another site: its <pre> (with
         LINE_NUMBERS the row of the numbers' and the text's) carrying the scheme's background
         and NormalText colours in its style attribute; options LINE_NUMBERS and MARK_LINES.
   HTML_CLASSES  the page with classes of "tintwell --html --css": one CSS class per style class
         (tw-kw, tw-cm, ...), its style sheet in the head; options TITLE, LINE_NUMBERS,
         MARK_LINES, DARK_SCHEME, STYLESHEET_HREF and FRAGMENT (the block alone, after its own
         style sheet unless STYLESHEET_HREF is given).
   STYLESHEET  the style sheet for pages with classes that link it (every class, bold, the line
         column); option DARK_SCHEME.
   BBCODE  the BBCode of "tintwell --bbcode" for forums: [color=#RRGGBB] and [b] in
         [font=Courier New], UTF-8, no byte of the source able to open or close a tag.
   SVG   the picture of "tintwell --svg": the text kept as text in the scheme's font, colours and
         bold; options LINES, WIDTH, LONG_LINES and MARK_LINES.
   LATEX the LaTeX document of "tintwell --latex" (with FRAGMENT a part to \input), standard
         packages only; options LINES, WIDTH, LONG_LINES and FRAGMENT.
   Later versions add formats under new numbers. */
enum {
    TINTWELL_FORMAT_HTML = 1,
    TINTWELL_FORMAT_RTF = 2,
    TINTWELL_FORMAT_ANSI = 3,
    TINTWELL_FORMAT_HTML_BLOCK = 4,
    TINTWELL_FORMAT_HTML_CLASSES = 5,
    TINTWELL_FORMAT_STYLESHEET = 6,
    TINTWELL_FORMAT_BBCODE = 7,
    TINTWELL_FORMAT_SVG = 8,
    TINTWELL_FORMAT_LATEX = 9
};

/* Options of the writers, by number; a writer ignores the options it does not use. Each option
   has a type: a number (tintwell_options_set_number), a text (tintwell_options_set_text) or a
   scheme (tintwell_options_set_scheme).
   TITLE         text: the page's <title> (bytes; UTF-8 sequences become character references,
                 control bytes are left out). Default: none.
   LINE_NUMBERS  number: 1 numbers the lines (a column of its own that a selection skips in the
                 page, a faint column in the terminal text), 0 not. Default 0.
   ANSI_COLOURS  number: TINTWELL_ANSI_TRUE_COLOUR (default) or TINTWELL_ANSI_256.
   FRAGMENT      number: 1 writes the part to put into another document (a page's block, a LaTeX
                 part to \input), 0 the whole. Default 0.
   DARK_SCHEME   scheme: the colours a page with classes shows when the reader prefers a dark
                 colour scheme (copied; NULL: none). Default: none.
   MARK_LINES    text: the lines shown marked, "3-5,9" (numbers from 1, ranges A-B with A <= B,
                 separated by commas); TINTWELL_ERROR_ARGUMENT for anything else. Default: none.
   STYLESHEET_HREF  text: the address of a style sheet that a page with classes links instead of
                 holding its rules. Default: none.
   LINES         text: the lines a picture or LaTeX text shows, "A-B" (or "A", one line).
                 Default: all.
   WIDTH         number: the columns of a picture or LaTeX text, 0 to 100000; 0 (default): the
                 writer's own choice (see the program's --width).
   LONG_LINES    number: TINTWELL_LONG_LINES_WRAP (default) or TINTWELL_LONG_LINES_CUT.
   Later versions add options under new numbers. */
enum {
    TINTWELL_OPTION_TITLE = 1,
    TINTWELL_OPTION_LINE_NUMBERS = 2,
    TINTWELL_OPTION_ANSI_COLOURS = 3,
    TINTWELL_OPTION_FRAGMENT = 4,
    TINTWELL_OPTION_DARK_SCHEME = 5,
    TINTWELL_OPTION_MARK_LINES = 6,
    TINTWELL_OPTION_STYLESHEET_HREF = 7,
    TINTWELL_OPTION_LINES = 8,
    TINTWELL_OPTION_WIDTH = 9,
    TINTWELL_OPTION_LONG_LINES = 10
};
enum { TINTWELL_ANSI_TRUE_COLOUR = 0, TINTWELL_ANSI_256 = 1 };
enum { TINTWELL_LONG_LINES_WRAP = 0, TINTWELL_LONG_LINES_CUT = 1 };

typedef struct tintwell_options tintwell_options;

/* Options with every default. */
TINTWELL_API int tintwell_options_new(tintwell_options** options);
TINTWELL_API void tintwell_options_free(tintwell_options* options);
/* TINTWELL_ERROR_UNSUPPORTED for an option number this library does not know,
   TINTWELL_ERROR_ARGUMENT for an option of the other type or a value out of its range. The text
   is copied; NULL or "" clears it. */
TINTWELL_API int tintwell_options_set_number(tintwell_options* options, int option, long value);
TINTWELL_API int tintwell_options_set_text(tintwell_options* options, int option, const char* text);
/* The scheme is copied; NULL clears the option. */
TINTWELL_API int tintwell_options_set_scheme(tintwell_options* options, int option,
                                             const tintwell_scheme* scheme);

/* Writes the document in a format into the caller's buffer. scheme NULL: the default scheme;
   options NULL: every default.
   - buffer NULL (capacity is then ignored): nothing is written, *size becomes the output's size
     and the call returns TINTWELL_OK; this is the size query of the two-call form.
   - buffer given and the output fits in capacity bytes: *size becomes its size.
   - buffer given and too small: TINTWELL_ERROR_BUFFER_TOO_SMALL, *size becomes the size needed,
     and the buffer's content is unspecified.
   The same document, scheme and options always give the same output, so a buffer of the size
   returned by the query takes it. The buffer remains the caller's. */
TINTWELL_API int tintwell_write(const tintwell_document* document, const tintwell_scheme* scheme,
                                int format, const tintwell_options* options, char* buffer,
                                size_t capacity, size_t* size);

/* Receives output in pieces, in order; returns 0 to go on, anything else to stop. */
typedef int (*tintwell_sink)(void* context, const char* bytes, size_t length);

/* Writes the document in a format to a sink, piece by piece as the writer builds it, never
   holding the whole output. TINTWELL_ERROR_SINK when the sink asked to stop; it is then called no
   more. */
TINTWELL_API int tintwell_write_to(const tintwell_document* document, const tintwell_scheme* scheme,
                                   int format, const tintwell_options* options, tintwell_sink sink,
                                   void* context);

#ifdef __cplusplus
}
#endif

#endif /* TINTWELL_H */
