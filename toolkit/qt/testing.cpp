// What tests ask of the Qt toolkit beyond the program's calls: window traits, geometry, drops,
// the clipboard, waiting for events, and the modal dialogs as a user sees and answers them.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <map>

#include "toolkit/qt/qt_toolkit.h"

namespace tintwell {
namespace {

// Gives null both when no modal widget is active and when the active one is hidden, so the dialog
// functions below have a single null case to handle.
QWidget* ModalWidget() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal->isVisible() ? modal : nullptr;
}

// Takes its own copy because QString::remove edits in place. A button labelled "&Yes" is reported
// as "Yes", the way the user reads it.
QString Stripped(QString text) {
    return text.remove(QLatin1Char('&'));
}

// The record of one repeating timer. The timer belongs to qApp, so it is held by a QPointer, which
// turns null when the application deletes it. The flag is true while the callback is on the stack.
struct Ticker {
    QPointer<QTimer> timer;
    bool running = false;
};
// Built on first use and keyed by the numbers StartTicker hands out. An entry stays until
// StopTicker erases it, even after its timer has gone.
std::map<int, Ticker>& Tickers() {
    static std::map<int, Ticker> tickers;
    return tickers;
}

}  // namespace

// An unknown number gives default traits. The owner is reported only when the native windows are
// tied together as well, not just because the property names one.
WindowTraits WindowTraitsOf(int number) {
    ToolkitWindow* window = FindWindow(number);
    if (window == nullptr) return {};
    WindowTraits traits;
    if (ToolkitWindow* owner = FindWindow(window->property("tintwellOwner").toInt())) {
        // Asking for the id makes Qt create the native window. Before that windowHandle() is null
        // and there is no transient parent to compare.
        window->winId();
        if (window->windowHandle() != nullptr &&
            window->windowHandle()->transientParent() == owner->windowHandle()) {
            traits.owner = owner->Number();
        }
    }
    const Qt::WindowFlags flags = window->windowFlags();
    traits.dialog = window->windowType() == Qt::Dialog;
    // A window without its own hints shows what its kind has.
    const bool customized = flags.testFlag(Qt::CustomizeWindowHint);
    // Without CustomizeWindowHint the boxes follow from the kind alone: a plain window has both
    // minimise and maximise, a dialog neither. With the hint each box depends on its own flag.
    traits.minimiseBox =
        !customized ? !traits.dialog : flags.testFlag(Qt::WindowMinimizeButtonHint);
    traits.maximiseBox =
        !customized ? !traits.dialog : flags.testFlag(Qt::WindowMaximizeButtonHint);
    traits.closeBox = !customized || flags.testFlag(Qt::WindowCloseButtonHint);
    // Equal limits, as setFixedSize leaves them, mean a fixed window. A difference in width or
    // height alone already makes it sizable.
    traits.sizable = window->minimumSize() != window->maximumSize();
    return traits;
}

// close() sends a close event, which the window may refuse, so the window can still be there after
// this call.
void RequestClose(int number) {
    if (ToolkitWindow* window = FindWindow(number)) window->close();
}

// The frame includes the title bar and borders, while ResizeWindow sets the size without them; the
// two sizes differ on a decorated window.
ScreenBox WindowFrame(int number) {
    ToolkitWindow* window = FindWindow(number);
    if (window == nullptr) return {};
    const QRect frame = window->frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

// The available area leaves out what the desktop reserves, such as a task bar. An unknown window
// number falls back on the primary screen, and without a screen the box is empty.
ScreenBox ScreenAreaOf(int window) {
    ToolkitWindow* w = FindWindow(window);
    QScreen* screen =
        w != nullptr && w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

// Goes to the focus widget inside the window directly, so the window need not be the active one.
// sendEvent is synchronous: the handlers have run when this returns.
void PressWindowKey(int window, ViewKey key, unsigned modifiers) {
    ToolkitWindow* w = FindWindow(window);
    if (w == nullptr) return;
    QWidget* target = w->focusWidget() != nullptr ? w->focusWidget() : w;
    // Keys other than Enter and Escape are sent with the code 0.
    const int qtKey = key == ViewKey::Enter    ? Qt::Key_Return
                      : key == ViewKey::Escape ? Qt::Key_Escape
                                               : 0;
    Qt::KeyboardModifiers held = Qt::NoModifier;
    if ((modifiers & kShiftKey) != 0) held |= Qt::ShiftModifier;
    if ((modifiers & kControlKey) != 0) held |= Qt::ControlModifier;
    // The event can live on the stack because sendEvent, unlike postEvent, does not take ownership
    // of it. Only the press is sent, with no release.
    QKeyEvent press(QEvent::KeyPress, qtKey, held);
    QApplication::sendEvent(target, &press);
}

void ResizeWindow(int number, int innerWidth, int innerHeight) {
    if (ToolkitWindow* window = FindWindow(number)) window->resize(innerWidth, innerHeight);
}

// The box is relative to the control's parent widget, not to the screen as in WindowFrame.
ControlBox ControlGeometry(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return {};
    const QRect box = record->widget->geometry();
    return {box.x(), box.y(), box.width(), box.height()};
}

// The order is that of the client's child list, not of the numbers: children holding controls 7
// and then 3 give {7, 3}. Only direct children count, and those without a record are passed over.
std::vector<int> WindowControls(int window) {
    std::vector<int> numbers;
    QWidget* client = ClientOf(window);
    if (client == nullptr) return numbers;
    for (QObject* child : client->children()) {
        for (const auto& [number, record] : Toolkit().controls) {
            if (record.widget == child) numbers.push_back(number);
        }
    }
    return numbers;
}

bool IsPushButton(int number) {
    ControlRecord* record = FindControl(number);
    return record != nullptr && record->kind == ControlKind::PushButton;
}

// Both events are sent synchronously and point at the local mime data, so a receiver has to take
// the paths out while it handles the event.
void DropFiles(int window, const std::vector<std::string>& paths) {
    ToolkitWindow* target = FindWindow(window);
    if (target == nullptr) return;
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(PathToQString(path));
    data.setUrls(urls);
    // As a real drag: Qt routes the drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Uses the toolkit's own path conversions, so a test compares against the same bytes the toolkit
// would use for that name.
std::string FileSystemName(const std::u16string& name) {
    return PathFromQString(QString::fromStdU16String(name));
}

// A clipboard without data gives an empty string, the same result as data that lacks the format
// asked for.
std::string ClipboardData(ClipboardFormat format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return {};
    switch (format) {
        case ClipboardFormat::Text:
            return FromQString(data->text());
        case ClipboardFormat::Html:
            return FromQString(data->html());
        case ClipboardFormat::Rtf: {
            const QByteArray bytes = data->data(QStringLiteral("text/rtf"));
            // Built from pointer and length, so a zero byte within the data does not cut the
            // string short.
            return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
    }
    return {};
}

// The same contents as UTF-16 units. RTF bytes are widened one to one through Latin-1, so the byte
// 0xE9 becomes U+00E9 and no byte is lost or merged.
std::u16string ClipboardCharacters(ClipboardFormat format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return {};
    switch (format) {
        case ClipboardFormat::Text:
            return data->text().toStdU16String();
        case ClipboardFormat::Html:
            return data->html().toStdU16String();
        case ClipboardFormat::Rtf: {
            const QByteArray bytes = data->data(QStringLiteral("text/rtf"));
            return QString::fromLatin1(bytes).toStdU16String();
        }
    }
    return {};
}

// Runs a nested event loop that ends when the condition holds or the time is up. The condition is
// called many times, every 5 ms while the loop runs, so it must bear repeated calls.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    // Capturing by reference works because exec() returns before the locals go out of scope, and
    // the timers are destroyed with them.
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    QTimer expiry;
    expiry.setSingleShot(true);
    QObject::connect(&expiry, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start();
    expiry.start(timeoutMs);
    loop.exec();
    // The loop quits in the same way for success and for expiry, so the condition is asked once
    // more to tell them apart. One that came true at the last moment still counts.
    return condition();
}

// Numbers start at 1, which leaves 0 to mean that no application exists to own the timer.
int StartTicker(std::function<void()> tick, int intervalMs) {
    if (qApp == nullptr) return 0;
    static int lastNumber = 0;
    const int number = ++lastNumber;
    auto* timer = new QTimer(qApp);  // deleted with the application at the latest
    timer->setInterval(intervalMs);
    // The callback keeps the number, not a reference to the map entry, because the entry may be
    // erased while the tick runs.
    QObject::connect(timer, &QTimer::timeout, timer, [number, tick = std::move(tick)] {
        auto it = Tickers().find(number);
        // A tick that runs an event loop of its own, for instance by opening a dialog, would
        // otherwise be entered again when the timer next fires.
        if (it == Tickers().end() || it->second.running) return;
        it->second.running = true;
        // The copy on the stack outlives the timer's. If the tick stops its own ticker and then
        // runs a nested loop, the timer and the function stored in its connection may be deleted
        // while the tick is still running.
        const std::function<void()> run = tick;
        run();
        // Looked up afresh, since the tick may have stopped its ticker and the earlier iterator
        // would then be invalid.
        if (auto again = Tickers().find(number); again != Tickers().end()) {
            again->second.running = false;
        }
    });
    Tickers()[number] = {timer, false};
    timer->start();
    return number;
}

// Tells whether the ticker exists, not whether its callback is running at the moment. It turns
// false on StopTicker or when the application has deleted the timer.
bool TickerRunning(int ticker) {
    auto it = Tickers().find(ticker);
    return it != Tickers().end() && it->second.timer != nullptr;
}

void StopTicker(int ticker) {
    auto it = Tickers().find(ticker);
    if (it == Tickers().end()) return;
    // Deletion is deferred because a tick may stop its own ticker, and the timer is then still
    // emitting its signal.
    if (it->second.timer != nullptr) it->second.timer->deleteLater();
    // With the entry gone, a timeout that comes before the deferred deletion finds nothing and
    // does nothing. Stopping the same number twice is harmless for the same reason.
    Tickers().erase(it);
}

bool ViewPrintsPages() {
    return true;
}

// QPrinter writes PDF itself, so this does not depend on a printer being installed;
// AnswerPrintDialog uses the same output.
bool PdfPrinterExists() {
    return true;
}

bool DialogsFollowToolkitLocale() {
    return true;
}

// ---- Modal dialogs ----

DialogShown ActiveDialog() {
    // Returned with its defaults when no dialog is showing. Serial, title and button texts are
    // filled in for any modal widget, the rest by the branch for its type.
    DialogShown shown;
    QWidget* modal = ModalWidget();
    if (modal == nullptr) return shown;
    // A dialog may come at the address of the one before it: each gets a number of its own.
    static std::uintptr_t lastSerial = 0;
    // The serial is a property of the dialog itself, so asking twice about one dialog gives the
    // same number, while a new dialog has no property yet and takes the next one, starting at 1.
    QVariant serial = modal->property("tintwellDialogSerial");
    if (!serial.isValid()) {
        serial = QVariant::fromValue<qulonglong>(++lastSerial);
        modal->setProperty("tintwellDialogSerial", serial);
    }
    shown.serial = static_cast<std::uintptr_t>(serial.toULongLong());
    shown.title = FromQString(modal->windowTitle());
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        // Hidden buttons and other button classes, such as the tool buttons of a file dialog, are
        // left out.
        if (button->isVisible() && qobject_cast<QPushButton*>(button) != nullptr) {
            shown.buttonTexts.push_back(FromQString(Stripped(button->text())));
        }
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        shown.kind = DialogKind::MessageBox;
        shown.text = FromQString(box->text());
        // Any other icon, a warning for example, is reported as None.
        shown.icon = box->icon() == QMessageBox::Critical   ? MessageIcon::Error
                     : box->icon() == QMessageBox::Question ? MessageIcon::Question
                                                            : MessageIcon::None;
        const QMessageBox::StandardButtons buttons = box->standardButtons();
        // Listed in this fixed order whatever the layout on screen, while buttonTexts follows the
        // child order, so the two lists must not be matched by index.
        for (const auto& [standard, button] :
             {std::pair{QMessageBox::Ok, DialogButton::Ok},
              std::pair{QMessageBox::Yes, DialogButton::Yes},
              std::pair{QMessageBox::No, DialogButton::No},
              std::pair{QMessageBox::Cancel, DialogButton::Cancel}}) {
            if (buttons.testFlag(standard)) shown.buttons.push_back(button);
        }
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        // The directory mode is looked at first: a folder dialog is reported as Folder whatever
        // its accept mode.
        const bool folder = files->fileMode() == QFileDialog::Directory;
        shown.kind = folder                                           ? DialogKind::Folder
                     : files->acceptMode() == QFileDialog::AcceptSave ? DialogKind::SaveFile
                                                                      : DialogKind::OpenFile;
        shown.folder = PathFromQString(QDir::toNativeSeparators(files->directory().absolutePath()));
        const QStringList selected = files->selectedFiles();
        if (!selected.isEmpty() && !folder) {
            shown.file = PathFromQString(QDir::toNativeSeparators(selected.front()));
        }
        for (const QString& filter : files->nameFilters())
            shown.filters.push_back(FromQString(filter));
    } else if (auto* colours = qobject_cast<QColorDialog*>(modal)) {
        shown.kind = DialogKind::Colour;
        shown.colour = FromQColor(colours->currentColor());
    } else if (auto* fonts = qobject_cast<QFontDialog*>(modal)) {
        shown.kind = DialogKind::Font;
        shown.fontFace = FromQString(fonts->currentFont().family());
        shown.fontPoints = fonts->currentFont().pointSizeF();
    } else if (IsNumberDialog(modal)) {
        // The cast rests on IsNumberDialog having said yes. The limits are read from properties as
        // 64-bit values, since QInputDialog's own integer range is only an int.
        const auto* number = static_cast<QInputDialog*>(modal);
        shown.kind = DialogKind::Number;
        shown.text = FromQString(number->labelText());
        shown.number = NumberOfDialog(*number);
        shown.minimum = number->property(kNumberMinimum).toLongLong();
        shown.maximum = number->property(kNumberMaximum).toLongLong();
    } else if (qobject_cast<QPrintDialog*>(modal) != nullptr) {
        shown.kind = DialogKind::Print;
    } else if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
        shown.kind = DialogKind::Progress;
        shown.text = FromQString(progress->labelText());
        shown.number = progress->value();
        shown.maximum = progress->maximum();
    }
    return shown;
}

// Returns false when the active dialog is not a message box or the box has no such button.
// Anything but Yes, No and Cancel is looked up as Ok.
bool PressDialogButton(DialogButton button) {
    auto* box = qobject_cast<QMessageBox*>(ModalWidget());
    if (box == nullptr) return false;
    const QMessageBox::StandardButton standard = button == DialogButton::Yes  ? QMessageBox::Yes
                                                 : button == DialogButton::No ? QMessageBox::No
                                                 : button == DialogButton::Cancel
                                                     ? QMessageBox::Cancel
                                                     : QMessageBox::Ok;
    QAbstractButton* pressed = box->button(standard);
    if (pressed == nullptr) return false;
    // click() emits the button's signals, so the box closes and reports its result to the waiting
    // program as it does for a user.
    pressed->click();
    return true;
}

// Refuses a dialog in directory mode, which belongs to AnswerFolderDialog. An empty path cancels
// and still returns true, because the dialog has been answered.
bool AnswerFileDialog(const std::string& path) {
    auto* dialog = qobject_cast<QFileDialog*>(ModalWidget());
    if (dialog == nullptr || dialog->fileMode() == QFileDialog::Directory) return false;
    if (path.empty()) {
        dialog->reject();
        return true;
    }
    const QString chosen = PathToQString(path);
    dialog->selectFile(chosen);
    // selectFile leaves the name field alone while that field has the focus, which depends on
    // timing; the field is what the dialog reads, so it is filled in as the user would.
    if (auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        nameField->setText(chosen);
    }
    // QFileDialog::accept would refuse a missing file or enter a folder; done(Accepted) takes the
    // selection as it stands, as the user's typed name would be.
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    return true;
}

// The mode test is the reverse of the one in AnswerFileDialog, so a given file dialog is accepted
// by exactly one of the two. An empty folder cancels.
bool AnswerFolderDialog(const std::string& folder) {
    auto* dialog = qobject_cast<QFileDialog*>(ModalWidget());
    if (dialog == nullptr || dialog->fileMode() != QFileDialog::Directory) return false;
    if (folder.empty()) {
        dialog->reject();
        return true;
    }
    // As a user who went into the folder and confirmed it, which does not depend on the
    // dialog's listing having loaded.
    dialog->setDirectory(PathToQString(folder));
    // QFileDialog declares done() protected, so it is called through QDialog, where it is public.
    // The call is virtual, and the file dialog's override still runs.
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    return true;
}

bool AnswerColourDialog(std::uint32_t colour) {
    auto* dialog = qobject_cast<QColorDialog*>(ModalWidget());
    if (dialog == nullptr) return false;
    // Set before accept(), which confirms whatever colour is current.
    dialog->setCurrentColor(ToQColor(colour));
    dialog->accept();
    return true;
}

bool AnswerFontDialog(const std::string& face, double points) {
    auto* dialog = qobject_cast<QFontDialog*>(ModalWidget());
    if (dialog == nullptr) return false;
    QFont font(ToQString(face));
    font.setPointSizeF(points);
    dialog->setCurrentFont(font);
    // The size box rounds to whole points; a fraction reaches the program through the font the
    // dialog confirms, which its sample line carries.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        // The sample line is recognised by its text. Its font has to be set after setCurrentFont,
        // which updates the dialog's own state, and before accept().
        if (edit->text() == QStringLiteral("AaBbYyZz")) edit->setFont(font);
    }
    dialog->accept();
    return true;
}

bool AnswerNumberDialog(std::int64_t value) {
    QWidget* modal = ModalWidget();
    if (!IsNumberDialog(modal)) return false;
    auto* dialog = static_cast<QInputDialog*>(modal);
    // The value goes in as text, so all 64 bits reach the dialog. TypeInNumberDialog is the way
    // that passes through the field's key handling.
    dialog->setTextValue(QString::number(value));
    dialog->accept();
    return true;
}

bool TypeInNumberDialog(const std::string& keys) {
    QWidget* modal = ModalWidget();
    auto* field = IsNumberDialog(modal) ? modal->findChild<QLineEdit*>() : nullptr;
    if (field == nullptr) return false;
    field->setFocus();
    // With the old number selected, the first key replaces it. If keys is empty, the old number
    // stays and only Enter is sent.
    field->selectAll();
    for (const QChar c : ToQString(keys)) {
        // A line edit inserts the text an event carries, so the key code can stay 0 for plain
        // characters.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    return true;
}

bool AnswerPrintDialog(const std::string& pdfFile) {
    auto* dialog = qobject_cast<QPrintDialog*>(ModalWidget());
    if (dialog == nullptr) return false;
    // The printer a user picks in the dialog: here one that prints to a file.
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    // The output is set on the dialog's own printer before done(), so the program finds it there
    // when the dialog returns.
    dialog->printer()->setOutputFileName(PathToQString(pdfFile));
    dialog->done(QDialog::Accepted);
    return true;
}

void CancelActiveDialog() {
    QWidget* modal = ModalWidget();
    // Tested before QDialog, from which QProgressDialog derives: cancel() emits the signal that
    // tells the program to stop its work.
    if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
        progress->cancel();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else if (modal != nullptr) {
        // A modal widget that is not a dialog has no reject(), so it is asked to close.
        modal->close();
    }
}

}  // namespace tintwell
