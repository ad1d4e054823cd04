// Runs the desktop program on one file, copies all of it, and writes the clipboard's formats as
// another program pasting them gets them: the tool behind the readers' check of the copy
// (scripts/check-readers), which hands them to a word processor.
#include <QClipboard>
#include <QFile>
#include <QMimeData>

#include <cstdio>

#include "tests/shell/desktop_tool.h"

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
    bool copied = false;
    bool written = false;
    // All of the file is copied, and on the next turn the clipboard is read.
    const bool ran = tintwell::test::RunOnShownFile(argv[0], argv[1], [&](bool shown) {
        if (shown && !copied) {
            tintwell::SelectAllInView(tintwell::kViewControl);
            tintwell::CopyViewSelection(tintwell::kViewControl);
            copied = true;
            return false;
        }
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData(); data && shown) {
            written = WriteFile(prefix + ".txt", data->text().toUtf8()) &&
                      WriteFile(prefix + ".html", data->data(QStringLiteral("text/html"))) &&
                      WriteFile(prefix + ".rtf", data->data(QStringLiteral("text/rtf")));
        }
        return true;
    });
    if (!ran) std::fputs("tintwell_copy: no display\n", stderr);
    if (ran && !written)
        std::fputs("tintwell_copy: the clipboard's formats were not written\n", stderr);
    return written ? 0 : 1;
}
