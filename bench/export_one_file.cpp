// One file's batch export the way tintwell's runner does it, for any of the writers: read the
// file, classify it on every processor, hand the writer's pieces to a temporary file that is
// renamed over the target. batch_bench times the writers side by side with it, start to exit.
//
//     export_one_file html|svg|latex SOURCE TARGET
#include <optional>
#include <string>
#include <string_view>

#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/classify_document.h"
#include "document/html_export.h"
#include "document/latex_text.h"
#include "document/output_sink.h"
#include "document/read_source.h"
#include "document/svg_picture.h"
#include "document/trailing_options.h"
#include "platform/memory.h"
#include "platform/processors.h"

int main(int argc, char** argv) {
    using namespace tintwell;
    if (argc != 4) return 2;
    const std::string_view format = argv[1];
    if (format != "html" && format != "svg" && format != "latex") return 2;
    KeepFreedMemoryForReuse();
    LoadKeywordTables();
    std::optional<SourceDocument> document = ReadSourceDocument(argv[2]);
    if (!document) return 1;
    const unsigned threads = ProcessorCount();
    const std::size_t length = document->sourceBytes.size() - 1;
    ClassifyDocument(*document, ScanTrailingOptions(document->sourceBytes.data(), length), threads);
    const ColourScheme scheme = DefaultColourScheme();
    const bool written = WriteOutputFile(argv[3], [&](const OutputSink& sink) {
        if (format == "svg") {
            SvgOptions options;
            options.threads = threads;
            return WriteSvgPicture(*document, scheme, options, sink);
        }
        if (format == "latex") {
            LatexOptions options;
            options.threads = threads;
            return WriteLatexText(*document, scheme, options, sink);
        }
        HtmlPageOptions options;
        options.threads = threads;
        return WriteHtmlPage(*document, scheme, options, sink);
    });
    return written ? 0 : 1;
}
