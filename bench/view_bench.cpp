// The view as a user meets it, for generated sources of 1, 10, 50 and 100 MB: time from the Open
// to the first painted page of the text (load, classify, RTF text, stream-in, paint), CPU time in
// the 5 s after it, Ctrl+End until the last line is painted, and the peak resident size; and the
// copy of all of it: how long the window is blocked, the memory before, after the copy and after
// a paste has taken its formats. Every run is a fresh process, so that the peak is honest. Runs on
// the platform in QT_QPA_PLATFORM (offscreen when unset), e.g. under Xvfb with a window manager for
// the real thing.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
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
#include "document/document_part.h"
#include "document/html_export.h"
#include "document/rtf_render.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/file_commands.h"
#include "shell/main_window.h"
#include "shell/shell.h"
#include "tests/support/zanthic_generator.h"
#include "toolkit/toolkit_testing.h"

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
        // A paint of the new text, not of the empty view before it.
        if (firstPage >= 0 || ViewPaints(kViewControl) == 0) return;
        firstPage = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        cpuAtFirstPage = CpuSeconds();
        pageTime = std::chrono::steady_clock::now();
        // The user sees the page and closes the information box.
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
    };
    // A large file shows its first page while it is still read, before the box opens: the box
    // is then closed as soon as it shows; without any paint, after a minute.
    QTimer boxCloser;
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    QObject::connect(&boxCloser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box != nullptr && (firstPage >= 0 || sinceOpen.elapsed() > 60000)) box->done(0);
    });
    boxCloser.start(10);
    clock.start();
    if (!LoadSourceFile(path)) return 3;
    boxCloser.stop();
    if (!RunUntil([&] { return firstPage >= 0; }, 60)) return 4;
    watch.onPaint = nullptr;
    // Each figure is out as soon as it is taken, should a later step never end.
    std::printf("rss_before_kb %lld\n", rssBefore);
    std::printf("first_page_s %.4f\n", firstPage);
    std::fflush(stdout);

    if (keyAtOnce) {
        std::printf("ctrl_end_s %.4f\n", PressCtrlEnd(view, watch));
        // Word wrap turned on at the end of the text, the page painted, and Ctrl+Home and
        // Ctrl+End in wrapped rows.
        QElapsedTimer wrapClock;
        bool wrapped = false;
        watch.onPaint = [&] { wrapped = true; };
        wrapClock.start();
        SetViewWordWrap(kViewControl, true);
        RunUntil([&] { return wrapped; }, 60);
        std::printf("wrap_on_s %.4f\n", static_cast<double>(wrapClock.nsecsElapsed()) / 1e9);
        wrapClock.restart();
        PressViewKey(kViewControl, ViewKey::Home, kControlKey);
        PressViewKey(kViewControl, ViewKey::End, kControlKey);
        std::printf("wrapped_home_end_s %.4f\n",
                    static_cast<double>(wrapClock.nsecsElapsed()) / 1e9);
        std::fflush(stdout);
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

// The copy of the whole text, once it is shown: the formats made when a program asks for them, as
// the program makes them (the HTML fragment and the RTF of the part copied); prints the seconds
// the copy blocked the window and the resident size before, after it and after a paste.
int MeasureCopy(std::size_t megabytes) {
    const std::string path = SourceFileOfSize(megabytes);
    LoadKeywordTables();
    OpenWindow(kMainWindow, 0, 0, 900, 700, "Tintwell", kWindowNormal, 0);
    BuildMenu();
    CreateRichTextView(kMainWindow, kViewControl, 0, 0, 0, 0);
    LayoutView(900, 700);
    SetViewCopyHandler(kViewControl, [](std::size_t start, std::size_t end) {
        return CopyFormatMaker([start, end](CopyFormat format) {
            const SourceDocument& document = *Documents().document;
            const SourceRange range = SourceRangeOfViewText(document, start, end);
            const SourceDocument part = DocumentPart(document, range.start, range.end);
            return format == CopyFormat::Html
                       ? BuildHtmlFragment(part, Settings().scheme)
                       : BuildRtfText(part, Settings().scheme, RtfAudience::OtherPrograms);
        });
    });
    // Closes the information box as soon as its loop runs.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
    });
    closer.start(0);
    if (!LoadSourceFile(path)) return 3;
    closer.stop();
    RunUntil([] { return false; }, 0.5);
    SelectAllInView(kViewControl);
    std::printf("rss_before_copy_kb %lld\n", RssKilobytes());
    QElapsedTimer clock;
    clock.start();
    CopyViewSelection(kViewControl);
    QCoreApplication::processEvents();
    std::printf("copy_blocked_s %.4f\n", static_cast<double>(clock.nsecsElapsed()) / 1e9);
    std::printf("rss_after_copy_kb %lld\n", RssKilobytes());
    std::fflush(stdout);
    // A paste takes the formats one by one and lets them go.
    clock.restart();
    long long pasted = 0;
    for (const char* format : {"text/plain", "text/html", "text/rtf"}) {
        pasted += QGuiApplication::clipboard()->mimeData()->data(format).size();
    }
    std::printf("paste_s %.4f\n", static_cast<double>(clock.nsecsElapsed()) / 1e9);
    std::printf("pasted_mb %.1f\n", static_cast<double>(pasted) / (1 << 20));
    std::printf("rss_after_paste_kb %lld\n", RssKilobytes());
    std::printf("max_rss_kb %lld\n", MaxRssKilobytes());
    return 0;
}

std::map<std::string, double> RunChild(std::size_t megabytes, const std::string& what) {
    const auto result = BenchFolder() / "result.txt";
    // A view that never answers Ctrl+End is stopped after three minutes; what it measured stays.
    const std::string command = "timeout 180 \"" + benchProgram + "\" --measure-" + what + "=" +
                                std::to_string(megabytes) + " >\"" + result.string() +
                                "\" 2>/dev/null";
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
        idle = RunChild(megabytes, "open,idle");
        key = RunChild(megabytes, "open,key");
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
    state.counters["wrap_on_s"] = seconds(key, "wrap_on_s");
    state.counters["wrapped_home_end_s"] = seconds(key, "wrapped_home_end_s");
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

// The copy of all of a source, in a fresh process; the time is how long the window was blocked.
void BM_CopyAll(benchmark::State& state) {
    const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
    SourceFileOfSize(megabytes);
    std::map<std::string, double> copy;
    for (auto _ : state) {
        copy = RunChild(megabytes, "copy");
        if (copy.count("copy_blocked_s") == 0) {
            state.SkipWithError("the measured copy failed");
            break;
        }
        state.SetIterationTime(copy["copy_blocked_s"]);
    }
    state.counters["rss_before_MB"] = copy["rss_before_copy_kb"] / 1024;
    state.counters["rss_after_copy_MB"] = copy["rss_after_copy_kb"] / 1024;
    state.counters["rss_after_paste_MB"] = copy["rss_after_paste_kb"] / 1024;
    state.counters["paste_s"] = copy["paste_s"];
    state.counters["pasted_MB"] = copy["pasted_mb"];
    state.counters["peak_MB"] = copy["max_rss_kb"] / 1024;
}
BENCHMARK(BM_CopyAll)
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
    // --measure-open,key=MB, --measure-open,idle=MB, --measure-copy=MB
    const std::string given = argc == 2 ? argv[1] : "";
    if (given.rfind("--measure-", 0) == 0 && given.find('=') != std::string::npos) {
        int qtArgc = 1;
        if (!tintwell::InitToolkit(qtArgc, argv)) return 1;
        const std::string what = given.substr(10, given.find('=') - 10);
        const std::size_t megabytes = std::stoul(given.substr(given.find('=') + 1));
        const int code = what == "copy" ? tintwell::MeasureCopy(megabytes)
                                        : tintwell::MeasureOpen(megabytes, what == "open,key");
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
