// Wall time of tintwell's batch runs as whole processes, start to exit: start-up alone (--version,
// --html of a one-line file), then --html, --svg, --latex and --rtf -o on generated source of 1 to
// 100 MB, beside them a program that reads the same file, does one table lookup per byte and
// writes the result (byte_lookup_baseline, the floor that --html is compared with), one file's
// export with each writer through the runner's steps alone (export_one_file: the writers side by
// side, with nothing of the command line in between), a whole tree (--html -r -o
// DIR) of 200 sources of 500 KB with -j 1, 2, 4, 8 and the default (one per processor; the
// "processors" counter says how many the program may use), and trees 250 to 2,000 folders deep
// with a one-line source in each folder, whose entries per second show whether a walk's cost
// grows with the depth.
//
//     batch_bench [--tintwell=PATH] [benchmark options]
//     batch_bench --benchmark_filter=Tree      the trees alone
//     batch_bench --benchmark_filter=DeepTree  the deep trees alone
//
// --tintwell measures another build of the program (an older one, say) on the same inputs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/processors.h"
#include "tests/support/zanthic_generator.h"

extern char** environ;

namespace tintwell {
namespace {

namespace fs = std::filesystem;

std::string& Program() {
    static std::string program = TINTWELL_EXE;
    return program;
}

// One scratch folder for the run; the program reads its settings from the working directory,
// so a fresh one keeps any settings file of the developer out of the measurement. Its name is
// the run's own, so that runs side by side do not share it.
const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        fs::path path =
            fs::temp_directory_path() / ("tintwell_batch_bench-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

fs::path SourceOfSize(std::size_t megabytes) {
    const fs::path path = ScratchFolder() / ("source_" + std::to_string(megabytes) + ".zt");
    if (!fs::exists(path)) {
        const std::string text =
            megabytes == 0 ? std::string("x.l = 1\r\n") : GenerateZanthicSource(megabytes << 20);
        std::ofstream(path, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return path;
}

// Runs program with arguments, without a shell in between; its exit code, -1 on failure.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What the program prints (--version) goes nowhere, as it would in a pipeline's sink.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// before runs ahead of each run, outside the time measured.
void TimeRuns(benchmark::State& state, const std::vector<std::string>& arguments,
              const std::function<void()>& before = {}, const std::string& program = Program()) {
    fs::current_path(ScratchFolder());
    for (auto _ : state) {
        if (before) before();
        const auto start = std::chrono::steady_clock::now();
        const int code = RunProgram(program, arguments);
        const auto end = std::chrono::steady_clock::now();
        if (code != 0) {
            state.SkipWithError(code == 2 ? "the program does not take these arguments"
                                          : "the program failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_StartUpVersion(benchmark::State& state) {
    TimeRuns(state, {"--version"});
}
BENCHMARK(BM_StartUpVersion)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_StartUpHtmlOfOneLine(benchmark::State& state) {
    const fs::path page = ScratchFolder() / "line.html";
    TimeRuns(state, {"--html", "-o", page.string(), SourceOfSize(0).string()});
}
BENCHMARK(BM_StartUpHtmlOfOneLine)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_BatchHtml(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const fs::path page = ScratchFolder() / "page.html";
    TimeRuns(state, {"--html", "-o", page.string(), SourceOfSize(megabytes).string()});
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

// Sources of 1, 10 and 100 MB, each run a whole process.
void OnSources(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("MB")
        ->Arg(1)
        ->Arg(10)
        ->Arg(100)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(2.0);
}

// The picture and the LaTeX text as the page above: option is the output's, extension its file's.
void BM_BatchOutput(benchmark::State& state, const char* option, const char* extension) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const fs::path output = ScratchFolder() / (std::string("output.") + extension);
    TimeRuns(state, {option, "-o", output.string(), SourceOfSize(megabytes).string()});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(megabytes << 20));
}
BENCHMARK_CAPTURE(BM_BatchOutput, Svg, "--svg", "svg")->Apply(OnSources);
BENCHMARK_CAPTURE(BM_BatchOutput, Latex, "--latex", "tex")->Apply(OnSources);

// One file through export_one_file with each writer (html, svg, latex). Arguments: the source's
// megabytes, and whether the output replaces the one of the run before (as a run again does,
// which frees the old file's pages: a cost that grows with the output) or is written anew.
void BM_ExportOneFile(benchmark::State& state, const char* format) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const fs::path output = ScratchFolder() / (std::string("one_file.") + format);
    std::function<void()> before;
    if (state.range(1) == 0) before = [&output] { fs::remove(output); };
    TimeRuns(state, {format, SourceOfSize(megabytes).string(), output.string()}, before,
             EXPORT_ONE_FILE_EXE);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(megabytes << 20));
}
void OnSourcesReplacingOrNot(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"MB", "replacing"})
        ->ArgsProduct({{1, 10, 100}, {1, 0}})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(2.0);
}
BENCHMARK_CAPTURE(BM_ExportOneFile, Html, "html")->Apply(OnSourcesReplacingOrNot);
BENCHMARK_CAPTURE(BM_ExportOneFile, Svg, "svg")->Apply(OnSourcesReplacingOrNot);
BENCHMARK_CAPTURE(BM_ExportOneFile, Latex, "latex")->Apply(OnSourcesReplacingOrNot);

void BM_ByteLookupBaseline(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const fs::path output = ScratchFolder() / "lookup.out";
    TimeRuns(state, {SourceOfSize(megabytes).string(), output.string()}, {}, BYTE_LOOKUP_EXE);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(megabytes << 20));
}
BENCHMARK(BM_ByteLookupBaseline)->Apply(OnSources);

// An RTF output replaces its old file as the page does; it is never flushed to the disk.
void BM_BatchRtfToFile(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const fs::path text = ScratchFolder() / "text.rtf";
    TimeRuns(state, {"--rtf", "-o", text.string(), SourceOfSize(megabytes).string()});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(megabytes << 20));
}
BENCHMARK(BM_BatchRtfToFile)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

constexpr std::size_t kTreeFiles = 200;
constexpr std::size_t kTreeFileBytes = 500 * 1000;

// 200 sources of 500 KB, 20 in each of ten folders, each of its own text.
const fs::path& SourceTree() {
    static const fs::path tree = [] {
        const fs::path root = ScratchFolder() / "tree";
        for (std::size_t k = 0; k < kTreeFiles; ++k) {
            const fs::path folder = root / ("module" + std::to_string(k / 20));
            fs::create_directories(folder);
            const std::string text =
                GenerateZanthicSource(kTreeFileBytes, static_cast<std::uint32_t>(k + 1));
            std::ofstream(folder / ("source" + std::to_string(k) + ".zt"), std::ios::binary)
                .write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        return root;
    }();
    return tree;
}

// Argument: the files exported at a time (-j); 0 for the default, one per processor. Each run
// writes into a fresh folder: replacing 200 pages costs what the file system takes to free the
// old ones' blocks (on a file system mounted with "discard", a wait for the device per file).
void BM_TreeHtml(benchmark::State& state) {
    const auto jobs = static_cast<unsigned>(state.range(0));
    const fs::path pages = ScratchFolder() / "pages";
    std::vector<std::string> arguments{"--html", "-r", "-o", pages.string(), SourceTree().string()};
    if (jobs != 0) arguments.push_back("-j" + std::to_string(jobs));
    TimeRuns(state, arguments, [&pages] {
        fs::remove_all(pages);
        ::sync();
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kTreeFiles * kTreeFileBytes));
    state.counters["processors"] = ProcessorCount();
}
BENCHMARK(BM_TreeHtml)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3.0);

// A tree depth folders deep, one folder in each, with a one-line source beside each folder: the
// deepest path stays within the system's 4,096 bytes. Made step by step, relative to the
// working directory, as a deep path costs the system a step per folder.
const fs::path& DeepTree(std::size_t depth) {
    static std::vector<fs::path> made;
    const fs::path root = ScratchFolder() / ("deep" + std::to_string(depth));
    if (std::find(made.begin(), made.end(), root) == made.end()) {
        const fs::path previous = fs::current_path();
        fs::create_directories(root);
        fs::current_path(root);
        for (std::size_t level = 0; level < depth; ++level) {
            std::ofstream("f.zt", std::ios::binary) << "x.l = " << level << "\r\n";
            fs::create_directory("d");
            fs::current_path("d");
        }
        fs::current_path(previous);
        made.push_back(root);
    }
    return *std::find(made.begin(), made.end(), root);
}

// Arguments: the depth, and -j (0 for one per processor). Items are the tree's entries, files
// and folders: a walk linear in them keeps its items per second at every depth.
void BM_DeepTreeHtml(benchmark::State& state) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    const auto jobs = static_cast<unsigned>(state.range(1));
    const std::string tree = DeepTree(depth).filename().string();
    const std::string pages = "pages" + std::to_string(depth);
    std::vector<std::string> arguments{"--html", "-r", "-o", pages, tree};
    if (jobs != 0) arguments.push_back("-j" + std::to_string(jobs));
    TimeRuns(state, arguments, [&pages] { fs::remove_all(ScratchFolder() / pages); });
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(2 * depth));
}
BENCHMARK(BM_DeepTreeHtml)
    ->ArgNames({"depth", "jobs"})
    ->ArgsProduct({{250, 500, 1000, 2000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);

}  // namespace
}  // namespace tintwell

// The generated sources run to hundreds of megabytes; they go with the run.
int main(int argc, char** argv) {
    constexpr std::string_view kProgramOption = "--tintwell=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(kProgramOption)) {
            tintwell::Program() =
                std::filesystem::absolute(argv[i] + kProgramOption.size()).string();
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::filesystem::path scratch = tintwell::ScratchFolder();
    std::filesystem::current_path(scratch.parent_path());
    std::filesystem::remove_all(scratch);
    return 0;
}
