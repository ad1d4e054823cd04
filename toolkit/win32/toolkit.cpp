// Lifetime, the message loop and the event FIFO, the message hook, windows, menus with their
// keyboard shortcuts, the toolbar, dropped files and the toolkit's language, on Win32.
// windows.h comes before the system headers that build on it.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cwctype>

#include "toolkit/text/message_text.h"
#include "toolkit/text/windows_1252.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {

// The one shared state that every part of the toolkit works on. Being a local static, it is built
// on the first call, so no other global can meet it half made.
ToolkitState& Toolkit() {
    static ToolkitState state;
    return state;
}

// True from a successful InitToolkit until the end of ShutdownToolkit.
bool ToolkitReady() {
    return Toolkit().ready;
}

namespace {

// RegisterWindowClass registers this name and OpenWindow creates windows by it, so both must use
// the same constant.
constexpr wchar_t kWindowClass[] = L"TintwellWindow";
// Posted to a window to hand a dropped file on once the drop has finished.
constexpr UINT kDropArrived = WM_APP + 1;

// Carries the path from WM_DROPFILES to the posted kDropArrived, which has no room for a string of
// its own. It holds one path, and a later drop overwrites it.
std::wstring droppedPath;

}  // namespace

// ---- Text ----

std::wstring WideFrom(const std::string& bytes, UINT codePage) {
    // MultiByteToWideChar treats a length of zero as an error, so empty input is answered here.
    if (bytes.empty()) return {};
    // Asked with no buffer, the call returns the units needed. The byte count is passed
    // explicitly, so no terminator is counted or written, and a failure gives 0 and thus an empty
    // string.
    const int length =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        length);
    return wide;
}

std::wstring WindowTextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    // One unit more than the text, for the terminator GetWindowTextW writes. A title "abc" gives
    // length 3 and a buffer of 4, cut back to 3 below.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

std::wstring FullPathOf(const std::wstring& path) {
    if (path.empty()) return {};
    // Room for the longest path Windows handles, 32767 units, and its terminator.
    std::wstring full(32768, L'\0');
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // GetFullPathNameW returns 0 on failure and the size it would need when the buffer is too
    // small. In both cases the caller gets the path back as it was given.
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return full;
}

// Converts text of the program, which is Windows-1252 whatever the system's code page is. Each
// byte becomes exactly one UTF-16 unit, so lengths and positions stay the same. File names go
// through WidePath instead.
std::wstring WideText(const std::string& bytes) {
    std::wstring text(bytes.size(), L'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<wchar_t>(Windows1252Unit(static_cast<unsigned char>(bytes[i])));
    return text;
}

// The way back from WideText. wchar_t has 16 bits on Windows, so the units can be copied into a
// u16string one by one.
std::string TextBytes(const std::wstring& text) {
    return Utf16ToWindows1252(std::u16string(text.begin(), text.end()));
}

// Paths are in the system's ANSI code page, not in Windows-1252 like the texts. A string made of
// both must be converted in two parts, as the second SetWindowTitle does.
std::wstring WidePath(const std::string& path) {
    return WideFrom(path, CP_ACP);
}

// Counterpart of WidePath, sized by a first call without a buffer. A character the ANSI code page
// lacks is replaced by a substitute, so such a path does not survive the round trip.
std::string PathBytes(const std::wstring& path) {
    if (path.empty()) return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), bytes.data(), length,
                        nullptr, nullptr);
    return bytes;
}

// Keeps the low 24 bits, since the top byte of a plain COLORREF must be zero: 0xFF112233 becomes
// 0x112233. The bytes are not swapped, so the lowest one is taken as red.
COLORREF ToColorRef(std::uint32_t colour) {
    return static_cast<COLORREF>(colour & 0xFFFFFF);
}

// ---- Windows by number ----

WindowRecord* FindWindowRecord(int number) {
    // Looks up with find rather than the index operator, which would insert an empty record for
    // each unknown number. A record without a window handle counts as missing too, so callers can
    // use hwnd without testing it.
    auto& windows = Toolkit().windows;
    auto it = windows.find(number);
    return it == windows.end() || it->second.hwnd == nullptr ? nullptr : &it->second;
}

// Searches the records for the handle. 0 means "not a window of the toolkit" and cannot clash with
// a real one, because OpenWindow refuses numbers below 1.
int WindowNumberOf(HWND hwnd) {
    for (const auto& [number, record] : Toolkit().windows) {
        if (record.hwnd == hwnd) return number;
    }
    return 0;
}

HWND ClientOf(int window) {
    WindowRecord* record = FindWindowRecord(window);
    return record == nullptr ? nullptr : record->hwnd;
}

// Prefers the active window if it is the toolkit's and enabled, then the first visible and enabled
// one in the order of the records, and gives null if there is none. A disabled window is passed
// over because it is usually blocked by another modal one.
HWND DialogOwner() {
    HWND active = GetActiveWindow();
    // Given an HWND, this IsWindowEnabled is the Win32 function, not the toolkit's own, which
    // takes a window number.
    if (active != nullptr && WindowNumberOf(active) != 0 && IsWindowEnabled(active)) return active;
    for (const auto& [number, record] : Toolkit().windows) {
        if (record.hwnd != nullptr && IsWindowVisible(record.hwnd) &&
            IsWindowEnabled(record.hwnd)) {
            return record.hwnd;
        }
    }
    return nullptr;
}

void CallHook(int window, bool sizeChanged) {
    ToolkitState& state = Toolkit();
    // A hook that causes further messages of its own sees only the outermost one.
    if (!state.hook || state.hookRunning || window == 0) return;
    // Set around the call so that messages the hook causes, which come back through
    // WindowProcedure, do not call it again. Those nested messages are still handled, but the hook
    // does not hear of them.
    state.hookRunning = true;
    state.hook(window, sizeChanged);
    state.hookRunning = false;
}

namespace {

// Tells whether the number is an item in this window's own menu. Separators do not count, even
// numbered ones, while hidden items do, so TriggerMenuItem reaches those as well.
bool IsMenuItemOf(int window, int number) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return false;
    for (const MenuTitle& title : record->menu.titles) {
        for (const MenuEntry& entry : title.entries) {
            if (!entry.separator && entry.number == number) return true;
        }
    }
    return false;
}

// Turns WM_COMMAND into events for the FIFO. Nothing of the program runs here; it learns of the
// command when it next takes an event.
void OnCommand(HWND hwnd, int window, WPARAM wParam, LPARAM lParam) {
    ToolkitState& state = Toolkit();
    // The number travels in the low 16 bits of wParam, so numbers of menu items, buttons and
    // controls must fit in a WORD.
    const int id = LOWORD(wParam);
    // Windows keeps real clicks from a disabled window, but TriggerMenuItem and ClickToolbarButton
    // send WM_COMMAND directly, and this test stops those.
    if (!IsWindowEnabled(hwnd)) return;
    if (lParam == 0 || reinterpret_cast<HWND>(lParam) == state.toolbar) {
        // A menu item, its keyboard shortcut, or a toolbar button: all are menu commands.
        const bool toolbar = lParam != 0;
        // Toolbar buttons need not have a menu item of the same number, so the menu is searched
        // just for commands that came without a control handle.
        if (toolbar || IsMenuItemOf(window, id)) PostEvent({EventKind::Command, id});
        return;
    }
    // For a control, the high word is the notification code. Clicks of push buttons become Control
    // events here; other notifications and other kinds of control post nothing from this place.
    if (HIWORD(wParam) == BN_CLICKED) {
        ControlRecord* control = FindControl(id);
        if (control != nullptr && control->kind == ControlKind::PushButton) {
            PostEvent({EventKind::Control, id});
        }
    }
}

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // 0 while CreateWindowExW is still running, because OpenWindow stores the record afterwards.
    // CallHook ignores window 0, so the hook does not see the messages of creation.
    const int window = WindowNumberOf(hwnd);
    ToolkitState& state = Toolkit();
    switch (message) {
        case WM_SIZE:
            // The toolbar and the status bars are fitted to the new size before the hook runs, so
            // a hook that lays out the window measures them as they now are. This is the one
            // message reported with sizeChanged true.
            if (state.toolbar != nullptr && GetParent(state.toolbar) == hwnd) {
                SendMessageW(state.toolbar, TB_AUTOSIZE, 0, 0);
            }
            PlaceStatusBars(window);
            CallHook(window, true);
            return 0;
        case WM_CLOSE:
            // The program decides whether a close request ends anything.
            CallHook(window, false);
            // Returning without DefWindowProcW matters, as its answer to WM_CLOSE is to destroy
            // the window. A disabled window drops the request.
            if (IsWindowEnabled(hwnd)) PostEvent({EventKind::Close, window});
            return 0;
        case WM_COMMAND:
            CallHook(window, false);
            OnCommand(hwnd, window, wParam, lParam);
            return 0;
        case WM_DROPFILES: {
            CallHook(window, false);
            auto* drop = reinterpret_cast<HDROP>(wParam);
            wchar_t path[MAX_PATH * 4];
            // Index 0 takes the first file of the drop; further files are ignored. The path is
            // copied out before DragFinish, which frees the drop's memory.
            const UINT length = DragQueryFileW(drop, 0, path, static_cast<UINT>(std::size(path)));
            DragFinish(drop);
            if (length > 0 && IsWindowEnabled(hwnd)) {
                // The handler may open modal boxes; it runs once the drop has finished.
                droppedPath.assign(path, length);
                PostMessageW(hwnd, kDropArrived, 0, 0);
            }
            return 0;
        }
        case kDropArrived: {
            // The record and its handler are looked up now, not at the drop, since SetDropHandler
            // may have cleared the handler in the meantime.
            WindowRecord* record = FindWindowRecord(window);
            if (record != nullptr && record->dropHandler)
                record->dropHandler(PathBytes(droppedPath));
            return 0;
        }
        case WM_NOTIFY: {
            // The toolbar's tool tips ask for their texts.
            auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            // Other notifications, and buttons without a tip, leave the switch and get the hook
            // and the default handling.
            if (tip->hdr.code != TTN_GETDISPINFOW) break;
            auto it = state.toolbarTips.find(static_cast<int>(tip->hdr.idFrom));
            if (it == state.toolbarTips.end()) break;
            // The tool tip reads through this pointer after the message returns, so it must point
            // at the string kept in the state and not at a local copy.
            tip->lpszText = it->second.data();
            return 0;
        }
        case DM_GETDEFID: {
            // The dialog manager (IsDialogMessage) presses this button on Enter.
            WindowRecord* record = FindWindowRecord(window);
            // The low word names the button and the high word says that there is one. This is no
            // dialog class, so DefWindowProcW would not know the default button.
            if (record != nullptr && record->defaultButton != 0) {
                return MAKELRESULT(record->defaultButton, DC_HASDEFID);
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC: {
            // Labels stand on the window's own face colour.
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkMode(dc, TRANSPARENT);
            // System brushes belong to Windows and must not be deleted, so a fresh call for each
            // message leaks nothing. The class background uses the same colour.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        default:
            break;
    }
    // Messages the switch did not finish tell the hook first and then get Windows' own handling.
    CallHook(window, false);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = WindowProcedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = kWindowClass;
    // The program's icon is resource 1 of the executable; without it the system's general
    // application icon stands in.
    type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (type.hIcon == nullptr) type.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // The class stays registered after ShutdownToolkit, so a second InitToolkit in the same
    // process finds it there. That counts as success.
    return RegisterClassExW(&type) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Creates the font the user has set for message boxes, or returns null if the system does not
// tell. The caller owns the font; ShutdownToolkit deletes it.
HFONT MessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    return nullptr;
}

// The window the message is for, when it belongs to the program.
WindowRecord* RootRecordOf(HWND hwnd, int& number) {
    // GA_ROOT climbs from a control to its top-level window through parents, not owners. A message
    // for a button in an owned window therefore leads to that window and not to its owner.
    number = WindowNumberOf(GetAncestor(hwnd, GA_ROOT));
    return number == 0 ? nullptr : FindWindowRecord(number);
}

// Enter presses the push button with the focus, or else the window's default button; false when
// there is neither.
bool PressEnter(const WindowRecord& window) {
    // A negative GetKeyState means the key is down. Enter with Ctrl, Alt or Shift is not a press
    // of a button and goes on to normal handling.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0) {
        return false;
    }
    HWND focused = GetFocus();
    // The focused button goes before the default one. The check of its root keeps a button in
    // another window from being pressed.
    for (const auto& [number, control] : Toolkit().controls) {
        if (control.hwnd == focused && control.kind == ControlKind::PushButton &&
            GetAncestor(focused, GA_ROOT) == window.hwnd) {
            // BM_CLICK makes the button send BN_CLICKED to its parent as a mouse click would, so
            // the press reaches OnCommand and becomes a Control event there.
            SendMessageW(control.hwnd, BM_CLICK, 0, 0);
            return true;
        }
    }
    ControlRecord* button = FindControl(window.defaultButton);
    if (button == nullptr || !::IsWindowEnabled(button->hwnd)) return false;
    SendMessageW(button->hwnd, BM_CLICK, 0, 0);
    return true;
}

}  // namespace

// Offers a message to the menu's shortcuts, then to Enter, then to the dialog keys, and lets
// Windows dispatch it if none takes it. The order decides who wins: a shortcut on Return comes
// before the default button. A message taken on the way is not dispatched again.
void DispatchMessageOf(MSG& message) {
    ToolkitState& state = Toolkit();
    int number = 0;
    WindowRecord* root = message.hwnd != nullptr ? RootRecordOf(message.hwnd, number) : nullptr;
    if (root != nullptr) {
        // The accelerators belong to the window whose menu CreateMenu started last, so the same
        // keys in another window do nothing. On a match, TranslateAcceleratorW sends WM_COMMAND
        // itself.
        if (state.accelerators != nullptr && number == state.menuWindow &&
            TranslateAcceleratorW(root->hwnd, state.accelerators, &message)) {
            return;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && PressEnter(*root)) {
            return;
        }
        // The buttons of the editor and the chooser take the focus in turn with Tab.
        if (root->titleOnly && IsDialogMessageW(root->hwnd, &message)) return;
    }
    // Makes WM_CHAR out of key presses, which edit fields need. Thread messages without a window
    // come straight here.
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

namespace {

// Windows beyond any screen would need backing stores no machine has.
int ClampWindowExtent(int value, int screenExtent) {
    // The upper limit is at least 4096: with a screen extent of 1920 a value of 5000 becomes 4096,
    // with 7680 it stays 5000. Negative sizes become 0.
    return std::clamp(value, 0, std::max(4096, screenExtent));
}

}  // namespace

// ---- Lifetime ----

bool InitToolkit(int& /*argc*/, char** /*argv*/) {
    ToolkitState& state = Toolkit();
    // A repeated call succeeds without doing anything, so nothing is created twice.
    if (state.ready) return true;
    state.instance = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    // The bar classes include the toolbar and its tool tips; CreateToolbar depends on them being
    // registered.
    controls.dwICC = ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
    // The folder dialog needs COM on this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!RegisterWindowClass(state.instance) || !RegisterViewClass()) return false;
    state.guiFont = MessageFont();
    // Set last, so a failed registration above leaves the toolkit not ready and OpenWindow
    // refuses.
    state.ready = true;
    return true;
}

// Takes everything down in an order where nothing still in use is freed: hook and events, watches
// and tickers, windows, then the bitmaps, accelerators and font. A call without a successful
// InitToolkit does nothing.
void ShutdownToolkit() {
    ToolkitState& state = Toolkit();
    if (!state.ready) return;
    // Must go first, because destroying windows sends messages through WindowProcedure, which
    // would otherwise call into the program during shutdown.
    state.hook = nullptr;
    state.events.clear();
    StopAllWatches();
    StopAllTickers();
    for (auto& [number, record] : state.windows) {
        // Destroying a window takes its children, its attached menu and the windows it owns along.
        // A later record may thus hold a handle that is already gone, on which DestroyWindow
        // merely fails.
        if (record.hwnd != nullptr) DestroyWindow(record.hwnd);
        if (record.menu.bar != nullptr && !IsMenu(record.menu.bar)) record.menu.bar = nullptr;
    }
    state.windows.clear();
    // The control windows died with their parents, but their bitmaps are the toolkit's own and are
    // freed here.
    for (auto& [number, control] : state.controls)
        FreeBitmap(control.image);
    state.controls.clear();
    state.menuWindow = 0;
    state.toolbar = nullptr;
    state.toolbarWindow = 0;
    state.toolbarButtons.clear();
    if (state.accelerators != nullptr) DestroyAcceleratorTable(state.accelerators);
    state.accelerators = nullptr;
    for (auto& [number, image] : state.images)
        FreeBitmap(image);
    state.images.clear();
    state.drawingImage = -1;
    // Deleted after the windows, since controls that use a font do not own it.
    if (state.guiFont != nullptr) DeleteObject(state.guiFont);
    state.guiFont = nullptr;
    // Messages for the windows just destroyed must not reach the next run.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) break;
        // Dispatched directly, as there are no records left for shortcuts or dialog keys to be
        // looked up in.
        DispatchMessageW(&message);
    }
    CoUninitialize();
    state.ready = false;
}

// ---- Events ----

void PostEvent(Event event) {
    Toolkit().events.push_back(event);
}

// Adds the event unless one with the same kind and number is still waiting. Posting Control 7
// twice in a row leaves one entry, while Control 8 gets its own. Once the waiting one has been
// taken, the next is added again.
void PostEventOnce(Event event) {
    auto& events = Toolkit().events;
    const bool waiting = std::any_of(events.begin(), events.end(), [&](const Event& other) {
        return other.kind == event.kind && other.number == event.number;
    });
    if (!waiting) events.push_back(event);
}

// Sleeps in GetMessageW until handling some message has put an event in the FIFO. Events already
// waiting are returned first, without looking at new messages.
Event WaitEvent() {
    ToolkitState& state = Toolkit();
    // Testing ready as well ends the wait if a handler shuts the toolkit down meanwhile.
    while (state.events.empty() && state.ready) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) break;  // WM_QUIT or an error: nothing more will come
        DispatchMessageOf(message);
    }
    // Without an event the result is a default Event, which callers must be able to tell from a
    // real one.
    if (state.events.empty()) return {};
    Event event = state.events.front();
    state.events.pop_front();
    return event;
}

// Handles the window messages that are waiting, then hands out at most one event; the others stay
// for later calls. It does not wait, and leaves the argument untouched when it returns false.
bool PollEvent(Event& event) {
    ToolkitState& state = Toolkit();
    if (state.ready) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) break;
            DispatchMessageOf(message);
        }
    }
    if (state.events.empty()) return false;
    event = state.events.front();
    state.events.pop_front();
    return true;
}

// Empties the toolkit's own FIFO. Messages still in Windows' queue are not touched and may post
// events afterwards.
void ClearEvents() {
    Toolkit().events.clear();
}

// An empty function removes the hook, as CallHook tests for one before calling.
void SetMessageHook(MessageHook hook) {
    Toolkit().hook = std::move(hook);
}

// ---- Windows ----

bool OpenWindow(int number, int x, int y, int innerWidth, int innerHeight, const std::string& title,
                unsigned style, int owner) {
    ToolkitState& state = Toolkit();
    if (!state.ready || number <= 0) return false;
    // Opening a number already in use replaces that window. DestroyWindow removes the native
    // controls, but the toolkit's records and bitmaps have to be cleared by hand, or they would go
    // on naming dead handles.
    if (WindowRecord* old = FindWindowRecord(number)) {
        // erase returns the next position, so the iterator moves on by itself in that branch and
        // by ++ in the other.
        for (auto it = state.controls.begin(); it != state.controls.end();) {
            if (it->second.window == number) {
                FreeBitmap(it->second.image);
                it = state.controls.erase(it);
            } else {
                ++it;
            }
        }
        if (state.toolbarWindow == number) {
            // The toolbar is a child of the window and is destroyed with it, so it is forgotten
            // here rather than destroyed separately.
            state.toolbar = nullptr;
            state.toolbarButtons.clear();
            state.toolbarWindow = 0;
        }
        DestroyWindow(old->hwnd);
        state.windows.erase(number);
    }
    const bool titleOnly = (style & kWindowTitleOnly) != 0;
    // Looked up after the old window is gone, and a window is not allowed to own itself. An
    // unknown owner gives an unowned window, recorded as owner 0.
    WindowRecord* ownerRecord = owner != number ? FindWindowRecord(owner) : nullptr;
    // A title-only window has a caption and nothing on it: no system menu, close box, minimise
    // or maximise box, and no sizing border. Owned, it stays in front of its owner.
    const DWORD windowStyle =
        titleOnly ? WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = titleOnly ? WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT : 0;

    // Used if the system does not report its work area, the part of the screen the taskbar leaves
    // free.
    RECT work{0, 0, 800, 600};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = ClampWindowExtent(innerWidth, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int height = ClampWindowExtent(innerHeight, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    RECT frame{0, 0, width, height};
    // The inner size counts the menu bar attached later, so the frame is reckoned without it.
    AdjustWindowRectEx(&frame, windowStyle, FALSE, exStyle);
    // The window with its frame within the work area: no larger, and not beyond its edges.
    const int outerWidth =
        std::min<int>(frame.right - frame.left, std::max<int>(1, work.right - work.left));
    const int outerHeight =
        std::min<int>(frame.bottom - frame.top, std::max<int>(1, work.bottom - work.top));
    int left = x;
    int top = y;
    // Centring replaces the given position. With a work area from 0 to 1920 and an outer width of
    // 800, left is 0 + (1920 - 800) / 2 = 560.
    if ((style & kWindowCentred) != 0) {
        left = work.left + (work.right - work.left - outerWidth) / 2;
        top = work.top + (work.bottom - work.top - outerHeight) / 2;
    }
    // Pushes the window back inside: an x of 1800 with an outer width of 400 and a right edge of
    // 1920 becomes 1520. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp does not allow.
    left = std::clamp<int>(left, work.left, std::max<int>(work.left, work.right - outerWidth));
    top = std::clamp<int>(top, work.top, std::max<int>(work.top, work.bottom - outerHeight));
    HWND hwnd = CreateWindowExW(exStyle, kWindowClass, WideText(title).c_str(), windowStyle, left,
                                top, outerWidth, outerHeight,
                                ownerRecord != nullptr ? ownerRecord->hwnd : nullptr, nullptr,
                                state.instance, nullptr);
    // No record is made for a failed window, and a former window with this number has already been
    // removed.
    if (hwnd == nullptr) return false;
    WindowRecord& record = state.windows[number];
    // Starts from a blank record: no menu, default button or drop handler carries over.
    record = WindowRecord{};
    record.hwnd = hwnd;
    record.owner = ownerRecord != nullptr ? owner : 0;
    record.titleOnly = titleOnly;
    // Without kWindowNormal the window stays hidden until ShowWindow.
    if ((style & kWindowNormal) != 0) {
        ::ShowWindow(hwnd, (style & kWindowMaximised) != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        UpdateWindow(hwnd);
    } else if ((style & kWindowMaximised) != 0) {
        // Keeps the window hidden but notes that it is to be maximised. IsWindowMaximised reads
        // the same flag back while the window is not visible.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(hwnd, &placement);
        placement.showCmd = SW_HIDE;
        placement.flags = WPF_RESTORETOMAXIMIZED;
        SetWindowPlacement(hwnd, &placement);
    }
    return true;
}

bool WindowExists(int number) {
    return FindWindowRecord(number) != nullptr;
}

// Shows the window, brings it to the front and gives the focus to the control remembered in its
// record, if that still exists. Here and below, a leading :: picks the Win32 function of the same
// name, which takes a handle instead of a number.
void ShowWindow(int number) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return;
    ::ShowWindow(record->hwnd, SW_SHOW);
    SetForegroundWindow(record->hwnd);
    SetActiveWindow(record->hwnd);
    if (ControlRecord* focus = FindControl(record->focus)) SetFocus(focus->hwnd);
}

// Moves the default mark from one button to another. The style changes what the user sees; the
// number in the record is what PressEnter and DM_GETDEFID go by.
void SetDefaultButton(int window, int control) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    if (ControlRecord* old = FindControl(record->defaultButton)) {
        SendMessageW(old->hwnd, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    // Cleared before the new button is checked, so a control that does not exist, is no push
    // button or stands in another window leaves the window without a default.
    record->defaultButton = 0;
    ControlRecord* button = FindControl(control);
    if (button == nullptr || button->kind != ControlKind::PushButton || button->window != window) {
        return;
    }
    record->defaultButton = control;
    SendMessageW(button->hwnd, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void HideWindow(int number) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return;
    ::ShowWindow(record->hwnd, SW_HIDE);
    // Hands activation back to the owner; otherwise Windows chooses the next window itself.
    if (WindowRecord* owner = FindWindowRecord(record->owner)) SetActiveWindow(owner->hwnd);
}

void EnableWindow(int number, bool enabled) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return;
    // The state is kept twice: IsWindowEnabled with a number answers from the record, while
    // OnCommand and DialogOwner ask Windows. Changes should go through this function so that the
    // two agree.
    record->enabled = enabled;
    ::EnableWindow(record->hwnd, enabled ? TRUE : FALSE);
    // An owned window hidden while its owner was still disabled could not hand the focus back;
    // the owner takes it when it is enabled again and nothing else is active.
    if (enabled && ::IsWindowVisible(record->hwnd) && GetActiveWindow() == nullptr) {
        SetActiveWindow(record->hwnd);
    }
}

bool IsWindowEnabled(int number) {
    WindowRecord* record = FindWindowRecord(number);
    return record != nullptr && record->enabled;
}

bool IsWindowVisible(int number) {
    WindowRecord* record = FindWindowRecord(number);
    return record != nullptr && ::IsWindowVisible(record->hwnd);
}

void SetWindowTitle(int number, const std::string& title) {
    if (WindowRecord* record = FindWindowRecord(number)) {
        SetWindowTextW(record->hwnd, WideText(title).c_str());
    }
}

void SetWindowTitle(int number, const std::string& text, const std::string& fileName) {
    if (WindowRecord* record = FindWindowRecord(number)) {
        // The text and the file name are in different code pages, so each is converted by itself
        // and then joined as UTF-16.
        SetWindowTextW(record->hwnd, (WideText(text) + WidePath(fileName)).c_str());
    }
}

std::string WindowTitle(int number) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return {};
    return TextBytes(WindowTextOf(record->hwnd));
}

int WindowInnerWidth(int number) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return 0;
    RECT client{};
    GetClientRect(record->hwnd, &client);
    // A client rectangle starts at 0, 0, so its right edge is the width.
    return client.right;
}

int WindowInnerHeight(int number) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return 0;
    RECT client{};
    GetClientRect(record->hwnd, &client);
    // The inner height counts the menu bar as one standard row, matching OpenWindow, which reckons
    // the frame without a menu. A client height of 580 under a bar of 20 gives 600.
    return client.bottom + (GetMenu(record->hwnd) != nullptr ? StandardMenuBarHeight() : 0);
}

bool IsWindowMaximised(int number) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return false;
    if (IsZoomed(record->hwnd)) return true;
    // A hidden window that will open maximised counts as maximised.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    // The flag is consulted for hidden windows alone, since a visible window that is not zoomed is
    // really not maximised.
    return !::IsWindowVisible(record->hwnd) && GetWindowPlacement(record->hwnd, &placement) &&
           (placement.flags & WPF_RESTORETOMAXIMIZED) != 0;
}

int StandardMenuBarHeight() {
    return GetSystemMetrics(SM_CYMENU);
}

void SetDropHandler(int window, std::function<void(const std::string& path)> handler) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    // The handler is tested before it is moved from. An empty one makes the window refuse drops.
    DragAcceptFiles(record->hwnd, handler ? TRUE : FALSE);
    record->dropHandler = std::move(handler);
}

// ---- Menu ----

namespace {

// Maps a key name in a shortcut to its virtual key. ParseKey compares the names exactly, so "del"
// does not match "Del".
struct NamedKey {
    const char* name;
    UINT key;
};
// The keys menus name, beyond letters and digits.
constexpr NamedKey kNamedKeys[] = {
    {"F1", VK_F1},         {"F2", VK_F2},       {"F3", VK_F3},        {"F4", VK_F4},
    {"F5", VK_F5},         {"F6", VK_F6},       {"F7", VK_F7},        {"F8", VK_F8},
    {"F9", VK_F9},         {"F10", VK_F10},     {"F11", VK_F11},      {"F12", VK_F12},
    {"Ins", VK_INSERT},    {"Del", VK_DELETE},  {"Home", VK_HOME},    {"End", VK_END},
    {"PgUp", VK_PRIOR},    {"PgDown", VK_NEXT}, {"Esc", VK_ESCAPE},   {"Tab", VK_TAB},
    {"Return", VK_RETURN}, {"Space", VK_SPACE}, {"+", VK_OEM_PLUS},   {"=", VK_OEM_PLUS},
    {"-", VK_OEM_MINUS},   {",", VK_OEM_COMMA}, {".", VK_OEM_PERIOD},
};

// The standard keys by name, as the desktops of the Linux program bind them.
struct StandardKeys {
    const char* name;
    // The order counts: ShownText puts the first key beside the menu item, and the rest work
    // without being shown.
    std::vector<std::string> keys;
};
const StandardKeys kStandardKeys[] = {
    {"Open", {"Ctrl+O"}},
    {"Save", {"Ctrl+S"}},
    {"SaveAs", {"Ctrl+Shift+S"}},
    {"Quit", {"Ctrl+Q"}},
    {"Close", {"Ctrl+W", "Ctrl+F4"}},
    {"Copy", {"Ctrl+C", "Ctrl+Ins"}},
    {"SelectAll", {"Ctrl+A"}},
    {"Find", {"Ctrl+F"}},
    {"Print", {"Ctrl+P"}},
};

// "Ctrl+Shift+F3" as accelerator entries; false when a part is unknown. "+" as the key is
// also the numeric keypad's, "-" too.
bool ParseKey(const std::string& written, int command, std::vector<ACCEL>& out) {
    // All entries name virtual keys rather than characters, which lets Ctrl, Shift and Alt be
    // combined freely as flags.
    BYTE modifiers = FVIRTKEY;
    std::string rest = written;
    for (;;) {
        const std::size_t plus = rest.find('+');
        // Stops at a plus that ends the text, because then it is the key itself. "Ctrl++" is split
        // into "Ctrl" and "+", and the lone "+" is left as the key.
        if (plus == std::string::npos || plus + 1 >= rest.size()) break;
        const std::string part = rest.substr(0, plus);
        if (part == "Ctrl") {
            modifiers |= FCONTROL;
        } else if (part == "Shift") {
            modifiers |= FSHIFT;
        } else if (part == "Alt") {
            modifiers |= FALT;
        } else {
            // Nothing has been added to the list yet, so a false result leaves it as it was.
            return false;
        }
        rest = rest.substr(plus + 1);
    }
    // Accelerators carry a 16-bit command, which OnCommand reads back from the low word.
    const auto command16 = static_cast<WORD>(command);
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        // The virtual keys of letters and digits equal their uppercase ASCII codes, so "Ctrl+o"
        // and "Ctrl+O" give the same entry.
        const auto key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(rest[0])));
        out.push_back({modifiers, key, command16});
        // Digits get a second entry for the numeric keypad: "Ctrl+1" works with both keys.
        if (rest[0] >= '0' && rest[0] <= '9') {
            out.push_back({modifiers, static_cast<WORD>(VK_NUMPAD0 + (rest[0] - '0')), command16});
        }
        return true;
    }
    for (const NamedKey& named : kNamedKeys) {
        if (rest != named.name) continue;
        out.push_back({modifiers, static_cast<WORD>(named.key), command16});
        if (rest == "+") {
            // "+" lies on the key of "=" with Shift on most keyboards, and on the keypad.
            out.push_back({static_cast<BYTE>(modifiers | FSHIFT), VK_OEM_PLUS, command16});
            out.push_back({modifiers, VK_ADD, command16});
        }
        if (rest == "-") out.push_back({modifiers, VK_SUBTRACT, command16});
        return true;
    }
    return false;
}

// Searches the menus of all windows and returns the first entry with the number. 0 is not found,
// as plain separators share it. The window argument is written on success alone. The pointer leads
// into a vector, so adding entries to that title can make it invalid.
MenuEntry* FindEntry(int number, int* window = nullptr) {
    for (auto& [windowNumber, record] : Toolkit().windows) {
        for (MenuTitle& title : record.menu.titles) {
            for (MenuEntry& entry : title.entries) {
                if (entry.number == number && number != 0) {
                    if (window != nullptr) *window = windowNumber;
                    return &entry;
                }
            }
        }
    }
    return nullptr;
}

// The menu that AddMenuTitle, AddMenuItem and AddMenuSeparator extend: that of the window last
// given to CreateMenu, or null if that window is gone.
MenuModel* MenuUnderConstruction() {
    WindowRecord* record = FindWindowRecord(Toolkit().menuWindow);
    return record == nullptr ? nullptr : &record->menu;
}

std::wstring ShownText(const MenuEntry& entry) {
    if (entry.shortcuts.empty()) return entry.text;
    // Windows sets what follows the tab in a column of its own at the right of the menu.
    return entry.text + L"\t" + WideText(entry.shortcuts.front());
}

}  // namespace

void RebuildMenuBar(int window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    // The bar is built anew from the model after each change, so the model in the record is the
    // truth and the native menu a copy of it. Changes made to the native menu alone would be lost
    // at the next rebuild.
    HMENU bar = ::CreateMenu();
    for (const MenuTitle& title : record->menu.titles) {
        HMENU popup = CreatePopupMenu();
        for (const MenuEntry& entry : title.entries) {
            if (!entry.shown) continue;
            if (entry.separator) {
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuW(popup, MF_STRING | (entry.checked ? MF_CHECKED : MF_UNCHECKED),
                            static_cast<UINT_PTR>(entry.number), ShownText(entry).c_str());
            }
        }
        // Once attached, the popup belongs to the bar and is destroyed with it.
        AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                    title.text.c_str());
    }
    HMENU old = GetMenu(record->hwnd);
    // The new bar is in place before the old one is destroyed, so the window does not refer to a
    // dead menu. SetMenu does not free the menu it replaces.
    SetMenu(record->hwnd, bar);
    if (old != nullptr) DestroyMenu(old);
    record->menu.bar = bar;
    DrawMenuBar(record->hwnd);
}

void RebuildAccelerators() {
    ToolkitState& state = Toolkit();
    // Accelerator tables cannot be altered, so each change makes a new one and frees the old.
    // Without a menu window, or without any key, there is none, and DispatchMessageOf skips that
    // step.
    if (state.accelerators != nullptr) DestroyAcceleratorTable(state.accelerators);
    state.accelerators = nullptr;
    WindowRecord* record = FindWindowRecord(state.menuWindow);
    if (record == nullptr) return;
    std::vector<ACCEL> table;
    for (const MenuTitle& title : record->menu.titles) {
        for (const MenuEntry& entry : title.entries) {
            // A hidden item must not answer to its keys either.
            if (entry.separator || !entry.shown) continue;
            for (const std::string& key : entry.shortcuts)
                ParseKey(key, entry.number, table);
        }
    }
    if (!table.empty()) {
        state.accelerators = CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
    }
}

void CreateMenu(int window) {
    ToolkitState& state = Toolkit();
    // From here on, the Add functions and the accelerators refer to this window.
    state.menuWindow = window;
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    record->menu.titles.clear();
    RebuildMenuBar(window);
    // The model has just been emptied, so this drops the keys of the previous menu.
    RebuildAccelerators();
}

void AddMenuTitle(const std::string& text) {
    MenuModel* menu = MenuUnderConstruction();
    if (menu == nullptr) return;
    menu->titles.push_back({WideText(text), {}});
    RebuildMenuBar(Toolkit().menuWindow);
}

void AddMenuItem(int number, const std::string& text) {
    MenuModel* menu = MenuUnderConstruction();
    // Every item of the program stands under a title.
    if (menu == nullptr || menu->titles.empty()) return;
    // Marks the older entry with -1, so FindEntry leads to the new one and MenuItemOrder leaves
    // the old one out.
    if (MenuEntry* old = FindEntry(number)) old->number = -1;  // the new one takes the number
    MenuEntry entry;
    entry.number = number;
    entry.text = WideText(text);
    // New entries go to the end of the last title, so titles and items must be added in the order
    // they are to appear.
    menu->titles.back().entries.push_back(entry);
    RebuildMenuBar(Toolkit().menuWindow);
}

void AddMenuSeparator() {
    // Number 0 means the separator cannot be addressed later.
    AddMenuSeparator(0);
}

void AddMenuSeparator(int number) {
    MenuModel* menu = MenuUnderConstruction();
    if (menu == nullptr || menu->titles.empty()) return;
    MenuEntry entry;
    // With a number of its own, a separator can be shown and hidden through ShowMenuItem like an
    // item.
    entry.number = number;
    entry.separator = true;
    menu->titles.back().entries.push_back(entry);
    RebuildMenuBar(Toolkit().menuWindow);
}

// Replaces the keys of an item; an empty list removes them. A standard name is expanded to its
// keys, so "Copy" stores "Ctrl+C" and "Ctrl+Ins" and the menu shows "Ctrl+C".
void SetMenuItemShortcuts(int number, const std::vector<std::string>& keys) {
    int window = 0;
    MenuEntry* entry = FindEntry(number, &window);
    if (entry == nullptr) return;
    entry->shortcuts.clear();
    for (const std::string& key : keys) {
        const auto standard = std::find_if(std::begin(kStandardKeys), std::end(kStandardKeys),
                                           [&](const StandardKeys& s) { return key == s.name; });
        if (standard != std::end(kStandardKeys)) {
            entry->shortcuts.insert(entry->shortcuts.end(), standard->keys.begin(),
                                    standard->keys.end());
            continue;
        }
        // The parsed entries are thrown away; this is a test that keeps unreadable keys out of the
        // model. RebuildAccelerators parses the stored keys again.
        std::vector<ACCEL> parsed;
        if (ParseKey(key, number, parsed)) entry->shortcuts.push_back(key);
    }
    // The menu shows the first key and the table makes the keys work, so both follow the change.
    RebuildMenuBar(window);
    RebuildAccelerators();
}

// Returns the keys as stored, with standard names already expanded.
std::vector<std::string> MenuItemShortcuts(int number) {
    MenuEntry* entry = FindEntry(number);
    return entry == nullptr ? std::vector<std::string>{} : entry->shortcuts;
}

void SetMenuItemFileText(int number, const std::string& text, const std::string& path) {
    int window = 0;
    MenuEntry* entry = FindEntry(number, &window);
    if (entry == nullptr) return;
    const std::wstring wide = WidePath(path);
    const std::u16string shown = MenuFileName(std::u16string(wide.begin(), wide.end()));
    const std::wstring name(shown.begin(), shown.end());
    std::wstring escaped;
    for (wchar_t c : name) {
        escaped += c;
        // A single ampersand in a menu would underline the next letter and vanish, so those of the
        // file name are doubled: "A&B.png" is stored as "A&&B.png". The text before the name keeps
        // its own, which can mark a letter.
        if (c == L'&') escaped += L'&';
    }
    entry->text = WideText(text) + escaped;
    RebuildMenuBar(window);
}

void ShowMenuItem(int number, bool shown) {
    int window = 0;
    MenuEntry* entry = FindEntry(number, &window);
    // No change means no rebuild of the bar and the table.
    if (entry == nullptr || entry->shown == shown) return;
    entry->shown = shown;
    RebuildMenuBar(window);
    RebuildAccelerators();
}

bool MenuItemShown(int number) {
    MenuEntry* entry = FindEntry(number);
    return entry != nullptr && entry->shown;
}

bool MenuItemChecked(int number) {
    MenuEntry* entry = FindEntry(number);
    return entry != nullptr && entry->checked;
}

void SetMenuItemChecked(int number, bool checked) {
    int window = 0;
    MenuEntry* entry = FindEntry(number, &window);
    if (entry == nullptr) return;
    entry->checked = checked;
    WindowRecord* record = FindWindowRecord(window);
    if (record != nullptr && record->menu.bar != nullptr) {
        // A tick can be changed in the existing bar without a rebuild. The model was set first, so
        // a hidden item, which is not in the bar, gets its tick when it is shown again.
        CheckMenuItem(record->menu.bar, static_cast<UINT>(number),
                      MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

// The stored text in UTF-16, without loss and without the shortcut. MenuItemText gives the same in
// Windows-1252, where file names may lose characters.
std::u16string MenuItemShownText(int number) {
    MenuEntry* entry = FindEntry(number);
    return entry == nullptr ? std::u16string()
                            : std::u16string(entry->text.begin(), entry->text.end());
}

std::string MenuItemText(int number) {
    MenuEntry* entry = FindEntry(number);
    return entry == nullptr || entry->separator ? std::string() : TextBytes(entry->text);
}

std::vector<std::string> MenuTitles() {
    std::vector<std::string> titles;
    if (MenuModel* menu = MenuUnderConstruction()) {
        for (const MenuTitle& title : menu->titles)
            titles.push_back(TextBytes(title.text));
    }
    return titles;
}

std::vector<int> MenuItemOrder() {
    std::vector<int> order;
    if (MenuModel* menu = MenuUnderConstruction()) {
        for (const MenuTitle& title : menu->titles) {
            for (const MenuEntry& entry : title.entries) {
                // Leaves out plain separators (0) and entries that lost their number (-1). Hidden
                // items and numbered separators are included.
                if (entry.number > 0) order.push_back(entry.number);
            }
        }
    }
    return order;
}

void TriggerMenuItem(int number) {
    int window = 0;
    MenuEntry* entry = FindEntry(number, &window);
    WindowRecord* record = FindWindowRecord(window);
    if (entry == nullptr || entry->separator || record == nullptr) return;
    // The window's own procedure decides, as for a click: a disabled window takes none.
    SendMessageW(record->hwnd, WM_COMMAND, MAKEWPARAM(number, 0), 0);
}

// ---- Toolbar ----

bool CreateToolbar(int window) {
    ToolkitState& state = Toolkit();
    HWND parent = ClientOf(window);
    if (parent == nullptr) return false;
    // The toolkit has one toolbar for the whole program; creating another removes the former one,
    // even if it was in a different window.
    if (state.toolbar != nullptr) DestroyWindow(state.toolbar);
    state.toolbar = nullptr;
    state.toolbarButtons.clear();
    HWND toolbar =
        CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                        WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0,
                        0, parent, nullptr, state.instance, nullptr);
    if (toolbar == nullptr) return false;
    // Tells the control which version of TBBUTTON is used. It has to come before any button is
    // added.
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The common controls' own small images: open, save, delete among them.
    TBADDBITMAP images{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    SendMessageW(toolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&images));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    state.toolbar = toolbar;
    state.toolbarWindow = window;
    state.toolbarTips.clear();
    return true;
}

void AddToolbarButton(int number, StandardImage image) {
    ToolkitState& state = Toolkit();
    if (state.toolbar == nullptr) return;
    // The index counts within the standard images that CreateToolbar loaded.
    int index = STD_FILEOPEN;
    switch (image) {
        case StandardImage::Delete:
            index = STD_DELETE;
            break;
        case StandardImage::FileOpen:
            index = STD_FILEOPEN;
            break;
        case StandardImage::FileSave:
            index = STD_FILESAVE;
            break;
    }
    TBBUTTON button{};
    button.iBitmap = index;
    // This number comes back in WM_COMMAND on a click and as idFrom when the tool tip asks for its
    // text.
    button.idCommand = number;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON;
    SendMessageW(state.toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    SendMessageW(state.toolbar, TB_AUTOSIZE, 0, 0);
    // Remembered so that SetToolbarButtonTip and ClickToolbarButton can refuse numbers that are
    // not on the toolbar.
    state.toolbarButtons.push_back(number);
}

void AddToolbarSeparator() {
    ToolkitState& state = Toolkit();
    if (state.toolbar == nullptr) return;
    TBBUTTON separator{};
    // Separators have no number and are not noted among the buttons.
    separator.fsStyle = BTNS_SEP;
    SendMessageW(state.toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&separator));
    SendMessageW(state.toolbar, TB_AUTOSIZE, 0, 0);
}

void SetToolbarButtonTip(int number, const std::string& text) {
    ToolkitState& state = Toolkit();
    if (std::find(state.toolbarButtons.begin(), state.toolbarButtons.end(), number) ==
        state.toolbarButtons.end()) {
        return;
    }
    std::wstring tip = WideText(text);
    // Tips may be given as menu texts, and a tip has no use for the mark: "&Save" becomes "Save".
    tip.erase(std::remove(tip.begin(), tip.end(), L'&'), tip.end());
    // Storing the text is enough, because the tool tip asks for it through WM_NOTIFY.
    state.toolbarTips[number] = tip;
}

std::string ToolbarButtonTip(int number) {
    ToolkitState& state = Toolkit();
    if (state.toolbar == nullptr) return {};
    // As the tool tip gets it from the window when it shows.
    NMTTDISPINFOW ask{};
    ask.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessageW(state.toolbar, TB_GETTOOLTIPS, 0, 0));
    ask.hdr.idFrom = static_cast<UINT_PTR>(number);
    ask.hdr.code = TTN_GETDISPINFOW;
    // Goes through the WM_NOTIFY case of WindowProcedure, so the answer is what the user would
    // see. Without a stored tip lpszText stays null and the result is empty.
    SendMessageW(GetParent(state.toolbar), WM_NOTIFY, static_cast<WPARAM>(number),
                 reinterpret_cast<LPARAM>(&ask));
    return ask.lpszText == nullptr ? std::string() : TextBytes(ask.lpszText);
}

int ToolbarHeight() {
    ToolkitState& state = Toolkit();
    if (state.toolbar == nullptr) return 0;
    RECT rect{};
    GetWindowRect(state.toolbar, &rect);
    return rect.bottom - rect.top;
}

void ClickToolbarButton(int number) {
    ToolkitState& state = Toolkit();
    if (state.toolbar == nullptr ||
        std::find(state.toolbarButtons.begin(), state.toolbarButtons.end(), number) ==
            state.toolbarButtons.end()) {
        // A number without a button on the current toolbar does nothing.
        return;
    }
    // As a click: the button tells its window, whose procedure ignores it while disabled.
    SendMessageW(GetParent(state.toolbar), WM_COMMAND, MAKEWPARAM(number, BN_CLICKED),
                 reinterpret_cast<LPARAM>(state.toolbar));
}

// ---- Language ----

bool SetToolkitLocale(const std::string& locale) {
    ToolkitState& state = Toolkit();
    if (!state.ready) return false;
    LANGID language = 0;
    if (!locale.empty()) {
        std::wstring name = WideText(locale);
        // Accepts the underscore form of locale names: "de_DE" becomes "de-DE", the form Windows
        // knows.
        std::replace(name.begin(), name.end(), L'_', L'-');
        // An unknown name gives 0, which leaves the language at 0 as an empty locale does.
        const LCID id = LocaleNameToLCID(name.c_str(), 0);
        if (id != 0) language = LANGIDFROMLCID(id);
    }
    state.language = language;
    // The message boxes' buttons are asked for in the language (MessageBoxEx); the common
    // dialogs follow the thread's preferred interface languages where the system has their
    // resources (Windows with the language installed; Wine keeps the language it started in).
    wchar_t name[LOCALE_NAME_MAX_LENGTH + 1] = {};
    if (language != 0 &&
        LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0) {
        // The call expects a list of names that ends with two zeros. The buffer is zeroed and one
        // unit longer than the longest name, which leaves room for the second.
        SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, name, nullptr);
    } else {
        SetThreadPreferredUILanguages(MUI_RESET_FILTERS, nullptr, nullptr);
    }
    // False also for an empty locale, although the return to the system's language has then been
    // asked for.
    return language != 0;
}

}  // namespace tintwell
