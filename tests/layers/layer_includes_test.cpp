// The layers' arrows, checked by the includes of every library source: a folder includes only
// its own headers and those of the layers below it, Qt stays in the toolkit's Qt part and the
// shell, the Windows API in the toolkit's Win32 part and the platform layer, and the toolkit's
// text part and its header use the standard library alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell {
namespace {

namespace fs = std::filesystem;

// Which headers of the system a layer may include (those written in angle brackets).
enum class SystemHeaders {
    Any,       // every one but Qt's: the C library, POSIX, the Windows API
    Standard,  // the C++ standard library's alone (no ".h")
    Qt,        // the C++ standard library's and Qt's
    Windows,   // every one but Qt's, the Windows API among them
    AnyAndQt,  // every one
};

struct Layer {
    std::string_view folder;
    std::vector<std::string_view> mayInclude;  // folders besides its own
    SystemHeaders system;
    std::string_view rule;  // printed with each violation
};

// Nested folders come before the folder that holds them, so that the first match is the layer.
const Layer kLayers[] = {
    {"core",
     {},
     SystemHeaders::Any,
     "core/ includes only its own headers and the standard library"},
    {"platform", {"core"}, SystemHeaders::Any, "platform/ includes nothing above it and no Qt"},
    {"toolkit/text",
     {},
     SystemHeaders::Standard,
     "toolkit/text/ needs no windowing system: its own headers and the standard library only"},
    {"toolkit/qt",
     {"toolkit", "toolkit/text"},
     SystemHeaders::Qt,
     "toolkit/qt/ includes the toolkit's own headers, the standard library and Qt only"},
    {"toolkit/win32",
     {"toolkit", "toolkit/text"},
     SystemHeaders::Windows,
     "toolkit/win32/ includes the toolkit's own headers and the Windows API, no Qt"},
    {"toolkit",
     {},
     SystemHeaders::Standard,
     "the toolkit's header names no type of either GUI: the standard library only"},
    {"settings",
     {"core", "platform"},
     SystemHeaders::Any,
     "settings/ never reaches the screen: core/ and platform/ only, no Qt"},
    {"document/commands",
     {"core", "platform", "settings", "toolkit", "document"},
     SystemHeaders::Any,
     "document/commands/ never includes ui/ and reaches the GUI only through toolkit/toolkit.h"},
    {"document",
     {"core", "platform"},
     SystemHeaders::Any,
     "the pure document/ includes core/ and platform/ only, no toolkit/, commands/ or Qt"},
    {"capi",
     {"core", "platform", "settings", "document"},
     SystemHeaders::Any,
     "capi/ is the C interface over core/, settings/ and document/: no toolkit/, no Qt"},
    {"bindings",
     {"capi"},
     SystemHeaders::Any,
     "bindings/ reach the program only through the C interface"},
    {"ui",
     {"core", "platform", "toolkit", "settings", "document/commands", "document"},
     SystemHeaders::AnyAndQt,
     "ui/ includes the libraries only"},
};

// The layer a path inside the repository belongs to, if any.
const Layer* LayerOf(std::string_view path) {
    for (const Layer& layer : kLayers) {
        if (path.starts_with(layer.folder) && path.size() > layer.folder.size() &&
            path[layer.folder.size()] == '/') {
            return &layer;
        }
    }
    return nullptr;
}

bool IsQtHeader(std::string_view header) {
    return header.starts_with("Q");
}

bool SystemHeaderAllowed(SystemHeaders allowed, std::string_view header) {
    const bool qt = IsQtHeader(header);
    const bool standard = !qt && header.find('.') == std::string_view::npos;
    switch (allowed) {
        case SystemHeaders::Any:
        case SystemHeaders::Windows:
            return !qt;
        case SystemHeaders::Standard:
            return standard;
        case SystemHeaders::Qt:
            return standard || qt;
        case SystemHeaders::AnyAndQt:
            return true;
    }
    return false;
}

// The rule that `#include` line breaks in the file at path (relative, '/'-separated), or
// nothing when the line is no include or is allowed.
std::optional<std::string_view> BrokenRule(std::string_view path, const std::string& line) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    const Layer* layer = LayerOf(path);
    std::smatch match;
    if (layer == nullptr || !std::regex_search(line, match, kInclude)) return std::nullopt;
    const std::string header = match[2];
    if (match[1] == "<") {
        if (!SystemHeaderAllowed(layer->system, header)) return layer->rule;
        return std::nullopt;
    }
    const Layer* target = LayerOf(header);
    if (target == layer) return std::nullopt;
    if (target != nullptr && std::find(layer->mayInclude.begin(), layer->mayInclude.end(),
                                       target->folder) != layer->mayInclude.end()) {
        return std::nullopt;
    }
    return layer->rule;
}

TEST(LayerIncludes, EveryRuleCatchesWhatBreaksIt) {
    struct Case {
        const char* path;
        const char* line;
        bool allowed;
    };
    const Case cases[] = {
        {"core/classifier.cpp", "#include \"core/char_classes.h\"", true},
        {"core/classifier.cpp", "#include <vector>", true},
        {"core/classifier.cpp", "#include \"platform/files.h\"", false},
        {"core/classifier.cpp", "#include <QString>", false},
        {"platform/files.cpp", "#include \"core/style_classes.h\"", true},
        {"platform/files.cpp", "#  include \"settings/prefs_file.h\"", false},
        {"platform/files.cpp", "#include <QtCore/QFile>", false},
        {"toolkit/qt/controls.cpp", "#include \"toolkit/qt/qt_toolkit.h\"", true},
        {"toolkit/qt/controls.cpp", "#include \"toolkit/toolkit.h\"", true},
        {"toolkit/qt/controls.cpp", "#include \"toolkit/text/view_content.h\"", true},
        {"toolkit/qt/controls.cpp", "#include <QPushButton>", true},
        {"toolkit/qt/controls.cpp", "#include <vector>", true},
        {"toolkit/qt/controls.cpp", "#include <windows.h>", false},
        {"toolkit/qt/controls.cpp", "#include \"toolkit/win32/win32_toolkit.h\"", false},
        {"toolkit/qt/controls.cpp", "#include \"core/style_classes.h\"", false},
        {"toolkit/qt/controls.cpp", "#include \"document/commands/program_numbers.h\"", false},
        {"toolkit/win32/controls.cpp", "#include <windows.h>", true},
        {"toolkit/win32/controls.cpp", "#include <commctrl.h>", true},
        {"toolkit/win32/controls.cpp", "#include \"toolkit/text/rtf_reader.h\"", true},
        {"toolkit/win32/controls.cpp", "#include <QWidget>", false},
        {"toolkit/win32/controls.cpp", "#include \"toolkit/qt/qt_toolkit.h\"", false},
        {"toolkit/text/rtf_reader.cpp", "#include \"toolkit/text/windows_1252.h\"", true},
        {"toolkit/text/rtf_reader.cpp", "#include <string_view>", true},
        {"toolkit/text/rtf_reader.cpp", "#include <QString>", false},
        {"toolkit/text/rtf_reader.cpp", "#include <windows.h>", false},
        {"toolkit/text/rtf_reader.cpp", "#include <unistd.h>", false},
        {"toolkit/text/rtf_reader.cpp", "#include \"toolkit/toolkit.h\"", false},
        {"toolkit/text/rtf_reader.cpp", "#include \"toolkit/qt/text_view.h\"", false},
        {"toolkit/toolkit.h", "#include <functional>", true},
        {"toolkit/toolkit_testing.h", "#include \"toolkit/toolkit.h\"", true},
        {"toolkit/toolkit.h", "#include <QWidget>", false},
        {"toolkit/toolkit.h", "#include <windows.h>", false},
        {"toolkit/toolkit.h", "#include \"toolkit/qt/qt_toolkit.h\"", false},
        {"settings/language.cpp", "#include \"platform/files.h\"", true},
        {"settings/language.cpp", "#include \"toolkit/toolkit.h\"", false},
        {"settings/language.cpp", "#include \"document/source_document.h\"", false},
        {"settings/language.cpp", "#include \"ui/shell.h\"", false},
        {"settings/language.cpp", "#include <QObject>", false},
        {"settings/language.cpp", "#include \"tests/support/test_files.h\"", false},
        {"document/html_export.cpp", "#include \"document/text_fragment.h\"", true},
        {"document/html_export.cpp", "#include \"platform/files.h\"", true},
        {"document/html_export.cpp", "#include \"settings/language.h\"", false},
        {"document/html_export.cpp", "#include \"document/commands/render_view.h\"", false},
        {"document/html_export.cpp", "#include \"toolkit/toolkit.h\"", false},
        {"document/html_export.cpp", "#include <QByteArray>", false},
        {"document/commands/open_command.cpp", "#include \"toolkit/toolkit.h\"", true},
        {"document/commands/open_command.cpp", "#include \"settings/language.h\"", true},
        {"document/commands/open_command.cpp", "#include \"document/source_document.h\"", true},
        {"document/commands/open_command.cpp", "#include \"ui/shell.h\"", false},
        {"document/commands/open_command.cpp", "#include <QWidget>", false},
        {"document/commands/open_command.cpp", "#include \"toolkit/qt/text_view.h\"", false},
        {"document/commands/open_command.cpp", "#include \"toolkit/win32/win32_toolkit.h\"", false},
        {"ui/shell.cpp", "#include \"document/commands/open_command.h\"", true},
        {"ui/shell.cpp", "#include <QApplication>", true},
        {"ui/shell.cpp", "#include \"toolkit/qt/qt_toolkit.h\"", false},
        {"ui/shell.cpp", "#include \"tests/shell/program_driver.h\"", false},
        {"tests/shell/shell_test.cpp", "#include \"ui/shell.h\"", true},  // tests are free
        {"core/classifier.cpp", "// #include is mentioned, not used", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!BrokenRule(c.path, c.line).has_value(), c.allowed) << c.path << ": " << c.line;
    }
}

TEST(LayerIncludes, LibraryFoldersIncludeOnlyWhatTheirLayerMay) {
    const fs::path root = TINTWELL_SOURCE_DIR;
    int files = 0;
    for (const Layer& layer : kLayers) {
        // A layer of one platform alone may be absent from a tree made for another.
        if (!fs::exists(root / layer.folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer.folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            const std::string path = entry.path().lexically_relative(root).generic_string();
            if (LayerOf(path) != &layer) continue;  // a nested layer's file is checked there
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (const auto rule = BrokenRule(path, line)) {
                    ADD_FAILURE() << path << ":" << number << ": " << line << "\n  " << *rule;
                }
            }
        }
    }
    EXPECT_GT(files, 40) << "the library folders were not found under " << root;
}

}  // namespace
}  // namespace tintwell
