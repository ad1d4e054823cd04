// Throughput of the RTF texts (for the view and for other programs), the HTML page, the SVG picture
// and the LaTeX text on classified
// generated Zanthic source of 1, 10 and 100 MB (bytes per second of source), and of classifying
// irregular source in pieces on 1 to 8 threads.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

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

using Builder = std::string (*)(const SourceDocument&, const ColourScheme&);

std::string ViewRtf(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildRtfText(document, scheme, RtfAudience::View);
}
std::string OthersRtf(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildRtfText(document, scheme, RtfAudience::OtherPrograms);
}
std::string Page(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildHtmlPage(document, scheme, "source.zt");
}
std::string Picture(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildSvgPicture(document, scheme);
}
std::string Latex(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildLatexText(document, scheme);
}
std::string ClassPage(const SourceDocument& document, const ColourScheme& scheme) {
    HtmlPageOptions options;
    options.title = "source.zt";
    return BuildClassPage(document, scheme, options);
}
// With a dark scheme that sets every class apart, so that every run has its element.
std::string ClassPageDark(const SourceDocument& document, const ColourScheme& scheme) {
    ColourScheme dark = scheme;
    for (std::size_t c = 0; c < dark.colours.size(); ++c)
        dark.colours[c] = MakeColour(static_cast<int>(100 + 10 * c), 200, 220);
    HtmlPageOptions options;
    options.title = "source.zt";
    options.darkScheme = &dark;
    return BuildClassPage(document, scheme, options);
}
std::string NumberedPage(const SourceDocument& document, const ColourScheme& scheme) {
    HtmlPageOptions options;
    options.title = "source.zt";
    options.lineNumbers = true;
    options.marks = *LineMarks::Parse("10-20,500");
    return BuildHtmlPage(document, scheme, options);
}
std::string Bbcode(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildBbcode(document, scheme);
}

void BM_Build(benchmark::State& state, Builder build) {
    const SourceDocument& document =
        ClassifiedDocument(static_cast<std::size_t>(state.range(0)) << 20);
    const ColourScheme scheme = DefaultColourScheme();
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        std::string text = build(document, scheme);
        outputBytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.sourceBytes.size() - 1));
    state.counters["out/in"] =
        static_cast<double>(outputBytes) / static_cast<double>(document.sourceBytes.size() - 1);
}

const bool registered = [] {
    const std::pair<const char*, Builder> builders[] = {
        {"BuildRtfText", &ViewRtf},
        {"BuildRtfTextForOthers", &OthersRtf},
        {"BuildHtmlPage", &Page},
        {"BuildSvgPicture", &Picture},
        {"BuildLatexText", &Latex},
        {"BuildClassPage", &ClassPage},
        {"BuildClassPageDark", &ClassPageDark},
        {"BuildHtmlPageNumbered", &NumberedPage},
        {"BuildBbcode", &Bbcode},
    };
    for (const auto& [name, build] : builders) {
        benchmark::RegisterBenchmark(name, BM_Build, build)
            ->Arg(1)
            ->Arg(10)
            ->Arg(100)
            ->ArgName("MB")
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
    for (auto _ : state) {
        ClassifyDocument(it->second, true, threads);
        benchmark::DoNotOptimize(it->second.styleBytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ClassifyDocument)
    ->ArgsProduct({{10, 100}, {1, 2, 4, 8}})
    ->ArgNames({"MiB", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tintwell

BENCHMARK_MAIN();
