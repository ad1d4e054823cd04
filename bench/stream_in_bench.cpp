// Benchmarks of the view's RTF stream-in: classified generated source, as the renderer's RTF
// text, read by the toolkit's reader alone, and streamed into the rich-text view until it is
// ready to paint.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/rtf_render.h"
#include "shell/commands/program_numbers.h"
#include "tests/support/zanthic_generator.h"
#include "toolkit/text/rtf_reader.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

// The cookie behind Deliver. The text is borrowed and position counts the bytes already handed
// out, so both this struct and the string must outlive the StreamIn call that uses them.
struct Source {
    const std::string* text;
    std::size_t position;
};

std::uint32_t Deliver(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t capacity,
                      std::int32_t* countOut) {
    auto* source = reinterpret_cast<Source*>(cookie);
    const std::size_t left = source->text->size() - source->position;
    // The end of the text is told by the return value 1, with *countOut left as it was. A text of
    // 10000 bytes and a capacity of 4096 gives pieces of 4096, 4096 and 1808 bytes, each with 0,
    // and then 1.
    if (left == 0) return 1;
    const std::size_t n = std::min(left, static_cast<std::size_t>(capacity));
    std::memcpy(buffer, source->text->data() + source->position, n);
    source->position += n;
    *countOut = static_cast<std::int32_t>(n);
    return 0;
}

ColourScheme BenchScheme() {
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontName = "Courier";
    scheme.fontSize = 10;
    return scheme;
}

// Both benchmarks call this before their timed loop, so generating, classifying and rendering the
// source stay out of the figures.
std::string RendererRtf(std::size_t bytes) {
    SourceDocument document = MakeSourceDocument(GenerateZanthicSource(bytes));
    LoadKeywordTables();
    ClassifySource(document, true);
    return BuildRtfText(document, BenchScheme());
}

// The reader alone, fed in the view's chunk size and its text taken after each chunk, as the
// view takes it; bytes per second of RTF text.
void BM_RtfReader(benchmark::State& state) {
    const std::string rtf = RendererRtf(static_cast<std::size_t>(state.range(0)));
    constexpr std::size_t kChunk = 64 * 1024;
    const auto* data = reinterpret_cast<const std::uint8_t*>(rtf.data());
    std::string text;
    std::vector<RtfRun> runs;
    for (auto _ : state) {
        // A reader is used for one text only, so each iteration starts with a new one.
        RtfReader reader;
        std::size_t shown = 0;
        for (std::size_t at = 0; at < rtf.size() && !reader.Finished(); at += kChunk) {
            // The last piece is cut to what is left: 150000 bytes are fed as 65536, 65536 and
            // 18928.
            reader.Feed(data + at, std::min(kChunk, rtf.size() - at));
            reader.TakeText(text, runs);
            shown += text.size();
        }
        reader.Finish();
        benchmark::DoNotOptimize(shown);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rtf.size()));
    state.counters["rtf_bytes_per_source_byte"] =
        static_cast<double>(rtf.size()) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_RtfReader)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_StreamIn(benchmark::State& state) {
    const ColourScheme scheme = BenchScheme();
    const std::string rtf = RendererRtf(static_cast<std::size_t>(state.range(0)));

    OpenWindow(kMainWindow, 0, 0, 700, 500, "bench", kWindowNormal, 0);
    CreateRichTextView(kMainWindow, kViewControl, 0, 0, 700, 500);
    SetViewFont(kViewControl, scheme.fontName, scheme.fontSize);
    for (auto _ : state) {
        // A new Source per iteration puts the position back to 0; with a shared one, the second
        // iteration would find nothing left to deliver.
        Source source{&rtf, 0};
        EditStream stream;
        stream.cookie = reinterpret_cast<std::uintptr_t>(&source);
        stream.callback = &Deliver;
        StreamIn(kViewControl, stream);
        // Ready: the pending layout and the first paint are done.
        QApplication::processEvents();
        benchmark::DoNotOptimize(stream.error);
    }
    // Counted in bytes of source, while BM_RtfReader counts bytes of RTF, so the two rates compare
    // only after scaling by the size counters.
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
    // Qt gets an argument list of its own, so the benchmark flags in argv reach
    // benchmark::Initialize untouched. The list lives in main because QApplication needs its
    // arguments for as long as it exists.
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
