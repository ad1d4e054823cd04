// BuildRtfText and BuildHtmlPage throughput on classified generated Zanthic source of 1, 10 and
// 100 MB (bytes per second of source).
#include <benchmark/benchmark.h>

#include <map>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "document/html_export.h"
#include "document/rtf_render.h"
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

template <std::string (*Build)(const SourceDocument&, const ColourScheme&)>
void BM_Build(benchmark::State& state) {
    const SourceDocument& document =
        ClassifiedDocument(static_cast<std::size_t>(state.range(0)) << 20);
    const ColourScheme scheme = DefaultColourScheme();
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        std::string text = Build(document, scheme);
        outputBytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.sourceBytes.size() - 1));
    state.counters["out/in"] =
        static_cast<double>(outputBytes) / static_cast<double>(document.sourceBytes.size() - 1);
}

BENCHMARK_TEMPLATE(BM_Build, BuildRtfText)
    ->Name("BuildRtfText")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->ArgName("MB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Build, BuildHtmlPage)
    ->Name("BuildHtmlPage")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->ArgName("MB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tintwell

BENCHMARK_MAIN();
