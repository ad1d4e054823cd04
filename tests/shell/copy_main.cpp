// Runs the desktop program on one file, copies all of it, and writes the clipboard's formats as
// another program pasting them gets them: the tool behind the readers' check of the copy
// (scripts/check-readers), which hands them to a word processor.
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QMimeData>
#include <QTimer>

#include <cstdio>
#include <string>

#include "shell/shell.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tintwell_copy SOURCE OUTPUT_PREFIX\n", stderr);
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    char* programArgv[] = {argv[0], argv[1], nullptr};
    int programArgc = 2;
    if (!tintwell::InitToolkit(programArgc, programArgv)) {
        std::fputs("tintwell_copy: no display\n", stderr);
        return 1;
    }
    bool copied = false;
    bool written = false;
    // Start-up's question and the load's information box are closed; once the view shows the
    // file, all of it is copied, and on the next turn the clipboard is read.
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
        if (shown && !copied) {
            tintwell::SelectAllInView(tintwell::kViewControl);
            tintwell::CopyViewSelection(tintwell::kViewControl);
            copied = true;
            return;
        }
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
            written = WriteFile(prefix + ".txt", data->text().toUtf8()) &&
                      WriteFile(prefix + ".html", data->data(QStringLiteral("text/html"))) &&
                      WriteFile(prefix + ".rtf", data->data(QStringLiteral("text/rtf")));
        }
        timer->stop();
        tintwell::PostEvent({tintwell::EventKind::Close, tintwell::kMainWindow});
    });
    timer->start();
    tintwell::RunTintwell(programArgc, programArgv);
    if (!written) std::fputs("tintwell_copy: the clipboard's formats were not written\n", stderr);
    return written ? 0 : 1;
}
