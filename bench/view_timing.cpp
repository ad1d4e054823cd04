// The view's two timings on either toolkit, so that the Win32 program under Wine and the Qt one
// are measured by the same steps: the time from the Open of a generated source to the first
// painted page of its coloured text (read, classify, RTF text, stream-in, paint), and the time
// from Ctrl+End to the paint that shows the last line. One open per run of the program:
//   view_timing MB     prints "first_page_s S" and "ctrl_end_s S" for a source of MB megabytes
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/keyword_tables.h"
#include "shell/commands/file_commands.h"
#include "shell/commands/program_numbers.h"
#include "shell/main_window.h"
#include "tests/support/zanthic_generator.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The generated source of that size, written once into the temporary folder.
std::string SourceOfSize(unsigned megabytes) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tintwell_view_timing_" + std::to_string(megabytes) + ".zt");
    if (!std::filesystem::exists(path)) {
        const std::string text = GenerateZanthicSource(std::size_t{megabytes} << 20);
        std::ofstream(path, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return path.string();
}

int Measure(unsigned megabytes) {
    const std::string path = SourceOfSize(megabytes);
    LoadKeywordTables();
    constexpr int kWidth = 900;
    constexpr int kHeight = 700;
    if (!OpenWindow(kMainWindow, 0, 0, kWidth, kHeight, "Tintwell", kWindowNormal, 0)) return 2;
    BuildMenu();
    CreateToolbar(kMainWindow);
    AddToolbarButton(kOpenCommand, StandardImage::FileOpen);
    CreateRichTextView(kMainWindow, kViewControl, 0, ToolbarHeight(), 0, 0);
    LayoutView(kWidth, kHeight);
    FocusControl(kViewControl);
    // The empty window is on the screen before the clock starts.
    ProcessEventsUntil([] { return false; }, 500);

    double firstPage = -1;
    const Clock::time_point opened = Clock::now();
    // Looks for the first paint of the text, also while the information box of the Open runs,
    // which the user closes once the page shows.
    const int ticker = StartTicker(
        [&] {
            if (firstPage < 0 && ViewPaints(kViewControl) > 0) firstPage = SecondsSince(opened);
            if (firstPage >= 0 && ActiveDialog().kind == DialogKind::MessageBox) {
                PressDialogButton(DialogButton::Ok);
            }
        },
        1);
    if (!LoadSourceFile(path)) return 3;
    if (!ProcessEventsUntil([&] { return firstPage >= 0; }, 60000)) return 4;
    StopTicker(ticker);
    std::printf("first_page_s %.4f\n", firstPage);
    std::fflush(stdout);

    // Ctrl+End as the user presses it, until a paint shows the last line.
    const std::size_t paints = ViewPaints(kViewControl);
    const Clock::time_point pressed = Clock::now();
    PressViewKey(kViewControl, ViewKey::End, kControlKey);
    const bool shown = ProcessEventsUntil(
        [&] {
            return ViewPaints(kViewControl) > paints &&
                   ViewTopLine(kViewControl) + ViewVisibleLines(kViewControl) >=
                       ViewLineCount(kViewControl);
        },
        60000);
    std::printf("ctrl_end_s %.4f\n", shown ? SecondsSince(pressed) : -1.0);
    std::fflush(stdout);
    return shown ? 0 : 5;
}

}  // namespace
}  // namespace tintwell

int main(int argc, char** argv) {
    const unsigned megabytes = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 10;
    int toolkitArgc = 1;
    if (!tintwell::InitToolkit(toolkitArgc, argv)) return 1;
    const int code = tintwell::Measure(megabytes == 0 ? 10 : megabytes);
    // The figures are out; tearing the window down is not part of them.
    std::_Exit(code);
}
