// Runs the desktop program on one file, closes the information box, and saves a picture of the
// main window: the tool behind scripts/screenshot.
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "toolkit/toolkit.h"
#include "ui/shell.h"

namespace {

QWidget* MainWindowWidget() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle().startsWith("Tintwell")) return window;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tintwell_screenshot SOURCE OUT.png\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    char* programArgv[] = {argv[0], argv[1], nullptr};
    int programArgc = 2;
    if (!tintwell::InitToolkit(programArgc, programArgv)) {
        std::fputs("tintwell_screenshot: no display\n", stderr);
        return 1;
    }
    bool saved = false;
    int quietTicks = 0;
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->done(0);
            quietTicks = 0;
            return;
        }
        // A few quiet turns after the box, so that the view has been laid out and painted.
        if (++quietTicks < 10) return;
        if (QWidget* window = MainWindowWidget()) saved = window->grab().save(out, "PNG");
        timer->stop();
        tintwell::PostEvent({tintwell::EventKind::Close, tintwell::kMainWindow});
    });
    timer->start();
    tintwell::RunTintwell(programArgc, programArgv);
    if (!saved) std::fputs("tintwell_screenshot: the main window could not be saved\n", stderr);
    return saved ? 0 : 1;
}
