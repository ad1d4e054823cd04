// Writes what the checks of the pages and the BBCode in real readers read: for each source, its
// style bytes and its outputs, with the default scheme and a dark one from a scheme file.
//   page_writer DARK_SCHEME OUT_FOLDER FILE...
// writes OUT_FOLDER/schemes.json (both schemes' colours, 0x00BBGGRR by class) and for each FILE
// (by its stem NAME): NAME.styles, NAME.classes.html (the page with classes and both schemes),
// NAME.fragment.html (its fragment), NAME.block.html (the classic page's fragment), NAME.bbcode,
// NAME.numbered.html (the classic page, numbered, lines 3-5 and 9 marked) and
// NAME.numbered-classes.html (the same with classes and both schemes).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/bbcode.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/trailing_options.h"
#include "settings/settings_store.h"

namespace {

bool Save(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

std::string Colours(const tintwell::ColourScheme& scheme) {
    std::string list = "[";
    for (const std::uint32_t colour : scheme.colours)
        list += (list.size() > 1 ? "," : "") + std::to_string(colour);
    return list + "]";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tintwell;
    if (argc < 3) return 2;
    const ColourScheme light = DefaultColourScheme();
    ColourScheme dark = light;
    if (!ReadSchemeFile(argv[1], dark)) return 1;
    const std::filesystem::path out = argv[2];
    if (!Save(out / "schemes.json",
              "{\"light\":" + Colours(light) + ",\"dark\":" + Colours(dark) + "}\n")) {
        return 1;
    }
    LoadKeywordTables();
    for (int k = 3; k < argc; ++k) {
        std::ifstream in(argv[k], std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        SourceDocument document = MakeSourceDocument(text);
        ClassifySource(document, ScanTrailingOptions(document.sourceBytes.data(), text.size()));
        const std::string name = std::filesystem::path(argv[k]).stem().string();
        HtmlPageOptions page;
        page.title = name;
        page.darkScheme = &dark;
        HtmlPageOptions fragment = page;
        fragment.fragment = true;
        HtmlPageOptions block;
        block.fragment = true;
        HtmlPageOptions numbered;
        numbered.lineNumbers = true;
        numbered.marks = *LineMarks::Parse("3-5,9");
        HtmlPageOptions numberedClasses = numbered;
        numberedClasses.darkScheme = &dark;
        const bool written =
            Save(out / (name + ".styles"),
                 std::string(document.styleBytes.begin(), document.styleBytes.end() - 1)) &&
            Save(out / (name + ".classes.html"), BuildClassPage(document, light, page)) &&
            Save(out / (name + ".fragment.html"), BuildClassPage(document, light, fragment)) &&
            Save(out / (name + ".block.html"), BuildHtmlPage(document, light, block)) &&
            Save(out / (name + ".bbcode"), BuildBbcode(document, light)) &&
            Save(out / (name + ".numbered.html"), BuildHtmlPage(document, light, numbered)) &&
            Save(out / (name + ".numbered-classes.html"),
                 BuildClassPage(document, light, numberedClasses));
        if (!written) return 1;
    }
    return 0;
}
