// Throughput of the RTF texts (for the view and for other programs), the pages, BBCode, the SVG
// picture and the LaTeX text on classified generated Zanthic source of 1, 10 and 100 MB (bytes per
// second of source; the classic page, the picture and the LaTeX text on one thread and on four),
// and of classifying irregular source in pieces on 1 to 8 threads.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "document/bbcode.h"
#include "document/classify_document.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/latex_text.h"
#include "document/rtf_render.h"
#include "document/svg_picture.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

// Each size is generated and classified once and kept until the process ends, so the three
// builders read the very same document and its preparation stays outside their timed loops. A
// reference handed out earlier stays good when another size is added, since a std::map does not
// move its elements.
const SourceDocument& ClassifiedDocument(std::size_t bytes) {
    static std::map<std::size_t, SourceDocument> documents;
    auto [it, inserted] = documents.try_emplace(bytes);
    if (inserted) {
        LoadKeywordTables();
        it->second = MakeSourceDocument(GenerateZanthicSource(bytes));
        ClassifySource(it->second, false);
    }
    return it->second;
}

// Builds an output on up to `threads` threads (the RTF texts are written on one).
using Builder = std::string (*)(const SourceDocument&, const ColourScheme&, unsigned threads);

std::string ViewRtf(const SourceDocument& document, const ColourScheme& scheme, unsigned) {
    return BuildRtfText(document, scheme, RtfAudience::View);
}
std::string OthersRtf(const SourceDocument& document, const ColourScheme& scheme, unsigned) {
    return BuildRtfText(document, scheme, RtfAudience::OtherPrograms);
}
std::string Page(const SourceDocument& document, const ColourScheme& scheme, unsigned threads) {
    HtmlPageOptions options;
    options.title = "source.zt";
    options.threads = threads;
    return BuildHtmlPage(document, scheme, options);
}
std::string Picture(const SourceDocument& document, const ColourScheme& scheme, unsigned threads) {
    SvgOptions options;
    options.threads = threads;
    return BuildSvgPicture(document, scheme, options);
}
std::string Latex(const SourceDocument& document, const ColourScheme& scheme, unsigned threads) {
    LatexOptions options;
    options.threads = threads;
    return BuildLatexText(document, scheme, options);
}
std::string ClassPage(const SourceDocument& document, const ColourScheme& scheme, unsigned) {
    HtmlPageOptions options;
    options.title = "source.zt";
    return BuildClassPage(document, scheme, options);
}
// With a dark scheme that sets every class apart, so that every run has its element.
std::string ClassPageDark(const SourceDocument& document, const ColourScheme& scheme, unsigned) {
    ColourScheme dark = scheme;
    for (std::size_t c = 0; c < dark.colours.size(); ++c)
        dark.colours[c] = MakeColour(static_cast<int>(100 + 10 * c), 200, 220);
    HtmlPageOptions options;
    options.title = "source.zt";
    options.darkScheme = &dark;
    return BuildClassPage(document, scheme, options);
}
std::string NumberedPage(const SourceDocument& document, const ColourScheme& scheme, unsigned) {
    HtmlPageOptions options;
    options.title = "source.zt";
    options.lineNumbers = true;
    options.marks = *LineMarks::Parse("10-20,500");
    return BuildHtmlPage(document, scheme, options);
}
std::string Bbcode(const SourceDocument& document, const ColourScheme& scheme, unsigned) {
    return BuildBbcode(document, scheme);
}

// Arguments: the source's megabytes and the threads.
void BM_Build(benchmark::State& state, Builder build) {
    const SourceDocument& document =
        ClassifiedDocument(static_cast<std::size_t>(state.range(0)) << 20);
    const ColourScheme scheme = DefaultColourScheme();
    const auto threads = static_cast<unsigned>(state.range(1));
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        std::string text = build(document, scheme, threads);
        outputBytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.sourceBytes.size() - 1));
    state.counters["out/in"] =
        static_cast<double>(outputBytes) / static_cast<double>(document.sourceBytes.size() - 1);
}

// The writers that can write on threads are measured on one and on four, side by side.
const bool registered = [] {
    const std::tuple<const char*, Builder, bool> builders[] = {
        {"BuildRtfText", &ViewRtf, false},
        {"BuildRtfTextForOthers", &OthersRtf, false},
        {"BuildHtmlPage", &Page, true},
        {"BuildSvgPicture", &Picture, true},
        {"BuildLatexText", &Latex, true},
        {"BuildClassPage", &ClassPage, false},
        {"BuildClassPageDark", &ClassPageDark, false},
        {"BuildHtmlPageNumbered", &NumberedPage, false},
        {"BuildBbcode", &Bbcode, false},
    };
    for (const auto& [name, build, threaded] : builders) {
        benchmark::RegisterBenchmark(name, BM_Build, build)
            ->ArgsProduct(
                {{1, 10, 100},
                 threaded ? std::vector<std::int64_t>{1, 4} : std::vector<std::int64_t>{1}})
            ->ArgNames({"MB", "threads"})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

void BM_ClassifyDocument(benchmark::State& state) {
    LoadKeywordTables();
    static std::map<std::size_t, SourceDocument> documents;
    const auto bytes = static_cast<std::size_t>(state.range(0)) << 20;
    auto [it, inserted] = documents.try_emplace(bytes);
    if (inserted) it->second = MakeSourceDocument(GenerateIrregularSource(bytes));
    const auto threads = static_cast<unsigned>(state.range(1));
    // Every iteration classifies the same cached document again, and the runs with other thread
    // counts share it too.
    for (auto _ : state) {
        ClassifyDocument(it->second, true, threads);
        benchmark::DoNotOptimize(it->second.styleBytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}
// Rates are taken from wall time, because the calling thread's CPU time would leave out work done
// on other threads.
BENCHMARK(BM_ClassifyDocument)
    ->ArgsProduct({{10, 100}, {1, 2, 4, 8}})
    ->ArgNames({"MiB", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tintwell

BENCHMARK_MAIN();
