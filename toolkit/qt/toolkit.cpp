// Lifetime, the event FIFO, the message hook, windows, menus and the toolbar.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

#include "toolkit/qt/file_watch.h"
#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/text/message_text.h"

namespace tintwell {

// Keeps a program's windows, menus and toolbar in one shared ToolkitState, where the caller
// addresses them by number and not by pointer. Menu choices, toolbar clicks and close requests do
// not run program code directly: they are posted as events to a FIFO, which WaitEvent and
// PollEvent empty after letting Qt process its own messages. Only the message hook and the drop
// handler are called from inside Qt's processing. InitToolkit has to succeed before windows can be
// opened, and a menu bar or toolbar has to be created before entries are added to it.
// ShutdownToolkit takes everything down again, the application object last.
ToolkitState& Toolkit() {
    static ToolkitState state;
    return state;
}

namespace {

// Shared by all windows, so a message that one window causes in another during the hook is kept
// from the hook as well.
bool hookRunning = false;

// Messages that arrive while the hook runs are skipped, not queued. sizeChanged tells the hook
// that the call comes from a resize.
void CallHook(int window, bool sizeChanged) {
    ToolkitState& state = Toolkit();
    // A hook that causes further messages of its own sees only the outermost one.
    if (!state.hook || hookRunning) return;
    hookRunning = true;
    state.hook(window, sizeChanged);
    hookRunning = false;
}

// Where a display can be had. Without a platform chosen and without a display server there is
// nothing to show windows on, and Qt would end the process instead of failing.
bool DisplayAvailable() {
    // Windows and macOS have a display without any variable being set. Elsewhere one of the three
    // variables must be set and not empty; an empty DISPLAY counts as none.
    QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("winnt") || kernel == QLatin1String("darwin")) return true;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Windows beyond any screen would need backing stores no machine has.
int ClampWindowExtent(int value, int screenExtent) {
    // The upper limit is 4096 or the screen's extent, whichever is larger, and negative sizes
    // become 0. On a screen 1920 wide a request for 10000 gives 4096; on a desktop 5760 wide it
    // gives 5760.
    return std::clamp(value, 0, std::max(4096, screenExtent));
}

// Room for a window's frame before it is known: that of a window already framed, or the style's.
QSize FrameAllowance(const QWidget* window) {
    // A real frame is the better measure, so the first other visible window that has one decides.
    // Windows that report no frame at all are passed over.
    for (auto& [number, other] : Toolkit().windows) {
        if (other == nullptr || other == window || !other->isVisible()) continue;
        const QSize extra = other->frameGeometry().size() - other->geometry().size();
        if (extra.width() > 0 || extra.height() > 0) return extra;
    }
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // The style's border counts on both sides and the title bar once: a border of 4 and a title
    // bar of 24 give 8 by 32.
    return {2 * border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border};
}

// No layout manages the toolbar, so its geometry is set by hand: across the client area's full
// width, at the height its contents ask for. It has to run again whenever the client area is
// resized or the toolbar gains an entry.
void ResizeToolbar() {
    ToolkitState& state = Toolkit();
    if (state.toolbar == nullptr) return;
    QWidget* client = state.toolbar->parentWidget();
    state.toolbar->setGeometry(0, 0, client->width(), state.toolbar->sizeHint().height());
}

// Only the records go, not the actions, which belong to the menu bar. Erasing yields the next
// iterator, so the loop advances by itself only when it keeps an entry.
void DropMenuItemsOf(int window) {
    auto& items = Toolkit().menuItems;
    for (auto it = items.begin(); it != items.end();) {
        it = it->second.window == window ? items.erase(it) : std::next(it);
    }
}

// Menu and toolbar commands are let through by this test. A window that no longer exists counts as
// taking no input, just like a disabled one.
bool WindowTakesInput(int window) {
    ToolkitWindow* w = FindWindow(window);
    return w != nullptr && w->isEnabled();
}

Qt::WindowFlags FlagsOf(bool titleOnly, bool owned) {
    // An owned window is its owner's dialog: window managers keep it in front of the owner and
    // offer no minimise or maximise on it.
    const Qt::WindowFlags type = owned ? Qt::Dialog : Qt::Window;
    // The customize hint switches off the usual set of decorations, and the title hint brings back
    // the title bar alone, without the system buttons.
    return titleOnly ? type | Qt::CustomizeWindowHint | Qt::WindowTitleHint : type;
}

// The owner is kept as a number in a property and looked up each time, so an owner that has been
// deleted yields null and not a stale pointer.
ToolkitWindow* OwnerOf(const QWidget* window) {
    const QVariant owner = window->property("tintwellOwner");
    return owner.isValid() ? FindWindow(owner.toInt()) : nullptr;
}

// The owner may have lost its native window since (a window's native window is made anew when
// its kind changes), so the tie is made again before every show.
void TieToOwner(ToolkitWindow* window) {
    ToolkitWindow* owner = OwnerOf(window);
    if (owner == nullptr) return;
    // Asking for winId makes Qt create the native window if there is none yet. Without it
    // windowHandle could be null on either side and there would be nothing to tie.
    window->winId();
    owner->winId();
    if (window->windowHandle() != nullptr) {
        window->windowHandle()->setTransientParent(owner->windowHandle());
    }
}

// "[*]" in a title stands for the modified mark; one that is part of a name is written twice.
QString LiteralTitle(QString text) {
    return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace

// ---- Lifetime ----

bool InitToolkit(int& argc, char** argv) {
    // This first call also makes the static state before the exit handler below is registered.
    // Exit undoes both in reverse order, so ShutdownToolkit still finds the state alive.
    ToolkitState& state = Toolkit();
    if (state.app != nullptr || qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return true;
    }
    // An application object that is not a QApplication cannot show widgets, and Qt allows only one
    // such object, so this fails instead of making a second. A QApplication made elsewhere was
    // accepted above, and as state.app stays null then, ShutdownToolkit does not delete it.
    if (QCoreApplication::instance() != nullptr || !DisplayAvailable()) return false;
    // QApplication keeps references to argc and argv, so the caller's variables have to live as
    // long as the application does.
    state.app = std::make_unique<QApplication>(argc, argv);
    // Windows and the application must go before static destruction, which the platform
    // plugin does not survive; a caller that forgets ShutdownToolkit is covered here.
    static const bool shutdownAtExit = (std::atexit([] { ShutdownToolkit(); }), true);
    (void)shutdownAtExit;
    return true;
}

// The order matters. The hook goes first, so that messages sent while windows are being deleted
// reach no program code, and the translator, windows and images go while the application still
// exists. Calling it twice does no harm, as the second call finds everything empty.
void ShutdownToolkit() {
    ToolkitState& state = Toolkit();
    state.hook = nullptr;
    state.events.clear();
    state.watcher.reset();
    if (state.translator != nullptr) {
        QCoreApplication::removeTranslator(state.translator.get());
        state.translator.reset();
    }
    // Deleting a window also deletes its child widgets, so the menu bar, toolbar and controls are
    // only forgotten below, not deleted one by one.
    for (auto& [number, window] : state.windows)
        delete window.data();
    state.windows.clear();
    state.controls.clear();
    state.menuItems.clear();
    state.menuBar = nullptr;
    state.currentMenu = nullptr;
    state.menuWindow = 0;
    state.toolbar = nullptr;
    state.toolbarWindow = 0;
    state.toolbarButtons.clear();
    state.defaultButtons.clear();
    state.pendingFocus.clear();
    ReleaseImages();
    // A replaced menu bar is deleted later by Qt; without a turn of the loop it would outlive
    // the application.
    if (state.app != nullptr) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.app.reset();
}

// Asks Qt and not state.app, so an application created by someone else counts as ready too.
bool ToolkitReady() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// ---- Events ----

void PostEvent(Event event) {
    Toolkit().events.push_back(event);
}

// Two events are the same when kind and number agree; nothing else in them is compared. The one
// already waiting keeps its place in the queue.
void PostEventOnce(Event event) {
    auto& events = Toolkit().events;
    const bool waiting = std::any_of(events.begin(), events.end(), [&](const Event& other) {
        return other.kind == event.kind && other.number == event.number;
    });
    if (!waiting) events.push_back(event);
}

// Blocks until an event is waiting. Many Qt messages post no event at all, hence the loop. When
// there is no application, waiting could never end, so a default Event is returned instead.
Event WaitEvent() {
    ToolkitState& state = Toolkit();
    while (state.events.empty() && ToolkitReady()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (state.events.empty()) return {};
    Event event = state.events.front();
    state.events.pop_front();
    return event;
}

// Lets Qt process what is pending without blocking. When it returns false, the caller's event is
// left untouched. Events already queued are still handed out when the application is gone.
bool PollEvent(Event& event) {
    ToolkitState& state = Toolkit();
    if (ToolkitReady()) QCoreApplication::processEvents();
    if (state.events.empty()) return false;
    event = state.events.front();
    state.events.pop_front();
    return true;
}

void ClearEvents() {
    Toolkit().events.clear();
}

void SetMessageHook(MessageHook hook) {
    Toolkit().hook = std::move(hook);
}

// ---- Windows ----

ToolkitWindow::ToolkitWindow(int number, bool titleOnly, bool owned)
    : QMainWindow(nullptr, FlagsOf(titleOnly, owned)), number_(number), client_(new QWidget(this)) {
    setCentralWidget(client_);
    // The client area changes size on its own account too, for instance when a menu bar is added
    // above it, so its resizes are watched directly and not derived from the window's.
    client_->installEventFilter(this);
}

void ToolkitWindow::closeEvent(QCloseEvent* event) {
    // The program decides whether a close request ends anything; a disabled window takes none.
    event->ignore();
    if (isEnabled()) PostEvent({EventKind::Close, number_});
}

namespace {

// The first local file among the dropped URLs counts; further files and web addresses are ignored.
// An empty result means that there is nothing to take.
QString DroppedFile(const QMimeData* data) {
    if (data == nullptr) return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

}  // namespace

void ToolkitWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (dropHandler && !DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ToolkitWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (dropHandler && !DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ToolkitWindow::dropEvent(QDropEvent* event) {
    QString file = DroppedFile(event->mimeData());
    if (!dropHandler || file.isEmpty() || !isEnabled()) return;
    // The path is copied out here because the drop's data is only valid during the event. The
    // timer is bound to this window, so it never fires on a deleted one, and the handler is tested
    // again as it may have been cleared in between.
    event->acceptProposedAction();
    // The handler may open modal boxes; it runs once the drag has finished.
    std::string path = PathFromQString(file);
    QTimer::singleShot(0, this, [this, path] {
        if (dropHandler) dropHandler(path);
    });
}

// Toolbar and status bars are placed before the hook is called, so the program sees them already
// fitted to the new size. The event is passed on afterwards, so the client area still handles it
// itself.
bool ToolkitWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        if (Toolkit().toolbarWindow == number_) ResizeToolbar();
        PlaceStatusBars(number_);
        CallHook(number_, true);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool ToolkitWindow::event(QEvent* event) {
    // The hook runs before the window handles the event itself.
    CallHook(number_, event->type() == QEvent::Resize);
    // Hiding ends a showing, so the next show brings the window within the screen once more.
    if (event->type() == QEvent::Hide) placed_ = false;
    // Events come while the window is made (a child added), before placed_ is set: the type first.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Move) && !placed_) {
        // The frame is known once the window manager has framed the window, a moment after it
        // shows; the window is brought within the screen then, once per showing.
        QTimer::singleShot(100, this, [this] {
            // Several shows and moves may each have started a timer; the first to find the window
            // visible does the work and the others return here. placed_ is set before
            // KeepOnScreen, whose own move would otherwise start yet another timer.
            if (placed_ || !isVisible()) return;
            placed_ = true;
            KeepOnScreen();
        });
    }
    if (event->type() == QEvent::WindowActivate && !isEnabled()) {
        // A disabled window brought to the front (clicked, say) hands the front to the window it
        // waits for, so that this one never hides it.
        for (auto& [number, window] : Toolkit().windows) {
            if (window == nullptr || window == this || !window->isVisible()) continue;
            if (OwnerOf(window) != this) continue;
            QPointer<ToolkitWindow> owned = window.data();
            // Deferred until the activation under way is finished. The owned window is the timer's
            // context, so nothing happens if it is deleted first.
            QTimer::singleShot(0, owned, [owned] {
                owned->raise();
                owned->activateWindow();
            });
            break;
        }
    }
    if (event->type() == QEvent::WindowStateChange && OwnerOf(this) != nullptr && isMinimized()) {
        // An owned window has no way back from the task bar while its owner waits for it.
        QTimer::singleShot(0, this, [this] {
            showNormal();
            raise();
            activateWindow();
        });
    }
    return QMainWindow::event(event);
}

void ToolkitWindow::keyPressEvent(QKeyEvent* event) {
    // Enter that no control took presses the push button with the focus, or else the default.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries the keypad modifier, which is ignored here; with Shift,
    // Ctrl or Alt held the key is left to Qt.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* pressed = focused != nullptr && focused->window() == this ? focused : nullptr;
        if (pressed == nullptr) {
            auto& defaults = Toolkit().defaultButtons;
            auto it = defaults.find(number_);
            // The default button is stored by number, so a control that has been removed since
            // simply is not found. The kind is checked before the cast to QPushButton.
            ControlRecord* record = it == defaults.end() ? nullptr : FindControl(it->second);
            if (record != nullptr && record->kind == ControlKind::PushButton) {
                pressed = static_cast<QPushButton*>(record->widget.data());
            }
        }
        // A disabled button does not swallow the key; it goes on to the base class.
        if (pressed != nullptr && pressed->isEnabled()) {
            pressed->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

// Shrinks the window first and moves it second, because the room left for moving depends on the
// final size. Maximized and full screen windows are left to the window manager.
void ToolkitWindow::KeepOnScreen() {
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr || isMaximized() || isFullScreen()) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // Qt resizes by the inner size but moves by the outer frame, so the difference between the two
    // is needed for both steps.
    const int extraWidth = frame.width() - inner.width();
    const int extraHeight = frame.height() - inner.height();
    const int width = std::min(inner.width(), area.width() - extraWidth);
    const int height = std::min(inner.height(), area.height() - extraHeight);
    if (width != inner.width() || height != inner.height()) {
        // Equal minimum and maximum sizes mark a window of fixed size. A plain resize would be
        // held back by those limits, so they are moved along with it.
        if (minimumSize() == maximumSize()) {
            setFixedSize(std::max(1, width), std::max(1, height));
        } else {
            resize(std::max(1, width), std::max(1, height));
        }
    }
    const int outerWidth = std::max(1, width) + extraWidth;
    const int outerHeight = std::max(1, height) + extraHeight;
    // QRect::right is left + width - 1, hence the + 1. On an area 1920 wide starting at 0, a
    // window 816 wide outside may start at 1104 at most: 1919 + 1 - 816.
    const QPoint place(std::clamp(frame.x(), area.left(), area.right() + 1 - outerWidth),
                       std::clamp(frame.y(), area.top(), area.bottom() + 1 - outerHeight));
    if (place != frame.topLeft()) move(place);
}

// Null both for a number never opened and for an entry whose window is gone, so callers need only
// one test.
ToolkitWindow* FindWindow(int number) {
    auto& windows = Toolkit().windows;
    auto it = windows.find(number);
    return it == windows.end() ? nullptr : it->second.data();
}

QWidget* ClientOf(int window) {
    ToolkitWindow* w = FindWindow(window);
    return w == nullptr ? nullptr : w->ClientArea();
}

// The active window is preferred, unless it is disabled. Failing that, the first window in the map
// that is visible and enabled is used, and null when there is none.
QWidget* DialogParent() {
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isEnabled()) return active;
    for (auto& [number, window] : Toolkit().windows) {
        if (window != nullptr && window->isVisible() && window->isEnabled()) return window;
    }
    return nullptr;
}

// Makes window number, replacing one already open under that number, and returns false without a
// ready toolkit or for a number that is not positive. Without kWindowNormal in style the window is
// made but stays hidden until ShowWindow.
bool OpenWindow(int number, int x, int y, int innerWidth, int innerHeight, const std::string& title,
                unsigned style, int owner) {
    ToolkitState& state = Toolkit();
    if (!ToolkitReady() || number <= 0) return false;
    if (FindWindow(number) != nullptr) {
        // Deleting the old window removes its widgets, but the records of its controls, menu items
        // and toolbar buttons are kept by number in the shared state and have to be dropped
        // separately.
        delete state.windows[number].data();
        for (auto it = state.controls.begin(); it != state.controls.end();) {
            it = it->second.window == number ? state.controls.erase(it) : std::next(it);
        }
        DropMenuItemsOf(number);
        if (state.toolbarWindow == number) state.toolbarButtons.clear();
    }
    const bool titleOnly = (style & kWindowTitleOnly) != 0;
    // Looked up only after the old window is gone. A window cannot own itself, and an owner that
    // is not open gives an ordinary window without one.
    ToolkitWindow* ownerWindow = owner != number ? FindWindow(owner) : nullptr;
    auto* window = new ToolkitWindow(number, titleOnly, ownerWindow != nullptr);
    state.windows[number] = window;
    window->setWindowTitle(ToQString(title));

    QScreen* screen = QGuiApplication::primaryScreen();
    QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    QSize virtualSize = screen != nullptr ? screen->virtualSize() : QSize(800, 600);
    // Within the screen's available area with room for a frame; the frame's real size is known
    // once the window shows (KeepOnScreen).
    const QSize frame = FrameAllowance(window);
    // The request is limited twice: to a sane extent, then to the available area less the frame.
    // With 1920 available and a frame of 8, the inner width is at most 1912. At least 1 is always
    // allowed by the second limit.
    const int width = std::min(ClampWindowExtent(innerWidth, virtualSize.width()),
                               std::max(1, available.width() - frame.width()));
    const int height = std::min(ClampWindowExtent(innerHeight, virtualSize.height()),
                                std::max(1, available.height() - frame.height()));
    window->resize(width, height);
    // Fixing the size sets minimum and maximum alike, which is how KeepOnScreen later recognises
    // such a window.
    if (titleOnly) window->setFixedSize(width, height);
    const int outerWidth = width + frame.width();
    const int outerHeight = height + frame.height();
    QPoint place(x, y);
    if ((style & kWindowCentred) != 0) {
        place = available.center() - QPoint(outerWidth / 2, outerHeight / 2);
    }
    // Centred or given, the place is kept within the available area: a window 816 wide outside,
    // asked for at x = 5000 on an area 1920 wide from 0, ends up at 1104.
    place.setX(std::clamp(place.x(), available.left(), available.right() + 1 - outerWidth));
    place.setY(std::clamp(place.y(), available.top(), available.bottom() + 1 - outerHeight));
    window->move(place);
    if (ownerWindow != nullptr) {
        // Owned, not a child: the owner's enabled state must not pass to it.
        window->setProperty("tintwellOwner", owner);
        TieToOwner(window);
    }
    if ((style & kWindowNormal) != 0) {
        if ((style & kWindowMaximised) != 0) {
            window->showMaximized();
        } else {
            window->show();
        }
    } else if ((style & kWindowMaximised) != 0) {
        // Only the state is set, so the window stays hidden now and comes up maximized when it is
        // first shown.
        window->setWindowState(Qt::WindowMaximized);
    }
    return true;
}

bool WindowExists(int number) {
    return FindWindow(number) != nullptr;
}

// A focus request is good for one showing: it is copied and erased before the focus is set, so the
// iterator is not used after setFocus has let other code run.
void FocusPending(int window) {
    auto& pending = Toolkit().pendingFocus;
    auto it = pending.find(window);
    if (it == pending.end()) return;
    const int control = it->second;
    pending.erase(it);
    if (ControlRecord* record = FindControl(control)) record->widget->setFocus();
}

// A window has at most one default button. The old one is unmarked first, and if control is no
// push button of this window the window is left without a default, so an unknown number serves to
// clear it.
void SetDefaultButton(int window, int control) {
    ToolkitState& state = Toolkit();
    if (auto it = state.defaultButtons.find(window); it != state.defaultButtons.end()) {
        if (ControlRecord* old = FindControl(it->second);
            old != nullptr && old->kind == ControlKind::PushButton) {
            static_cast<QPushButton*>(old->widget.data())->setDefault(false);
        }
        state.defaultButtons.erase(it);
    }
    ControlRecord* record = FindControl(control);
    if (record == nullptr || record->kind != ControlKind::PushButton || record->window != window) {
        return;
    }
    state.defaultButtons[window] = control;
    static_cast<QPushButton*>(record->widget.data())->setDefault(true);
}

void ShowWindow(int number) {
    ToolkitWindow* window = FindWindow(number);
    if (window == nullptr) return;
    // Has to come before show, so that the window manager knows the owner when the window appears.
    TieToOwner(window);
    window->show();
    window->raise();
    window->activateWindow();
    FocusPending(number);
}

void HideWindow(int number) {
    ToolkitWindow* window = FindWindow(number);
    if (window == nullptr) return;
    window->hide();
    // Hands the front back to the owner explicitly instead of leaving the choice to the window
    // manager.
    if (ToolkitWindow* ownerWindow = OwnerOf(window)) ownerWindow->activateWindow();
}

void EnableWindow(int number, bool enabled) {
    ToolkitWindow* window = FindWindow(number);
    if (window == nullptr) return;
    window->setEnabled(enabled);
    // An owned window hidden while its owner was still disabled could not hand the focus back;
    // the owner takes it when it is enabled again and nothing else is active.
    if (enabled && window->isVisible() && QApplication::activeWindow() == nullptr) {
        window->activateWindow();
    }
}

bool IsWindowEnabled(int number) {
    ToolkitWindow* window = FindWindow(number);
    return window != nullptr && window->isEnabled();
}

bool IsWindowVisible(int number) {
    ToolkitWindow* window = FindWindow(number);
    return window != nullptr && window->isVisible();
}

void SetWindowTitle(int number, const std::string& title) {
    if (ToolkitWindow* window = FindWindow(number)) {
        window->setWindowTitle(LiteralTitle(ToQString(title)));
    }
}

// Text and file name are converted separately, each by its own function, and the joined title is
// then escaped as a whole.
void SetWindowTitle(int number, const std::string& text, const std::string& fileName) {
    if (ToolkitWindow* window = FindWindow(number)) {
        window->setWindowTitle(LiteralTitle(ToQString(text) + PathToQString(fileName)));
    }
}

// Undoes the doubling done by SetWindowTitle: a file named a[*].txt is stored as a[*][*].txt and
// read back as a[*].txt.
std::string WindowTitle(int number) {
    ToolkitWindow* window = FindWindow(number);
    if (window == nullptr) return {};
    return FromQString(
        window->windowTitle().replace(QStringLiteral("[*][*]"), QStringLiteral("[*]")));
}

// Qt's width leaves out the window's frame. The height below does the same but includes the menu
// bar, which sits inside the window.
int WindowInnerWidth(int number) {
    ToolkitWindow* window = FindWindow(number);
    return window == nullptr ? 0 : window->width();
}

int WindowInnerHeight(int number) {
    ToolkitWindow* window = FindWindow(number);
    return window == nullptr ? 0 : window->height();
}

bool IsWindowMaximised(int number) {
    ToolkitWindow* window = FindWindow(number);
    return window != nullptr && window->isMaximized();
}

// Measured once on a temporary bar with a single title, then remembered. Before the toolkit is
// ready the result is 0 and is not kept, so a later call still measures.
int StandardMenuBarHeight() {
    static int height = 0;
    if (height == 0 && ToolkitReady()) {
        QMenuBar bar;
        bar.setNativeMenuBar(false);
        bar.addMenu(QStringLiteral("File"));
        height = bar.sizeHint().height();
    }
    return height;
}

void SetDropHandler(int window, std::function<void(const std::string& path)> handler) {
    ToolkitWindow* w = FindWindow(window);
    if (w == nullptr) return;
    // An empty handler switches dropping off. The test has to come before the move below, which
    // leaves handler in no defined state.
    w->setAcceptDrops(static_cast<bool>(handler));
    w->dropHandler = std::move(handler);
}

// ---- Menu ----

void CreateMenu(int window) {
    ToolkitState& state = Toolkit();
    state.menuBar = nullptr;
    state.currentMenu = nullptr;
    state.menuWindow = window;
    ToolkitWindow* w = FindWindow(window);
    if (w == nullptr) return;
    DropMenuItemsOf(window);
    auto* bar = new QMenuBar(w);
    // The inner size counts the menu bar, so it has to sit inside the window.
    bar->setNativeMenuBar(false);
    w->setMenuBar(bar);
    state.menuBar = bar;
}

void AddMenuTitle(const std::string& text) {
    ToolkitState& state = Toolkit();
    if (state.menuBar == nullptr) return;
    state.currentMenu = state.menuBar->addMenu(ToQString(text));
}

void AddMenuItem(int number, const std::string& text) {
    ToolkitState& state = Toolkit();
    if (state.menuBar == nullptr) return;
    // Items added before the first title go straight onto the bar.
    QAction* action = state.currentMenu != nullptr ? state.currentMenu->addAction(ToQString(text))
                                                   : state.menuBar->addAction(ToQString(text));
    // Copied for the handler, because menuWindow changes as soon as another window gets its menu.
    const int window = state.menuWindow;
    state.menuItems[number] = {window, action, false};
    // The action is also the connection's context, so the handler goes when the action goes.
    QObject::connect(action, &QAction::triggered, action, [number, window, action] {
        auto& items = Toolkit().menuItems;
        auto it = items.find(number);
        // The number may belong to a newer action by now, from a rebuilt menu or a second item
        // with the same number. Only the action on record may post the command.
        if (it == items.end() || it->second.action != action) return;
        // Qt flips a checkable item on its own; the check mark belongs to the program.
        action->setChecked(it->second.checked);
        if (WindowTakesInput(window)) PostEvent({EventKind::Command, number});
    });
}

void AddMenuSeparator() {
    ToolkitState& state = Toolkit();
    if (state.currentMenu != nullptr) {
        state.currentMenu->addSeparator();
    } else if (state.menuBar != nullptr) {
        state.menuBar->addSeparator();
    }
}

// Gives the separator a number, so that it can be shown and hidden like an item. Without a menu
// bar nothing is recorded.
void AddMenuSeparator(int number) {
    ToolkitState& state = Toolkit();
    QAction* separator = state.currentMenu != nullptr ? state.currentMenu->addSeparator()
                         : state.menuBar != nullptr   ? state.menuBar->addSeparator()
                                                      : nullptr;
    if (separator != nullptr) state.menuItems[number] = {state.menuWindow, separator, false};
}

namespace {

QAction* MenuAction(int number) {
    auto& items = Toolkit().menuItems;
    auto it = items.find(number);
    return it == items.end() ? nullptr : it->second.action.data();
}

}  // namespace

// Replaces all shortcuts of the item. A key is either one of the names below, matched exactly,
// which stands for all the bindings the platform has for that action, or a key text such as
// Ctrl+W. An empty list removes the shortcuts.
void SetMenuItemShortcuts(int number, const std::vector<std::string>& keys) {
    QAction* action = MenuAction(number);
    if (action == nullptr) return;
    static const std::pair<const char*, QKeySequence::StandardKey> kStandard[] = {
        {"Open", QKeySequence::Open},           {"Save", QKeySequence::Save},
        {"SaveAs", QKeySequence::SaveAs},       {"Quit", QKeySequence::Quit},
        {"Close", QKeySequence::Close},         {"Copy", QKeySequence::Copy},
        {"SelectAll", QKeySequence::SelectAll}, {"Find", QKeySequence::Find},
        {"Print", QKeySequence::Print},
    };
    QList<QKeySequence> sequences;
    for (const std::string& key : keys) {
        const auto standard = std::find_if(std::begin(kStandard), std::end(kStandard),
                                           [&](const auto& entry) { return key == entry.first; });
        if (standard != std::end(kStandard)) {
            sequences += QKeySequence::keyBindings(standard->second);
        } else {
            sequences += QKeySequence::fromString(ToQString(key), QKeySequence::PortableText);
        }
    }
    // Empty sequences, as an empty key text gives, would otherwise stand in the list as shortcuts
    // that no key can trigger.
    sequences.removeAll(QKeySequence());
    action->setShortcuts(sequences);
}

// Standard names do not come back as names: an item given Save lists the key sequences it was
// resolved to.
std::vector<std::string> MenuItemShortcuts(int number) {
    std::vector<std::string> keys;
    if (QAction* action = MenuAction(number)) {
        for (const QKeySequence& sequence : action->shortcuts())
            keys.push_back(FromQString(sequence.toString(QKeySequence::PortableText)));
    }
    return keys;
}

void SetMenuItemFileText(int number, const std::string& text, const std::string& path) {
    QAction* action = MenuAction(number);
    if (action == nullptr) return;
    QString name = QString::fromStdU16String(MenuFileName(PathToQString(path).toStdU16String()));
    // A single & marks the access key in a menu, so those in the file name are doubled: R&D.txt
    // becomes R&&D.txt. Those in text are left alone, so it can set an access key of its own.
    action->setText(ToQString(text) + name.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

std::u16string MenuItemShownText(int number) {
    QAction* action = MenuAction(number);
    return action == nullptr ? std::u16string() : action->text().toStdU16String();
}

void ShowMenuItem(int number, bool shown) {
    if (QAction* action = MenuAction(number)) action->setVisible(shown);
}

bool MenuItemShown(int number) {
    QAction* action = MenuAction(number);
    return action != nullptr && action->isVisible();
}

// Reads the program's own flag and not the action's state, which Qt may just have flipped.
bool MenuItemChecked(int number) {
    auto& items = Toolkit().menuItems;
    auto it = items.find(number);
    return it != items.end() && it->second.action != nullptr && it->second.checked;
}

void SetMenuItemChecked(int number, bool checked) {
    auto& items = Toolkit().menuItems;
    auto it = items.find(number);
    if (it == items.end() || it->second.action == nullptr) return;
    // The record is set first, as it is what the click handler restores the check mark from.
    it->second.checked = checked;
    // Only a checked item is checkable, so unchecked items show no empty box.
    QAction* action = it->second.action;
    // In Qt a check mark only counts on a checkable action, so checkable is switched on before the
    // mark is set and off after it is cleared.
    if (checked) {
        action->setCheckable(true);
        action->setChecked(true);
    } else {
        action->setChecked(false);
        action->setCheckable(false);
    }
}

std::string MenuItemText(int number) {
    auto& items = Toolkit().menuItems;
    auto it = items.find(number);
    if (it == items.end() || it->second.action == nullptr) return {};
    return FromQString(it->second.action->text());
}

std::vector<std::string> MenuTitles() {
    std::vector<std::string> titles;
    ToolkitState& state = Toolkit();
    if (state.menuBar == nullptr) return titles;
    for (QAction* action : state.menuBar->actions()) {
        if (action->menu() != nullptr) titles.push_back(FromQString(action->text()));
    }
    return titles;
}

// The numbers of the items in the order shown, title by title. Items directly on the bar and
// entries without a number are left out; numbered separators and hidden items are included.
std::vector<int> MenuItemOrder() {
    std::vector<int> order;
    ToolkitState& state = Toolkit();
    if (state.menuBar == nullptr) return order;
    auto numberOf = [&state](const QAction* action) {
        for (const auto& [number, item] : state.menuItems) {
            if (item.action == action) return number;
        }
        // Zero stands for an action that is not on record, so an item numbered 0 would not be
        // listed.
        return 0;
    };
    for (QAction* title : state.menuBar->actions()) {
        if (title->menu() == nullptr) continue;
        for (const QAction* action : title->menu()->actions()) {
            if (const int number = numberOf(action); number != 0) order.push_back(number);
        }
    }
    return order;
}

// Goes through the action as a click would, so the result is a Command event in the queue, and
// nothing when the window is disabled.
void TriggerMenuItem(int number) {
    auto& items = Toolkit().menuItems;
    auto it = items.find(number);
    if (it == items.end() || it->second.action == nullptr) return;
    if (!WindowTakesInput(it->second.window)) return;
    it->second.action->trigger();
}

// ---- Toolbar ----

bool CreateToolbar(int window) {
    ToolkitState& state = Toolkit();
    QWidget* client = ClientOf(window);
    if (client == nullptr) return false;
    delete state.toolbar.data();
    state.toolbarButtons.clear();
    // A child of the client area, as the view's layout puts the view below it.
    auto* toolbar = new QToolBar(client);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setIconSize(QSize(16, 16));
    state.toolbar = toolbar;
    state.toolbarWindow = window;
    ResizeToolbar();
    toolbar->show();
    return true;
}

void AddToolbarButton(int number, StandardImage image) {
    ToolkitState& state = Toolkit();
    if (state.toolbar == nullptr) return;
    // Also the image for a value that the switch does not cover.
    QStyle::StandardPixmap pixmap = QStyle::SP_DialogOpenButton;
    switch (image) {
        case StandardImage::Delete:
            pixmap = QStyle::SP_TrashIcon;
            break;
        case StandardImage::FileOpen:
            pixmap = QStyle::SP_DialogOpenButton;
            break;
        case StandardImage::FileSave:
            pixmap = QStyle::SP_DialogSaveButton;
            break;
    }
    QAction* action = state.toolbar->addAction(state.toolbar->style()->standardIcon(pixmap), {});
    const int window = state.toolbarWindow;
    state.toolbarButtons[number] = action;
    QObject::connect(action, &QAction::triggered, action, [number, window] {
        if (WindowTakesInput(window)) PostEvent({EventKind::Command, number});
    });
    // A new button can change the height the toolbar asks for.
    ResizeToolbar();
}

void AddToolbarSeparator() {
    ToolkitState& state = Toolkit();
    if (state.toolbar == nullptr) return;
    state.toolbar->addSeparator();
    ResizeToolbar();
}

int ToolbarHeight() {
    ToolkitState& state = Toolkit();
    return state.toolbar == nullptr ? 0 : state.toolbar->height();
}

void SetToolbarButtonTip(int number, const std::string& text) {
    auto& buttons = Toolkit().toolbarButtons;
    auto it = buttons.find(number);
    if (it == buttons.end() || it->second == nullptr) return;
    // The access key marks are taken out, so a menu item's text can be used as it is: &Open
    // becomes Open.
    it->second->setToolTip(ToQString(text).remove(QLatin1Char('&')));
}

std::string ToolbarButtonTip(int number) {
    auto& buttons = Toolkit().toolbarButtons;
    auto it = buttons.find(number);
    return it == buttons.end() || it->second == nullptr ? std::string()
                                                        : FromQString(it->second->toolTip());
}

void ClickToolbarButton(int number) {
    ToolkitState& state = Toolkit();
    auto it = state.toolbarButtons.find(number);
    if (state.toolbar == nullptr || it == state.toolbarButtons.end() || it->second == nullptr) {
        return;
    }
    // Through the button itself, so a disabled window ignores it as it would a mouse click.
    if (auto* button = qobject_cast<QToolButton*>(state.toolbar->widgetForAction(it->second))) {
        button->click();
    }
}

// ---- Language ----

bool SetToolkitLocale(const std::string& locale) {
    ToolkitState& state = Toolkit();
    if (!ToolkitReady()) return false;
    // The earlier translation is taken out first, so that languages do not pile up when the locale
    // changes.
    if (state.translator != nullptr) {
        QCoreApplication::removeTranslator(state.translator.get());
        state.translator.reset();
    }
    if (locale.empty()) {
        QLocale::setDefault(QLocale::system());
        return false;
    }
    const QLocale chosen(ToQString(locale));
    QLocale::setDefault(chosen);
    // Where Qt's translations are: the installed Qt's own folder, or one beside the program.
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : folders) {
        // QTranslator tries less specific names by itself, so for de_DE a file for de will do. The
        // first folder with a match wins.
        if (translator->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            // Qt does not take ownership of an installed translator, so it is kept in the state
            // until the next change or the shutdown. Moving the pointer leaves the object itself
            // where Qt knows it.
            state.translator = std::move(translator);
            return true;
        }
    }
    return false;
}

}  // namespace tintwell
