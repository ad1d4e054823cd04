// The Win32 toolkit's process-wide state and the helpers its source files share; Windows types
// live here.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The system names these for its A and W forms; here they are the toolkit's own functions.
#undef ChooseFont
#undef FindText

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/text/view_content.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {

enum class ControlKind { PushButton, TextLabel, ImageLabel, ComboBox, RichTextView, StatusBar };

// A 32-bit top-down DIB section: what an image is, and what an image label shows.
struct Bitmap {
    HBITMAP handle = nullptr;
    std::uint32_t* pixels = nullptr;  // 0x00RRGGBB per pixel, rows from the top
    int width = 0;
    int height = 0;
};
void FreeBitmap(Bitmap& bitmap);
// A new black bitmap, or one without handle when the system refuses it.
Bitmap MakeBitmap(int width, int height);
Bitmap CopyBitmap(const Bitmap& bitmap);

struct ViewState;  // the rich-text view's own state (view.cpp)

struct ControlRecord {
    ControlKind kind = ControlKind::TextLabel;
    int window = 0;
    HWND hwnd = nullptr;
    int order = 0;  // creation order within the toolkit
    Bitmap image;   // what an image label shows, its own copy
    std::shared_ptr<ViewState> view;
    std::vector<int> partWidths;  // a status bar's parts as the program gave them
};

// The menu as the program built it; the system's menu bar is made from it whenever it changes,
// since a Win32 menu cannot hide an item.
struct MenuEntry {
    int number = 0;  // 0 for a separator without a number
    bool separator = false;
    std::wstring text;
    bool shown = true;
    bool checked = false;
    std::vector<std::string> shortcuts;  // as written in menus
};
struct MenuTitle {
    std::wstring text;
    std::vector<MenuEntry> entries;
};
struct MenuModel {
    std::vector<MenuTitle> titles;
    HMENU bar = nullptr;
};

struct WindowRecord {
    HWND hwnd = nullptr;
    int owner = 0;
    bool titleOnly = false;
    // As the program set it: a modal dialog disables its owner for a while, the program's
    // state stays.
    bool enabled = true;
    MenuModel menu;
    std::function<void(const std::string&)> dropHandler;
    int defaultButton = 0;  // the push button Enter presses
    int focus = 0;          // the control FocusControl gave the focus, taken when the window shows
};

// A watched file: what it was when last reported, and what it is as last looked at. Watched by
// its stamp alone, so that no handle on its folder keeps the user from moving or removing it.
struct FileStamp {
    bool exists = false;
    ULONGLONG size = 0;
    ULONGLONG modified = 0;
    bool operator==(const FileStamp&) const = default;
};
struct FileWatchRecord {
    std::wstring path;
    FileStamp reported;
    FileStamp seen;
    ULONGLONG seenAt = 0;  // when seen last changed
    bool pending = false;  // a change waits to settle
};

struct ToolkitState {
    bool ready = false;
    HINSTANCE instance = nullptr;
    std::deque<Event> events;
    MessageHook hook;
    bool hookRunning = false;
    std::map<int, WindowRecord> windows;
    std::map<int, ControlRecord> controls;
    int controlOrder = 0;
    int menuWindow = 0;  // the menu under construction
    int toolbarWindow = 0;
    HWND toolbar = nullptr;
    std::vector<int> toolbarButtons;
    std::map<int, std::wstring> toolbarTips;  // by button
    HACCEL accelerators = nullptr;
    std::map<int, Bitmap> images;
    int drawingImage = -1;  // -1: no drawing begun
    int drawingMode = 0;
    HFONT guiFont = nullptr;  // the controls' font
    LANGID language = 0;      // the toolkit's own texts; 0 for the system's
    std::map<int, FileWatchRecord> watches;
    UINT_PTR watchTimer = 0;
};

ToolkitState& Toolkit();
bool ToolkitReady();
// Posts the event unless the same one waits in the FIFO already.
void PostEventOnce(Event event);

WindowRecord* FindWindowRecord(int number);
int WindowNumberOf(HWND hwnd);
ControlRecord* FindControl(int number);
// The window's client area where controls go, or null.
HWND ClientOf(int window);
// The window a new dialog is modal over, or null.
HWND DialogOwner();
// Runs window procedures' shared part: the hook, close requests, commands.
void CallHook(int window, bool sizeChanged);
// The message loop's step: shortcuts, dialog keys, then the window procedure.
void DispatchMessageOf(MSG& message);
void RebuildMenuBar(int window);
void RebuildAccelerators();

// Interface text: bytes through the Windows-1252 table; paths through the active code page.
std::wstring WideText(const std::string& bytes);
std::string TextBytes(const std::wstring& text);
std::wstring WidePath(const std::string& path);
std::string PathBytes(const std::wstring& path);
COLORREF ToColorRef(std::uint32_t colour);  // the same layout: 0x00BBGGRR
std::wstring WideFrom(const std::string& bytes, UINT codePage);
// A window's text, a control's or a dialog's title.
std::wstring WindowTextOf(HWND hwnd);
// path made absolute against the working directory; as it stands when the system cannot.
std::wstring FullPathOf(const std::wstring& path);

// The rich-text view (view.cpp).
bool RegisterViewClass();
ViewState* ViewOf(int number);
std::shared_ptr<ViewState> SharedViewOf(int number);

// Modal dialogs the toolkit runs: which one is open, for the testing seam.
enum class ModalKind {
    None,
    MessageBox,
    OpenFile,
    SaveFile,
    Folder,
    Colour,
    Font,
    Number,
    Print,
    Progress
};
struct ModalRun {
    ModalKind kind = ModalKind::None;
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    bool yesNo = false;
    std::string folder;                // a file dialog's start folder
    std::string file;                  // and the file it proposes there
    std::vector<std::string> filters;  // as the dialog lists them, "Description (*.a;*.b)"
    std::uint32_t colour = 0;          // the colour dialog's preset
    std::string fontFace;              // the font dialog's preset
    int fontPoints = 0;
    std::int64_t number = 0, minimum = 0, maximum = 0;  // the number dialog, a progress's pages
    HWND hwnd = nullptr;                                // once the dialog's window is known
    std::uintptr_t serial = 0;                          // tells one run from the next
};
// Noted while a dialog runs; nested runs stack.
class ModalScope {
  public:
    explicit ModalScope(ModalRun run);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};
std::vector<ModalRun>& ModalRuns();
// The number dialog's field, and the number it gives within minimum and maximum (fallback for
// none).
inline constexpr int kNumberDialogField = 100;
std::int64_t NumberInField(HWND dialog, std::int64_t minimum, std::int64_t maximum,
                           std::int64_t fallback);

// The testing seam's tickers go with the toolkit (testing.cpp).
void StopAllTickers();

// Keeps the window's status bars along the bottom of its client area (status_bar.cpp).
void PlaceStatusBars(int window);

// File watches (file_watch.cpp).
void StopAllWatches();

}  // namespace tintwell
