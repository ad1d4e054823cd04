// Wall time of `tintwell --html` as a whole process, start to exit, on generated source of 1 to 100
// MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/zanthic_generator.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;

// One scratch folder for the run; the program reads its settings from the working directory,
// so a fresh one keeps any settings file of the developer out of the measurement. Its name holds
// a random tag, so that runs side by side do not remove each other's files.
const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() /
                        ("tintwell_batch_bench_" + std::to_string(std::random_device{}()));
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

fs::path SourceOfSize(std::size_t megabytes) {
    const fs::path path = ScratchFolder() / ("source_" + std::to_string(megabytes) + ".zt");
    if (!fs::exists(path)) {
        const std::string text = GenerateZanthicSource(megabytes << 20);
        std::ofstream(path, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return path;
}

void BM_BatchHtml(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const fs::path source = SourceOfSize(megabytes);
    const fs::path page = ScratchFolder() / "page.html";
    fs::current_path(ScratchFolder());
    const std::string command =
        "\"" TINTWELL_EXE "\" --html -o \"" + page.string() + "\" \"" + source.string() + "\"";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto end = std::chrono::steady_clock::now();
        if (status != 0) {
            state.SkipWithError("tintwell --html failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(megabytes << 20));
}
BENCHMARK(BM_BatchHtml)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(10)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

}  // namespace
}  // namespace tintwell

// The generated sources run to hundreds of megabytes; they go with the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::filesystem::path scratch = tintwell::ScratchFolder();
    std::filesystem::current_path(scratch.parent_path());
    std::filesystem::remove_all(scratch);
    return 0;
}
