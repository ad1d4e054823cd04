// Opening a generated source of 1, 10 and 50 MB in the real view, offscreen: load, classify, RTF
// text, stream-in, and the view ready once the information box has come and gone. Also the peak
// memory of one open per MB of source, measured in a fresh process for each size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/keyword_tables.h"
#include "shell/commands/file_commands.h"
#include "shell/main_window.h"
#include "shell/shell.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

std::string benchProgram;  // argv[0], to measure the peak in a child process

std::filesystem::path BenchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "tintwell_open_bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string SourcePath(std::size_t megabytes) {
    return (BenchFolder() / ("source_" + std::to_string(megabytes) + "mb.zt")).string();
}

// One generated file per size, written once.
std::string SourceFileOfSize(std::size_t megabytes) {
    const std::string path = SourcePath(megabytes);
    if (!std::filesystem::exists(path)) {
        const std::string text = GenerateZanthicSource(megabytes << 20);
        std::ofstream(path, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return path;
}

// A field of /proc/self/status in kB (Linux); -1 where it is not available.
std::int64_t ProcStatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    }
    return -1;
}

// The main window with menu, toolbar and view, as start-up builds them.
void PrepareMainWindow() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    LoadKeywordTables();
    OpenWindow(kMainWindow, 0, 0, 700, 500, "Tintwell", kWindowNormal, 0);
    BuildMenu();
    CreateToolbar(kMainWindow);
    CreateRichTextView(kMainWindow, kViewControl, 0, ToolbarHeight(), 700, 400);
    // Closes the information box of each open as soon as its loop runs.
    auto* closer = new QTimer(qApp);
    closer->setInterval(0);
    QObject::connect(closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->done(0);
        }
    });
    closer->start();
}

// In a child process: the growth of the peak resident size over one open, in kB.
int MeasurePeak(std::size_t megabytes) {
    PrepareMainWindow();
    const std::string path = SourceFileOfSize(megabytes);
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    const std::int64_t before = ProcStatusKilobytes("VmRSS");
    if (!LoadSourceFile(path)) return 1;
    std::printf("%lld\n", static_cast<long long>(ProcStatusKilobytes("VmHWM") - before));
    return 0;
}

double PeakMegabytesPerMegabyte(std::size_t megabytes) {
    const auto result = BenchFolder() / "peak.txt";
    const std::string command = "\"" + benchProgram +
                                "\" --measure-peak=" + std::to_string(megabytes) + " >\"" +
                                result.string() + "\" 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    long long kilobytes = -1;
    std::ifstream in(result);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.find_first_not_of("0123456789-") == std::string::npos) {
            kilobytes = std::stoll(line);
        }
    }
    return kilobytes < 0 ? -1
                         : static_cast<double>(kilobytes) / 1024.0 / static_cast<double>(megabytes);
}

void BM_OpenSource(benchmark::State& state) {
    PrepareMainWindow();
    const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
    const std::string path = SourceFileOfSize(megabytes);
    for (auto _ : state) {
        if (!LoadSourceFile(path)) state.SkipWithError("the source could not be opened");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(megabytes << 20));
    state.counters["peak_MB_per_MB"] = PeakMegabytesPerMegabyte(megabytes);
}
BENCHMARK(BM_OpenSource)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->ArgName("MB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tintwell

int main(int argc, char** argv) {
    // The real widgets, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    tintwell::benchProgram = argv[0];
    int qtArgc = 1;
    const std::string measure = "--measure-peak=";
    if (argc == 2 && std::string(argv[1]).rfind(measure, 0) == 0) {
        if (!tintwell::InitToolkit(qtArgc, argv)) return 1;
        const int code =
            tintwell::MeasurePeak(std::stoul(std::string(argv[1]).substr(measure.size())));
        tintwell::ShutdownToolkit();
        return code;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!tintwell::InitToolkit(qtArgc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tintwell::ShutdownToolkit();
    std::filesystem::remove_all(tintwell::BenchFolder());
    return 0;
}
