// ClassifySource throughput at 1, 10 and 100 MiB, assembler on and off, on two corpora: the
// generator's blocks of typical code, and irregular code whose lines never repeat.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

enum Corpus { kGenerated = 0, kIrregular = 1 };

SourceDocument& DocumentOf(Corpus corpus, std::size_t bytes) {
    static std::map<std::pair<Corpus, std::size_t>, SourceDocument> documents;
    auto [it, inserted] = documents.try_emplace({corpus, bytes});
    if (inserted) {
        it->second = MakeSourceDocument(corpus == kGenerated ? GenerateZanthicSource(bytes)
                                                             : GenerateIrregularSource(bytes));
    }
    return it->second;
}

template <Corpus corpus>
void BM_ClassifySource(benchmark::State& state) {
    LoadKeywordTables();
    SourceDocument& document = DocumentOf(corpus, static_cast<std::size_t>(state.range(0)) << 20);
    const bool asmEnabled = state.range(1) != 0;
    for (auto _ : state) {
        ClassifySource(document, asmEnabled);
        benchmark::DoNotOptimize(document.styleBytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.sourceBytes.size()));
    state.SetLabel(asmEnabled ? "asm on" : "asm off");
}
BENCHMARK(BM_ClassifySource<kGenerated>)
    ->Name("BM_ClassifyGenerated")
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->ArgNames({"MiB", "asm"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ClassifySource<kIrregular>)
    ->Name("BM_ClassifyIrregular")
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->ArgNames({"MiB", "asm"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tintwell

BENCHMARK_MAIN();
