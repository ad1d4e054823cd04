// The layers' arrows, checked by the includes of every library source: a folder includes only
// its own headers and those of the layers below it, and Qt stays in the toolkit and the shell.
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

struct Layer {
    std::string_view folder;
    std::vector<std::string_view> mayInclude;  // folders besides its own
    bool mayIncludeQt;
    std::string_view rule;  // printed with each violation
};

// Nested folders come before the folder that holds them, so that the first match is the layer.
const Layer kLayers[] = {
    {"core", {}, false, "core/ includes only its own headers and the standard library"},
    {"platform", {"core"}, false, "platform/ includes nothing above it and no Qt"},
    {"toolkit", {}, true, "toolkit/ includes only its own headers and Qt"},
    {"settings",
     {"core", "platform"},
     false,
     "settings/ never reaches the screen: core/ and platform/ only, no Qt"},
    {"document/commands",
     {"core", "platform", "settings", "toolkit", "document"},
     false,
     "document/commands/ never includes ui/ and reaches Qt only through toolkit/"},
    {"document",
     {"core", "platform"},
     false,
     "the pure document/ includes core/ and platform/ only, no toolkit/, commands/ or Qt"},
    {"capi",
     {"core", "platform", "settings", "document"},
     false,
     "capi/ is the C interface over core/, settings/ and document/: no toolkit/, no Qt"},
    {"bindings", {"capi"}, false, "bindings/ reach the program only through the C interface"},
    {"ui",
     {"core", "platform", "toolkit", "settings", "document/commands", "document"},
     true,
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

// The rule that `#include` line breaks in the file at path (relative, '/'-separated), or
// nothing when the line is no include or is allowed.
std::optional<std::string_view> BrokenRule(std::string_view path, const std::string& line) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    const Layer* layer = LayerOf(path);
    std::smatch match;
    if (layer == nullptr || !std::regex_search(line, match, kInclude)) return std::nullopt;
    const std::string header = match[2];
    if (match[1] == "<") {
        if (IsQtHeader(header) && !layer->mayIncludeQt) return layer->rule;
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
        {"toolkit/controls.cpp", "#include \"toolkit/toolkit_private.h\"", true},
        {"toolkit/controls.cpp", "#include <QPushButton>", true},
        {"toolkit/controls.cpp", "#include \"core/style_classes.h\"", false},
        {"toolkit/controls.cpp", "#include \"document/commands/program_numbers.h\"", false},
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
        {"ui/shell.cpp", "#include \"document/commands/open_command.h\"", true},
        {"ui/shell.cpp", "#include <QApplication>", true},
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
