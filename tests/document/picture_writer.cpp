// Writes what the checks in real readers read: the SVG picture or LaTeX text of a file with the
// default scheme, its style bytes, or the hostile sources as files.
//   picture_writer svg|latex|fragment FILE OUT [--width N] [--cut] [--lines A-B] [--mark A-B]
//   picture_writer styles FILE OUT        the style bytes, one per byte of FILE
//   picture_writer hostile DIR [large]    every hostile source as DIR/NAME.zt
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/latex_text.h"
#include "document/svg_picture.h"
#include "tests/document/hostile_sources.h"

namespace {

tintwell::LineSpan Span(const std::string& text) {
    const std::size_t dash = text.find('-');
    tintwell::LineSpan span;
    span.first = std::stoul(text.substr(0, dash));
    span.last = dash == std::string::npos ? span.first : std::stoul(text.substr(dash + 1));
    return span;
}

bool Save(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tintwell;
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    if (mode == "hostile") {
        for (const auto& source : testing::HostileSources(argc > 3)) {
            if (!Save(std::string(argv[2]) + "/" + source.name + ".zt", source.bytes)) return 1;
        }
        return 0;
    }
    if (argc < 4) return 2;
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LoadKeywordTables();
    SourceDocument document = MakeSourceDocument(text);
    ClassifySource(document, false);
    SvgOptions svg;
    LatexOptions latex;
    for (int k = 4; k + 1 < argc || (k < argc && std::string(argv[k]) == "--cut"); ++k) {
        const std::string option = argv[k];
        if (option == "--cut") {
            svg.longLines = latex.longLines = LongLines::Cut;
        } else if (option == "--width") {
            svg.width = latex.width = std::stoul(argv[++k]);
        } else if (option == "--lines") {
            svg.lines = latex.lines = Span(argv[++k]);
        } else if (option == "--mark") {
            svg.markedLines.push_back(Span(argv[++k]));
        } else {
            return 2;
        }
    }
    const ColourScheme scheme = DefaultColourScheme();
    if (mode == "styles") {
        return Save(argv[3],
                    std::string(document.styleBytes.begin(), document.styleBytes.end() - 1))
                   ? 0
                   : 1;
    }
    if (mode == "svg") return Save(argv[3], BuildSvgPicture(document, scheme, svg)) ? 0 : 1;
    latex.layout = mode == "fragment" ? LatexLayout::Fragment : LatexLayout::Document;
    if (mode == "latex" || mode == "fragment") {
        return Save(argv[3], BuildLatexText(document, scheme, latex)) ? 0 : 1;
    }
    return 2;
}
