// The Qt toolkit's process-wide state and the helpers its source files share; Qt types live here.
#pragma once

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "toolkit/text/windows_1252.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

class QAction;
class QApplication;
class QInputDialog;
class QPaintDevice;
class QPainter;
class QTranslator;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace tintwell {

class FileWatcher;
class TextView;
class ToolkitWindow;

enum class ControlKind { PushButton, TextLabel, ImageLabel, ComboBox, RichTextView, StatusBar };

struct ControlRecord {
    ControlKind kind = ControlKind::TextLabel;
    int window = 0;
    QPointer<QWidget> widget;
    QImage image;                  // what an image label shows
    std::uint32_t background = 0;  // the rich-text view's background colour
};

struct MenuItemRecord {
    int window = 0;
    QPointer<QAction> action;
    bool checked = false;
};

struct ToolkitState {
    std::unique_ptr<QApplication> app;
    std::deque<Event> events;
    MessageHook hook;
    std::map<int, QPointer<ToolkitWindow>> windows;
    std::map<int, ControlRecord> controls;
    // Menu under construction: the window it belongs to and the title items are added under.
    int menuWindow = 0;
    QPointer<QMenuBar> menuBar;
    QPointer<QMenu> currentMenu;
    std::map<int, MenuItemRecord> menuItems;
    int toolbarWindow = 0;
    QPointer<QToolBar> toolbar;
    std::map<int, QPointer<QAction>> toolbarButtons;
    std::map<int, QImage> images;
    int drawingImage = -1;  // -1: no drawing begun
    int drawingMode = 0;
    std::unique_ptr<QTranslator> translator;  // Qt's own texts in the language in force
    std::unique_ptr<FileWatcher> watcher;
    std::map<int, int> defaultButtons;  // by window: the push button Enter presses
    std::map<int, int> pendingFocus;    // by window not shown yet: the control to focus
};

ToolkitState& Toolkit();
// Posts the event unless the same one waits in the FIFO already.
void PostEventOnce(Event event);

// A top-level window of the program: reports close requests instead of closing and hands dropped
// files to its drop handler. Controls and the toolbar sit on its client area, below the menu bar.
class ToolkitWindow : public QMainWindow {
  public:
    ToolkitWindow(int number, bool titleOnly, bool owned);
    int Number() const { return number_; }
    QWidget* ClientArea() const { return client_; }
    std::function<void(const std::string&)> dropHandler;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Brings the window with its frame within the screen's available area, once its frame is
    // known.
    void KeepOnScreen();

    int number_;
    bool placed_ = false;  // kept on the screen since it was last shown
    QWidget* client_;
};

ToolkitWindow* FindWindow(int number);
// Keeps the window's status bars along the bottom of its client area.
void PlaceStatusBars(int window);
// Gives the focus to the control FocusControl named while the window was not shown.
void FocusPending(int window);
ControlRecord* FindControl(int number);
// The text view of a rich-text view control, or null.
TextView* TextViewOf(int number);

// The printed pages of a view's text on device: how many there are, and pages first to last
// (from 1; 0 for the last page) painted through painter, newPage called between two of them.
// paper is the whole sheet in the painter's coordinates, for a background that is printed.
int CountViewPages(const TextView& view, QPaintDevice& device);
bool PaintViewPages(const TextView& view, QPainter& painter, QPaintDevice& device,
                    const QRectF& paper, const QString& documentName, int first, int last,
                    const std::function<bool()>& newPage);
// The window's client area, or null when the window cannot take controls.
QWidget* ClientOf(int window);
// The window a new dialog is modal over, or null.
QWidget* DialogParent();

QString ToQString(const std::string& bytes);
QString ToQString(const char* bytes, std::size_t count);
// The characters a view shows for its bytes (Windows-1252, or UTF-8).
QString ShownQString(const char* bytes, std::size_t count, bool utf8);
std::string FromQString(const QString& text);
// Paths are not interface text: they go through the file system's own encoding.
QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);
QColor ToQColor(std::uint32_t colour);
std::uint32_t FromQColor(const QColor& colour);

// The number dialog of AskNumber: its range and starting value are properties of its own, and
// the number its field gives within that range.
inline constexpr char kNumberMinimum[] = "tintwellMinimum";
inline constexpr char kNumberMaximum[] = "tintwellMaximum";
inline constexpr char kNumberStart[] = "tintwellStart";
std::int64_t NumberOfDialog(const QInputDialog& dialog);
bool IsNumberDialog(const QWidget* widget);

// Frees the images when the toolkit shuts down.
void ReleaseImages();

}  // namespace tintwell
