// Runs the desktop program on one file, closes the information box, and saves a picture of the
// main window, with the find bar searching for a text when one is given: the tool behind
// scripts/screenshot.
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <string>

#include "tests/shell/desktop_tool.h"

namespace {

QWidget* MainWindowWidget() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle().startsWith("Tintwell")) return window;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: tintwell_screenshot SOURCE OUT.png [FIND]\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const std::string find = argc == 4 ? argv[3] : "";
    bool searched = find.empty();
    bool saved = false;
    const bool ran = tintwell::test::RunOnShownFile(argv[0], argv[1], [&](bool shown) {
        if (shown && !searched) {
            // The search shows on the next turn, once the view has painted its marks.
            tintwell::ShowFindBar(tintwell::kViewControl);
            tintwell::SetFindText(tintwell::kViewControl, find, false);
            searched = true;
            return false;
        }
        QWidget* window = MainWindowWidget();
        if (shown && window != nullptr) saved = window->grab().save(out, "PNG");
        return true;
    });
    if (!ran) std::fputs("tintwell_screenshot: no display\n", stderr);
    if (ran && !saved)
        std::fputs("tintwell_screenshot: the main window could not be saved\n", stderr);
    return saved ? 0 : 1;
}
