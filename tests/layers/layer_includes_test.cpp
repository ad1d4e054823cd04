// The layers' arrows, checked by the includes of every library source: a folder includes only
// its own headers and those of the layers below it, Qt stays in the toolkit's Qt part, the
// Windows API in the toolkit's Win32 part and the platform layer, the toolkit's text part and its
// header, the command line and the shell use the standard library alone, and only tests include
// the toolkit's test header. And no two headers of the libraries share a file name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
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
    {"cli",
     {"core", "platform", "settings", "document"},
     SystemHeaders::Standard,
     "cli/ is the command line: core/, platform/, settings/, document/ and the standard library, "
     "no toolkit/, no Qt, no Windows API"},
    {"shell/commands",
     {"core", "platform", "settings", "toolkit", "document"},
     SystemHeaders::Standard,
     "shell/commands/ never includes the rest of shell/ and reaches the GUI only through "
     "toolkit/toolkit.h"},
    {"shell",
     {"core", "platform", "toolkit", "settings", "document", "cli", "shell/commands"},
     SystemHeaders::Standard,
     "shell/ includes the libraries and the standard library only: the GUI through "
     "toolkit/toolkit.h"},
};

// The layer a path inside the repository belongs to, if any.
const Layer* LayerOf(std::string_view path) {
    for (const Layer& layer : kLayers) {
        // The slash must follow the folder name directly, so "core" matches "core/classifier.h"
        // but not a folder whose name merely begins with "core". The size check comes first and
        // keeps the index inside the path.
        if (path.starts_with(layer.folder) && path.size() > layer.folder.size() &&
            path[layer.folder.size()] == '/') {
            return &layer;
        }
    }
    // Paths such as "tests/shell/shell_test.cpp" end here. BrokenRule reads that in two ways: as
    // the including file it is free, as a quoted header it is forbidden to the layers.
    return nullptr;
}

bool IsQtHeader(std::string_view header) {
    // Catches both forms in use, <QString> and <QtCore/QFile>. The standard headers are in lower
    // case and do not match.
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
    if (header == "toolkit/toolkit_testing.h" && !layer->folder.starts_with("toolkit")) {
        return "toolkit/toolkit_testing.h is for tests and benchmarks";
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
        {"toolkit/qt/controls.cpp", "#include \"shell/commands/program_numbers.h\"", false},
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
        {"settings/language.cpp", "#include \"document/read_source.h\"", false},
        {"settings/language.cpp", "#include \"shell/shell.h\"", false},
        {"settings/language.cpp", "#include <QObject>", false},
        {"settings/language.cpp", "#include \"tests/support/test_files.h\"", false},
        {"document/html_export.cpp", "#include \"document/text_fragment.h\"", true},
        {"document/html_export.cpp", "#include \"platform/files.h\"", true},
        {"document/html_export.cpp", "#include \"settings/language.h\"", false},
        {"document/html_export.cpp", "#include \"shell/commands/view_commands.h\"", false},
        {"document/html_export.cpp", "#include \"toolkit/toolkit.h\"", false},
        {"document/html_export.cpp", "#include <QByteArray>", false},
        {"shell/commands/file_commands.cpp", "#include \"toolkit/toolkit.h\"", true},
        {"shell/commands/file_commands.cpp", "#include \"settings/language.h\"", true},
        {"shell/commands/file_commands.cpp", "#include \"document/read_source.h\"", true},
        {"shell/commands/file_commands.cpp", "#include \"shell/shell.h\"", false},
        {"shell/commands/file_commands.cpp", "#include <QWidget>", false},
        {"shell/commands/file_commands.cpp", "#include \"toolkit/qt/text_view.h\"", false},
        {"shell/commands/file_commands.cpp", "#include \"toolkit/win32/win32_toolkit.h\"", false},
        {"shell/commands/file_commands.cpp", "#include \"shell/main_window.h\"", false},
        {"shell/commands/file_commands.cpp", "#include \"toolkit/toolkit_testing.h\"", false},
        {"shell/commands/edit_commands.cpp", "#include <climits>", true},
        {"shell/shell.cpp", "#include \"shell/commands/file_commands.h\"", true},
        {"shell/desktop_library.cpp", "#include \"cli/desktop_entry.h\"", true},
        {"shell/shell.cpp", "#include <QApplication>", false},
        {"shell/shell.cpp", "#include <windows.h>", false},
        {"shell/shell.cpp", "#include \"toolkit/toolkit_testing.h\"", false},
        {"shell/shell.cpp", "#include \"toolkit/qt/qt_toolkit.h\"", false},
        {"shell/shell.cpp", "#include \"tests/shell/program_driver.h\"", false},
        {"cli/batch_export.cpp", "#include \"document/html_export.h\"", true},
        {"cli/batch_export.cpp", "#include \"settings/scheme_source.h\"", true},
        {"cli/batch_export.cpp", "#include <atomic>", true},
        {"cli/batch_export.cpp", "#include \"toolkit/toolkit.h\"", false},
        {"cli/batch_export.cpp", "#include \"toolkit/text/rtf_reader.h\"", false},
        {"cli/batch_export.cpp", "#include \"shell/shell.h\"", false},
        {"cli/main.cpp", "#include \"shell/commands/program_numbers.h\"", false},
        {"cli/main.cpp", "#include <QApplication>", false},
        {"cli/main.cpp", "#include <windows.h>", false},
        {"cli/main.cpp", "#include <unistd.h>", false},
        {"document/read_source.cpp", "#include \"shell/commands/current_document.h\"", false},
        {"document/read_source.cpp", "#include \"cli/command_line.h\"", false},
        {"tests/shell/shell_test.cpp", "#include \"shell/shell.h\"", true},  // tests are free
        {"tests/shell/shell_test.cpp", "#include \"toolkit/toolkit_testing.h\"", true},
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

// Each file name that more than one of the headers (paths relative to the repository) has, with
// those paths.
std::map<std::string, std::vector<std::string>> SharedHeaderNames(
    const std::vector<std::string>& headers) {
    std::map<std::string, std::vector<std::string>> byName;
    for (const std::string& path : headers)
        byName[fs::path(path).filename().string()].push_back(path);
    std::erase_if(byName, [](const auto& entry) { return entry.second.size() < 2; });
    return byName;
}

// Two headers of one name are confused by people and tools alike (an include search, a file
// picker, a debugger's list of files): a name says which one it is.
TEST(HeaderNames, NoTwoHeadersOfTheLibrariesShareAFileName) {
    const std::map<std::string, std::vector<std::string>> shared =
        SharedHeaderNames({"core/source_document.h", "document/source_document.h",
                           "document/read_source.h", "toolkit/qt/toolkit.cpp"});
    ASSERT_EQ(shared.size(), 1u) << "the check finds no shared name";
    EXPECT_EQ(shared.begin()->first, "source_document.h");

    const fs::path root = TINTWELL_SOURCE_DIR;
    std::set<std::string> headers;
    for (const Layer& layer : kLayers) {
        if (!fs::exists(root / layer.folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer.folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".h") {
                headers.insert(entry.path().lexically_relative(root).generic_string());
            }
        }
    }
    EXPECT_GT(headers.size(), 40u) << "the library folders were not found under " << root;
    for (const auto& [name, paths] : SharedHeaderNames({headers.begin(), headers.end()})) {
        std::string list;
        for (const std::string& path : paths)
            list += " " + path;
        ADD_FAILURE() << name << " is the name of" << list;
    }
}

}  // namespace
}  // namespace tintwell
