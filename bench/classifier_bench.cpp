// ClassifySource throughput on generated Zanthic source of 1, 10 and 100 MB, assembler on and off.
#include <benchmark/benchmark.h>

#include <map>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

SourceDocument& DocumentOfSize(std::size_t bytes) {
    static std::map<std::size_t, SourceDocument> documents;
    auto [it, inserted] = documents.try_emplace(bytes);
    if (inserted) {
        it->second = MakeSourceDocument(GenerateZanthicSource(bytes));
    }
    return it->second;
}

void BM_ClassifySource(benchmark::State& state) {
    LoadKeywordTables();
    SourceDocument& document = DocumentOfSize(static_cast<std::size_t>(state.range(0)) << 20);
    const bool asmEnabled = state.range(1) != 0;
    for (auto _ : state) {
        ClassifySource(document, asmEnabled);
        benchmark::DoNotOptimize(document.styleBytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.sourceBytes.size()));
    state.SetLabel(asmEnabled ? "asm on" : "asm off");
}
BENCHMARK(BM_ClassifySource)
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->ArgNames({"MB", "asm"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tintwell

BENCHMARK_MAIN();
