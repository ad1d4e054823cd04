// The Python module tintwell._tintwell: libtintwell's classifier, schemes and writers for Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capi/tintwell.h"

namespace py = pybind11;

namespace {

// A failed call of the library as a Python exception: what cannot be read is an OSError, a bad
// value a ValueError, memory a MemoryError.
void Check(int status, const std::string& what = {}) {
    // Raising a Python exception needs the interpreter lock, so callers that release it carry the
    // status out of the unlocked block and call this afterwards.
    if (status == TINTWELL_OK) return;
    // With a path or an option's text in what, the message reads "what: reason"; without it, only
    // the library's reason.
    const std::string message =
        what.empty() ? tintwell_strerror(status) : what + ": " + tintwell_strerror(status);
    switch (status) {
        case TINTWELL_ERROR_NO_MEMORY:
            // pybind11 turns std::bad_alloc into a MemoryError.
            throw std::bad_alloc();
        case TINTWELL_ERROR_READ:
            PyErr_SetString(PyExc_OSError, message.c_str());
            // The line above sets Python's error indicator; error_already_set picks it up and
            // carries it through the C++ frames back to the interpreter.
            throw py::error_already_set();
        default:
            // Every status without a case of its own ends here, so a new error code of the library
            // shows up as a ValueError until it gets one.
            throw py::value_error(message);
    }
}

// Three states from Python: None leaves the choice to the text, True and False override it.
int AsmMode(std::optional<bool> enabled) {
    if (!enabled) return TINTWELL_ASM_FROM_TEXT;
    return *enabled ? TINTWELL_ASM_ON : TINTWELL_ASM_OFF;
}

// The view points into the bytes object without a copy, so it is valid only while that object is
// alive. The length comes from Python, so zero bytes inside the data are kept.
std::string_view BytesOf(const py::bytes& data) {
    char* bytes = nullptr;
    Py_ssize_t length = 0;
    if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &length) != 0) throw py::error_already_set();
    return {bytes, static_cast<std::size_t>(length)};
}

struct DocumentFree {
    void operator()(tintwell_document* document) const { tintwell_document_free(document); }
};
using DocumentHandle = std::unique_ptr<tintwell_document, DocumentFree>;

// The caller must hold both the interpreter lock and the object behind bytes. The lock is let go
// only while the library works, so other Python threads can run; that is sound because a bytes
// object does not change and the caller's reference keeps it alive.
DocumentHandle MakeDocument(std::string_view bytes, std::optional<bool> asmEnabled) {
    tintwell_document* document = nullptr;
    int status = TINTWELL_OK;
    {
        py::gil_scoped_release unlocked;
        status = tintwell_document_new(bytes.data(), bytes.size(), AsmMode(asmEnabled), &document);
    }
    // Runs after the inner block has ended, and so with the interpreter lock held again, as
    // raising the exception requires.
    Check(status);
    return DocumentHandle(document);
}

// A colour scheme: the default one, one read from a settings file, or a copy changed by hand.
class Scheme {
  public:
    Scheme() { Check(tintwell_scheme_new(&scheme_)); }
    // Takes over the pointer: the new object frees it in its destructor, so the caller must not.
    explicit Scheme(tintwell_scheme* scheme) : scheme_(scheme) {}
    // Makes a second scheme in the library instead of sharing the pointer, so each object frees
    // its own. pybind11 also uses this constructor when Read returns by value, since the class has
    // no move constructor.
    Scheme(const Scheme& other) { Check(tintwell_scheme_copy(other.scheme_, &scheme_)); }
    // The implicit assignment would copy the bare pointer, and two destructors would then free the
    // same scheme.
    Scheme& operator=(const Scheme&) = delete;
    ~Scheme() { tintwell_scheme_free(scheme_); }

    static Scheme Read(const std::string& path) {
        tintwell_scheme* scheme = nullptr;
        // The path goes into the message, so the OSError tells which file could not be read.
        Check(tintwell_scheme_read(path.c_str(), &scheme), path);
        return Scheme(scheme);
    }

    unsigned long Colour(int styleClass) const {
        unsigned long rgb = 0;
        Check(tintwell_scheme_colour(scheme_, styleClass, &rgb));
        return rgb;
    }
    void SetColour(int styleClass, unsigned long rgb) {
        Check(tintwell_scheme_set_colour(scheme_, styleClass, rgb));
    }
    // The font name's bytes as the settings file gives them.
    py::bytes FontName() const { return py::bytes(tintwell_scheme_font_name(scheme_)); }
    int FontSize() const { return tintwell_scheme_font_size(scheme_); }
    void SetFont(const py::bytes& name, int size) {
        // The library takes a C string, which a string_view does not promise to be; the temporary
        // std::string adds the closing zero and lives until the call has returned.
        Check(tintwell_scheme_set_font(scheme_, std::string(BytesOf(name)).c_str(), size));
    }

    // Lends the pointer to Write; the Scheme stays its owner, so it must outlive the use.
    const tintwell_scheme* get() const { return scheme_; }

  private:
    tintwell_scheme* scheme_ = nullptr;
};

// The result has the length of the input, with the style of byte i at index i. The buffer is sized
// before the call because the library writes straight into it and does not grow it.
py::bytes Classify(const py::bytes& data, std::optional<bool> asmEnabled) {
    const std::string_view bytes = BytesOf(data);
    std::string styles(bytes.size(), '\0');
    int status = TINTWELL_OK;
    {
        py::gil_scoped_release unlocked;
        status = tintwell_classify(bytes.data(), bytes.size(), AsmMode(asmEnabled),
                                   reinterpret_cast<unsigned char*>(styles.data()));
    }
    Check(status);
    return py::bytes(styles);
}

bool AsmFromText(const py::bytes& data) {
    const std::string_view bytes = BytesOf(data);
    int enabled = 0;
    Check(tintwell_scan_trailing_options(bytes.data(), bytes.size(), &enabled));
    // Only the value 1 counts as enabled; anything else the scan leaves here reads as False.
    return enabled == 1;
}

// The tokens of a text for a Pygments lexer: (index, token type, value) for every run of equal
// style bytes, the token type being table[style byte]. data holds one byte per character of text
// (the caller's encoding of it), so the runs' positions are the text's.
py::list Tokens(const py::str& text, const py::bytes& data, std::optional<bool> asmEnabled,
                const py::sequence& table) {
    const std::string_view bytes = BytesOf(data);
    // Python counts characters, not encoded bytes: "é" has length 1, so its Latin-1 byte fits,
    // while its two UTF-8 bytes would be refused. Without this check the run positions could not
    // be used to cut the text.
    if (static_cast<std::size_t>(PyUnicode_GetLength(text.ptr())) != bytes.size())
        throw py::value_error("the text and its bytes differ in length");
    // Copied into a vector of owned references, so the table is walked through Python once and the
    // loop below indexes it directly, even when a style occurs in many runs.
    std::vector<py::object> types;
    for (const py::handle type : table)
        types.push_back(py::reinterpret_borrow<py::object>(type));
    // The index below is masked with 127, so 128 entries cover every value it can take and the
    // lookup needs no check of its own.
    if (types.size() < 128) throw py::value_error("the token table needs 128 entries");
    const DocumentHandle document = MakeDocument(bytes, asmEnabled);
    // The styles belong to the document, so the handle above has to stay alive until the loop is
    // done.
    const unsigned char* const styles = tintwell_document_styles(document.get());
    py::list tokens;
    std::size_t start = 0;
    // Each pass takes the longest run from start and goes on at its end. Styles 5 5 5 70 give the
    // tokens (0, table[5], three characters) and (3, table[70], one character); an empty text
    // gives an empty list.
    while (start < bytes.size()) {
        std::size_t end = start + 1;
        while (end < bytes.size() && styles[end] == styles[start])
            ++end;
        PyObject* value = PyUnicode_Substring(text.ptr(), static_cast<Py_ssize_t>(start),
                                              static_cast<Py_ssize_t>(end));
        if (value == nullptr) throw py::error_already_set();
        // The bold bit is part of the index: class 2 in bold is 66 and looks up table[66], not
        // table[2]. The substring is a new reference, which reinterpret_steal hands over without
        // counting it twice.
        tokens.append(py::make_tuple(start, types[styles[start] & 127],
                                     py::reinterpret_steal<py::object>(value)));
        start = end;
    }
    return tokens;
}

// The formats by the names the command line gives them.
constexpr std::pair<const char*, int> kFormats[] = {
    {"html", TINTWELL_FORMAT_HTML},
    {"html_classes", TINTWELL_FORMAT_HTML_CLASSES},
    {"stylesheet", TINTWELL_FORMAT_STYLESHEET},
    {"rtf", TINTWELL_FORMAT_RTF},
    {"ansi", TINTWELL_FORMAT_ANSI},
    {"bbcode", TINTWELL_FORMAT_BBCODE},
    {"svg", TINTWELL_FORMAT_SVG},
    {"latex", TINTWELL_FORMAT_LATEX},
};

int FormatOf(const std::string& format) {
    // Collects the names passed over, so that when no format matches, the error lists all of them.
    std::string names;
    for (const auto& [name, number] : kFormats) {
        if (format == name) return number;
        names += std::string(names.empty() ? "" : ", ") + name;
    }
    throw py::value_error("unknown format \"" + format + "\": " + names);
}

struct OptionsFree {
    void operator()(tintwell_options* options) const { tintwell_options_free(options); }
};

// The layouts' options, as Write takes them.
struct Layout {
    // Bytes and not str, so the encoding of the title is the caller's choice. An optional without
    // a value means that the option is not set at all.
    std::optional<py::bytes> title;
    bool lineNumbers = false;
    bool palette256 = false;
    bool fragment = false;
    // Borrowed from the Python argument of the call; null when there is no dark scheme.
    const Scheme* darkScheme = nullptr;
    std::optional<std::string> markLines;
    std::optional<std::string> stylesheetHref;
    std::optional<std::string> lines;
    long width = 0;
    bool cutLongLines = false;
};

py::bytes Write(const py::bytes& data, const std::string& format, const Scheme* scheme,
                std::optional<bool> asmEnabled, const Layout& layout) {
    // Looked up first, so an unknown name fails before anything is allocated or classified.
    const int formatNumber = FormatOf(format);
    tintwell_options* made = nullptr;
    Check(tintwell_options_new(&made));
    // Owned from here on, because the Check calls below may throw and the options must still be
    // freed.
    const std::unique_ptr<tintwell_options, OptionsFree> options(made);
    if (layout.title) {
        Check(tintwell_options_set_text(options.get(), TINTWELL_OPTION_TITLE,
                                        std::string(BytesOf(*layout.title)).c_str()));
    }
    Check(tintwell_options_set_number(options.get(), TINTWELL_OPTION_LINE_NUMBERS,
                                      layout.lineNumbers ? 1 : 0));
    Check(tintwell_options_set_number(
        options.get(), TINTWELL_OPTION_ANSI_COLOURS,
        layout.palette256 ? TINTWELL_ANSI_256 : TINTWELL_ANSI_TRUE_COLOUR));
    Check(tintwell_options_set_number(options.get(), TINTWELL_OPTION_FRAGMENT,
                                      layout.fragment ? 1 : 0));
    if (layout.darkScheme != nullptr) {
        Check(tintwell_options_set_scheme(options.get(), TINTWELL_OPTION_DARK_SCHEME,
                                          layout.darkScheme->get()));
    }
    // The options that are plain strings, set only when given. A refused one is named by its own
    // text, so a bad "9-x" gives a message starting with "9-x: ".
    const std::pair<int, const std::optional<std::string>*> texts[] = {
        {TINTWELL_OPTION_MARK_LINES, &layout.markLines},
        {TINTWELL_OPTION_STYLESHEET_HREF, &layout.stylesheetHref},
        {TINTWELL_OPTION_LINES, &layout.lines},
    };
    for (const auto& [option, text] : texts) {
        if (*text)
            Check(tintwell_options_set_text(options.get(), option, (*text)->c_str()), **text);
    }
    Check(tintwell_options_set_number(options.get(), TINTWELL_OPTION_WIDTH, layout.width));
    Check(tintwell_options_set_number(
        options.get(), TINTWELL_OPTION_LONG_LINES,
        layout.cutLongLines ? TINTWELL_LONG_LINES_CUT : TINTWELL_LONG_LINES_WRAP));
    // Made after the options, so a refused option is reported without first classifying the whole
    // text.
    const DocumentHandle document = MakeDocument(BytesOf(data), asmEnabled);
    std::string output;
    int status = TINTWELL_OK;
    {
        py::gil_scoped_release unlocked;
        // Called by the library while the interpreter lock is released, so it must touch no Python
        // object; it only appends to the std::string passed as its first argument. It captures
        // nothing, which lets it convert to a C function pointer.
        const auto append = [](void* into, const char* bytes, std::size_t length) {
            static_cast<std::string*>(into)->append(bytes, length);
            return 0;
        };
        status = tintwell_write_to(document.get(), scheme != nullptr ? scheme->get() : nullptr,
                                   formatNumber, options.get(), append, &output);
    }
    // A failure throws here, so output written up to that point is dropped and never returned in
    // part.
    Check(status);
    return py::bytes(output);
}

}  // namespace

// The name must match that of the built extension file, since Python derives the init function it
// looks for from it.
PYBIND11_MODULE(_tintwell, module) {
    module.doc() = "Tintwell's classifier, colour schemes and writers (libtintwell).";
    module.attr("version") = tintwell_version_string();
    module.attr("CLASS_COUNT") = static_cast<int>(TINTWELL_CLASS_COUNT);
    module.attr("BOLD") = static_cast<int>(TINTWELL_STYLE_BOLD);
    py::list names;
    // The position in CLASS_NAMES is the class number, so the order of this loop is part of the
    // module's interface.
    for (int k = 0; k < TINTWELL_CLASS_COUNT; ++k)
        names.append(tintwell_class_name(k));
    module.attr("CLASS_NAMES") = py::tuple(names);

    // The Python name is asm, a reserved word in C++, which is why the C++ parameters are called
    // asmEnabled. None arrives as an empty optional.
    module.def("classify", &Classify, py::arg("data"), py::arg("asm") = py::none(),
               "One style byte per byte of data (class in the low six bits, 64 for bold). asm: "
               "True, False, or None to follow the text's trailing \"; enableasm\" line.");
    module.def("asm_from_text", &AsmFromText, py::arg("data"),
               "Whether the comment lines at the end of data hold \"; enableasm\".");
    module.def("tokens", &Tokens, py::arg("text"), py::arg("data"), py::arg("asm"),
               py::arg("table"),
               "(index, table[style], value) for each run of one style byte; data holds one byte "
               "per character of text.");
    // The lambda gathers the keyword arguments into a Layout. Its parameters, the py::arg list and
    // the fields of Layout must keep the same order: line_numbers, palette_256 and fragment are
    // neighbouring bools, so swapping two of them would still compile and quietly set the wrong
    // option.
    module.def(
        "write",
        [](const py::bytes& data, const std::string& format, const Scheme* scheme,
           std::optional<bool> asmEnabled, std::optional<py::bytes> title, bool lineNumbers,
           bool palette256, bool fragment, const Scheme* darkScheme,
           std::optional<std::string> markLines, std::optional<std::string> stylesheetHref,
           std::optional<std::string> lines, long width, bool cutLongLines) {
            return Write(data, format, scheme, asmEnabled,
                         Layout{std::move(title), lineNumbers, palette256, fragment, darkScheme,
                                std::move(markLines), std::move(stylesheetHref), std::move(lines),
                                width, cutLongLines});
        },
        py::arg("data"), py::arg("format") = "html", py::arg("scheme") = nullptr,
        py::arg("asm") = py::none(), py::arg("title") = py::none(), py::arg("line_numbers") = false,
        py::arg("palette_256") = false, py::arg("fragment") = false,
        py::arg("dark_scheme") = nullptr, py::arg("mark_lines") = py::none(),
        py::arg("stylesheet_href") = py::none(), py::arg("lines") = py::none(),
        py::arg("width") = 0, py::arg("cut_long_lines") = false,
        "The program's output of data, as bytes: \"html\" (its page), \"html_classes\" (the page "
        "with classes), \"stylesheet\" (that page's style sheet to link), \"rtf\", \"ansi\", "
        "\"bbcode\", \"svg\" or \"latex\". fragment: the part for another document (a page's "
        "block, a LaTeX part to \\\\input); dark_scheme: a Scheme for readers who prefer dark; "
        "mark_lines: \"3-5,9\"; lines: \"A-B\" of a picture or LaTeX text; width: its columns; "
        "cut_long_lines: cut lines wider than that instead of wrapping them.");

    // The font can be read as two properties but changed only through set_font, which sets name
    // and size together.
    py::class_<Scheme>(module, "Scheme", "A colour per class (0xRRGGBB) and the editor font.")
        .def(py::init<>(), "The default scheme.")
        .def(py::init<const Scheme&>(), "A copy.")
        .def_static("read", &Scheme::Read, py::arg("path"),
                    "The scheme of a settings file (Tintwell.prefs or the IDE's); OSError when it "
                    "cannot be read.")
        .def("colour", &Scheme::Colour, py::arg("style_class"))
        .def("set_colour", &Scheme::SetColour, py::arg("style_class"), py::arg("rgb"))
        .def_property_readonly("font_name", &Scheme::FontName)
        .def_property_readonly("font_size", &Scheme::FontSize)
        .def("set_font", &Scheme::SetFont, py::arg("name"), py::arg("size"));
}
