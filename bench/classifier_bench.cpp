// ClassifySource throughput, assembler on and off, at 1, 10 and 100 MiB of the generator's blocks
// of typical code and of irregular code whose lines never repeat; and at 10 MiB of irregular code
// that repeats every 4 KiB, which the branch predictor learns: its lead over the irregular corpus
// is what mispredicted branches cost.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

enum Corpus { kGenerated = 0, kIrregular = 1, kIrregularRepeating = 2 };

// The irregular code's first whole lines within 4 KiB, over and over.
std::string RepeatingIrregularSource(std::size_t bytes) {
    std::string period = GenerateIrregularSource(4096);
    period.resize(period.rfind('\n') + 1);
    std::string text;
    text.reserve(bytes + period.size());
    while (text.size() < bytes)
        text += period;
    text.resize(bytes);
    return text;
}

SourceDocument& DocumentOf(Corpus corpus, std::size_t bytes) {
    static std::map<std::pair<Corpus, std::size_t>, SourceDocument> documents;
    auto [it, inserted] = documents.try_emplace({corpus, bytes});
    if (inserted) {
        it->second = MakeSourceDocument(corpus == kGenerated   ? GenerateZanthicSource(bytes)
                                        : corpus == kIrregular ? GenerateIrregularSource(bytes)
                                                               : RepeatingIrregularSource(bytes));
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
BENCHMARK(BM_ClassifySource<kIrregularRepeating>)
    ->Name("BM_ClassifyIrregularRepeating4KiB")
    ->ArgsProduct({{10}, {0, 1}})
    ->ArgNames({"MiB", "asm"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tintwell

BENCHMARK_MAIN();
