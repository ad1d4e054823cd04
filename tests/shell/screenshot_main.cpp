// Runs the desktop program on one file, closes the information box, and saves a picture of the
// main window, with the find bar searching for a text when one is given: the tool behind
// scripts/screenshot.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "shell/shell.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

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
    char* programArgv[] = {argv[0], argv[1], nullptr};
    int programArgc = 2;
    if (!tintwell::InitToolkit(programArgc, programArgv)) {
        std::fputs("tintwell_screenshot: no display\n", stderr);
        return 1;
    }
    bool saved = false;
    // Start-up's question and the load's information box are closed; once the view shows the
    // file and no box is open, the window is saved. Nothing of that in 30 s ends the run.
    const QDeadlineTimer deadline(30000);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->done(0);
            return;
        }
        const bool shown = !tintwell::ViewText(tintwell::kViewControl).empty();
        if (!shown && !deadline.hasExpired()) return;
        if (shown && !searched) {
            // The search shows on the next turn, once the view has painted its marks.
            tintwell::ShowFindBar(tintwell::kViewControl);
            tintwell::SetFindText(tintwell::kViewControl, find, false);
            searched = true;
            return;
        }
        QWidget* window = MainWindowWidget();
        if (shown && window != nullptr) saved = window->grab().save(out, "PNG");
        timer->stop();
        tintwell::PostEvent({tintwell::EventKind::Close, tintwell::kMainWindow});
    });
    timer->start();
    tintwell::RunTintwell(programArgc, programArgv);
    if (!saved) std::fputs("tintwell_screenshot: the main window could not be saved\n", stderr);
    return saved ? 0 : 1;
}
