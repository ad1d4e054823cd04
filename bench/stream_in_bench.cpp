// Benchmark of the view's RTF stream-in: classified generated source, as the renderer's RTF
// text, streamed into the rich-text view until it is ready to paint.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/zanthic_generator.h"
#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/commands/program_numbers.h"
#include "document/rtf_render.h"
#include "toolkit/toolkit.h"

namespace tintwell {
namespace {

struct Source {
    const std::string* text;
    std::size_t position;
};

std::uint32_t Deliver(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t capacity,
                      std::int32_t* countOut) {
    auto* source = reinterpret_cast<Source*>(cookie);
    const std::size_t left = source->text->size() - source->position;
    if (left == 0) return 1;
    const std::size_t n = std::min(left, static_cast<std::size_t>(capacity));
    std::memcpy(buffer, source->text->data() + source->position, n);
    source->position += n;
    *countOut = static_cast<std::int32_t>(n);
    return 0;
}

void BM_StreamIn(benchmark::State& state) {
    SourceDocument document =
        MakeSourceDocument(GenerateZanthicSource(static_cast<std::size_t>(state.range(0))));
    LoadKeywordTables();
    ClassifySource(document, true);
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontName = "Courier";
    scheme.fontSize = 10;
    const std::string rtf = BuildRtfText(document, scheme);

    OpenWindow(kMainWindow, 0, 0, 700, 500, "bench", kWindowNormal, 0);
    CreateRichTextView(kMainWindow, kViewControl, 0, 0, 700, 500);
    SetViewFont(kViewControl, scheme.fontName, scheme.fontSize);
    for (auto _ : state) {
        Source source{&rtf, 0};
        EditStream stream;
        stream.cookie = reinterpret_cast<std::uintptr_t>(&source);
        stream.callback = &Deliver;
        StreamIn(kViewControl, stream);
        // Ready: the pending layout and the first paint are done.
        QApplication::processEvents();
        benchmark::DoNotOptimize(stream.error);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["rtf_bytes"] = static_cast<double>(rtf.size());
}
BENCHMARK(BM_StreamIn)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(20 << 20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace tintwell

int main(int argc, char** argv) {
    int qtArgc = 1;
    char name[] = "stream_in_bench";
    char* qtArgv[] = {name, nullptr};
    if (!tintwell::InitToolkit(qtArgc, qtArgv)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tintwell::ShutdownToolkit();
    return 0;
}
