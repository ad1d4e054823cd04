// What the tools over the desktop program share: the program run on one file with its start-up's
// dialogs closed, and steps played once the view shows the file.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>

#include <functional>

#include "shell/shell.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell::test {

// Runs the desktop program on source. Every 20 ms an open modal dialog (start-up's question, the
// load's information box) is closed; otherwise, once the view shows the file (or after 30 s, with
// shown false), step runs, one turn at a time, until it returns true; then the main window is
// asked to close. False when there is no display.
inline bool RunOnShownFile(char* program, char* source,
                           const std::function<bool(bool shown)>& step) {
    char* argv[] = {program, source, nullptr};
    int argc = 2;
    if (!InitToolkit(argc, argv)) return false;
    const QDeadlineTimer deadline(30000);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->done(0);
            return;
        }
        const bool shown = !ViewText(kViewControl).empty();
        if (!shown && !deadline.hasExpired()) return;
        if (!step(shown)) return;
        timer->stop();
        PostEvent({EventKind::Close, kMainWindow});
    });
    timer->start();
    RunTintwell(argc, argv);
    return true;
}

}  // namespace tintwell::test
