// The view as a user meets it, for generated sources of 1, 10, 50 and 100 MB: time from the Open
// to the first painted page (load, classify, RTF text, stream-in, paint), CPU time in the 5 s
// after it, Ctrl+End until the last line is painted, and the peak resident size. Every run is
// a fresh process, so that the peak is honest. Runs on the platform in QT_QPA_PLATFORM
// (offscreen when unset), e.g. under Xvfb with a window manager for the real thing.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "core/keyword_tables.h"
#include "shell/commands/file_commands.h"
#include "shell/main_window.h"
#include "shell/shell.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

std::string benchProgram;  // argv[0], run again for every measured open

// One folder per run of the benchmark, handed to the measuring processes.
std::filesystem::path BenchFolder() {
    static const std::filesystem::path folder = [] {
        const char* given = std::getenv("TINTWELL_VIEW_BENCH_FOLDER");
        std::filesystem::path path = given != nullptr
                                         ? std::filesystem::path(given)
                                         : std::filesystem::temp_directory_path() /
                                               ("tintwell_view_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        setenv("TINTWELL_VIEW_BENCH_FOLDER", path.c_str(), 1);
        return path;
    }();
    return folder;
}

std::string SourceFileOfSize(std::size_t megabytes) {
    const std::string path =
        (BenchFolder() / ("source_" + std::to_string(megabytes) + "mb.zt")).string();
    if (!std::filesystem::exists(path)) {
        const std::string text = GenerateZanthicSource(megabytes << 20);
        std::ofstream(path, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return path;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long long MaxRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long long RssKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
    }
    return -1;
}

// Sees the view's paints; `onPaint` runs once the paint has been dispatched (from a zero timer).
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget* viewport) : viewport_(viewport) { qApp->installEventFilter(this); }
    std::function<void()> onPaint;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport_ && event->type() == QEvent::Paint && onPaint) {
            QTimer::singleShot(0, this, [this] {
                if (onPaint) onPaint();
            });
        }
        return false;
    }

  private:
    QWidget* viewport_;
};

// Runs events until done() or the deadline, sleeping between events; false on the deadline.
bool RunUntil(const std::function<bool()>& done, double seconds) {
    QElapsedTimer timer;
    timer.start();
    // Wakes the wait now and then to look at the deadline; rare, so as to cost no CPU to speak of.
    QTimer wake;
    wake.start(100);
    while (!done()) {
        if (static_cast<double>(timer.elapsed()) > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Ctrl+End as the user presses it; seconds until a paint shows the last line, -1 when none
// does within two minutes.
double PressCtrlEnd(QAbstractScrollArea* view, PaintWatch& watch) {
    QScrollBar* bar = view->verticalScrollBar();
    double seconds = -1;
    QElapsedTimer clock;
    watch.onPaint = [&] {
        // Within a line of the end: the bar counts lines or pixels, a step is a line.
        if (seconds < 0 && bar->maximum() > 0 &&
            bar->maximum() - bar->value() < std::max(1, bar->singleStep())) {
            seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        }
    };
    clock.start();
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : view;
    QApplication::postEvent(target,
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier));
    QApplication::postEvent(target,
                            new QKeyEvent(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier));
    RunUntil([&] { return seconds >= 0; }, 120);
    watch.onPaint = nullptr;
    return seconds;
}

// One open in this process, as the program does it; prints "name value" lines. Ctrl+End comes
// at once when the first page shows, or after the window was left alone for 5 s.
int MeasureOpen(std::size_t megabytes, bool keyAtOnce) {
    const std::string path = SourceFileOfSize(megabytes);
    LoadKeywordTables();
    OpenWindow(kMainWindow, 0, 0, 900, 700, "Tintwell", kWindowNormal, 0);
    BuildMenu();
    CreateToolbar(kMainWindow);
    AddToolbarButton(kOpenCommand, StandardImage::FileOpen);
    CreateRichTextView(kMainWindow, kViewControl, 0, ToolbarHeight(), 0, 0);
    LayoutView(900, 700);
    FocusControl(kViewControl);

    QAbstractScrollArea* view = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (view == nullptr) view = window->findChild<QAbstractScrollArea*>();
    }
    if (view == nullptr) return 1;
    PaintWatch watch(view->viewport());
    bool painted = false;
    watch.onPaint = [&] { painted = true; };
    // The empty window is on the screen before the clock starts.
    if (!RunUntil([&] { return painted; }, 10)) return 2;
    RunUntil([] { return false; }, 0.3);

    const long long rssBefore = RssKilobytes();
    QElapsedTimer clock;
    double firstPage = -1;
    double cpuAtFirstPage = 0;
    std::chrono::steady_clock::time_point pageTime;
    watch.onPaint = [&] {
        if (firstPage >= 0) return;
        firstPage = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        cpuAtFirstPage = CpuSeconds();
        pageTime = std::chrono::steady_clock::now();
        // The user sees the page and closes the information box.
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
    };
    // Closes the box late if no paint comes while it is open.
    QTimer::singleShot(60000, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
    });
    clock.start();
    if (!LoadSourceFile(path)) return 3;
    if (!RunUntil([&] { return firstPage >= 0; }, 60)) return 4;
    watch.onPaint = nullptr;
    // Each figure is out as soon as it is taken, should a later step never end.
    std::printf("rss_before_kb %lld\n", rssBefore);
    std::printf("first_page_s %.4f\n", firstPage);
    std::fflush(stdout);

    if (keyAtOnce) {
        std::printf("ctrl_end_s %.4f\n", PressCtrlEnd(view, watch));
    } else {
        // Taken on a thread of its own, since a busy window may not come back to its loop.
        std::atomic<bool> taken = false;
        std::thread sampler([&] {
            std::this_thread::sleep_until(pageTime + std::chrono::seconds(5));
            std::printf("cpu_after_s %.4f\n", CpuSeconds() - cpuAtFirstPage);
            std::printf("max_rss_kb %lld\n", MaxRssKilobytes());
            std::fflush(stdout);
            taken = true;
        });
        RunUntil([&] { return taken.load(); }, 600);
        sampler.join();
        std::printf("ctrl_end_idle_s %.4f\n", PressCtrlEnd(view, watch));
    }
    std::printf("max_rss_kb %lld\n", MaxRssKilobytes());
    return 0;
}

std::map<std::string, double> RunChild(std::size_t megabytes, bool keyAtOnce) {
    const auto result = BenchFolder() / "result.txt";
    // A view that never answers Ctrl+End is stopped after three minutes; what it measured stays.
    const std::string command =
        "timeout 180 \"" + benchProgram + "\" --measure-open=" + std::to_string(megabytes) +
        (keyAtOnce ? ",key" : ",idle") + " >\"" + result.string() + "\" 2>/dev/null";
    std::map<std::string, double> values;
    values["exit"] = std::system(command.c_str());
    std::ifstream in(result);
    std::string name;
    double value = 0;
    while (in >> name >> value)
        values[name] = value;
    return values;
}

// Per iteration two fresh processes: one leaves the window alone for 5 s, then presses Ctrl+End;
// the other presses it at once. The time is the first page's, the mean of both.
void BM_OpenView(benchmark::State& state) {
    const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
    SourceFileOfSize(megabytes);
    std::map<std::string, double> idle;
    std::map<std::string, double> key;
    for (auto _ : state) {
        idle = RunChild(megabytes, false);
        key = RunChild(megabytes, true);
        if (idle.count("first_page_s") == 0 || key.count("first_page_s") == 0) {
            state.SkipWithError("the measured open failed");
            break;
        }
        state.SetIterationTime((idle["first_page_s"] + key["first_page_s"]) / 2);
    }
    const double fileKilobytes = static_cast<double>(megabytes) * 1024;
    const double peak = std::max(idle["max_rss_kb"], key["max_rss_kb"]);
    // -1: Ctrl+End did not show the last line within the time given.
    auto seconds = [](std::map<std::string, double>& values, const char* name) {
        return values.count(name) != 0 ? values[name] : -1.0;
    };
    state.counters["ctrl_end_s"] = seconds(key, "ctrl_end_s");
    state.counters["ctrl_end_idle_s"] = seconds(idle, "ctrl_end_idle_s");
    state.counters["cpu_after_s"] = idle["cpu_after_s"];
    state.counters["peak_MB"] = peak / 1024;
    state.counters["peak_x_file"] = peak / fileKilobytes;
    state.counters["growth_x_file"] = (peak - idle["rss_before_kb"]) / fileKilobytes;
}
BENCHMARK(BM_OpenView)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->ArgName("MB")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tintwell

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    tintwell::benchProgram = argv[0];
    const std::string measure = "--measure-open=";  // MB,key or MB,idle
    if (argc == 2 && std::string(argv[1]).rfind(measure, 0) == 0) {
        int qtArgc = 1;
        if (!tintwell::InitToolkit(qtArgc, argv)) return 1;
        const std::string what = std::string(argv[1]).substr(measure.size());
        const int code =
            tintwell::MeasureOpen(std::stoul(what), what.find(",key") != std::string::npos);
        std::fflush(stdout);
        std::_Exit(code);  // the measurement is taken; tearing the window down is not part of it
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(tintwell::BenchFolder());
    return 0;
}
