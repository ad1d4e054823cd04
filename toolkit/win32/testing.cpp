// What tests ask of the Win32 toolkit beyond the program's calls: window traits, geometry,
// drops, the clipboard, waiting for events, and the modal dialogs as a user sees and answers
// them (found among the thread's windows and driven through their controls).
// windows.h comes before the system headers that build on it.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shellapi.h>
#include <shlobj.h>
#include <winspool.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "toolkit/text/utf8_text.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {

namespace {

// The colour dialog's fields for red, green and blue.
constexpr int kRedField = 706;
constexpr int kGreenField = 707;
constexpr int kBlueField = 708;
// The number dialog's field (dialogs.cpp).
// The printer of Windows 10 and later that prints into PDF files.
constexpr wchar_t kPdfPrinter[] = L"Microsoft Print to PDF";

// A name longer than 63 characters is cut, which does no harm to the short class names compared
// here. If the call fails the name is empty and matches none of them.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// #32770 is the system's class for dialogs. A modal dialog disables its owner, so asking for an
// enabled window passes over a dialog that only waits behind another one. Returning FALSE ends the
// search at the first match.
BOOL CALLBACK FindDialogWindow(HWND hwnd, LPARAM found) {
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && ClassOf(hwnd) == L"#32770") {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The open modal dialog the toolkit runs, and its window once it is up.
ModalRun* OpenRun(HWND& hwnd) {
    // Runs nest, and only the innermost can be seen or answered. The pointer returned points into
    // this vector, so it holds only until a run is pushed or popped: callers must be done with it
    // before they let messages through.
    std::vector<ModalRun>& runs = ModalRuns();
    if (runs.empty()) return nullptr;
    ModalRun& run = runs.back();
    hwnd = run.hwnd;
    // Hooks and dialog procedures note the window in the run, but a message box has none to do so;
    // its window is searched for each time.
    if (hwnd == nullptr || !IsWindow(hwnd)) {
        // The topmost enabled dialog window of the thread: a dialog in front of its owner.
        hwnd = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindDialogWindow, reinterpret_cast<LPARAM>(&hwnd));
    }
    // A run is recorded before its dialog is on the screen. Until the window is visible the answer
    // is the same as with no dialog, so a test can simply ask again.
    if (hwnd == nullptr || !IsWindowVisible(hwnd)) return nullptr;
    return &run;
}

// The switch has no default label, which lets a compiler warn when a new ModalKind is not handled
// here.
DialogKind KindOf(ModalKind kind) {
    switch (kind) {
        case ModalKind::MessageBox:
            return DialogKind::MessageBox;
        case ModalKind::OpenFile:
            return DialogKind::OpenFile;
        case ModalKind::SaveFile:
            return DialogKind::SaveFile;
        case ModalKind::Folder:
            return DialogKind::Folder;
        case ModalKind::Colour:
            return DialogKind::Colour;
        case ModalKind::Font:
            return DialogKind::Font;
        case ModalKind::Number:
            return DialogKind::Number;
        case ModalKind::Print:
            return DialogKind::Print;
        case ModalKind::Progress:
            return DialogKind::Progress;
        case ModalKind::None:
            break;
    }
    return DialogKind::None;
}

BOOL CALLBACK CollectButton(HWND hwnd, LPARAM texts) {
    if (ClassOf(hwnd) == L"Button" && IsWindowVisible(hwnd)) {
        // Check boxes, radio buttons and group boxes share the class Button, so the type bits of
        // the style have to tell the push buttons apart.
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
        if (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON) {
            std::wstring text = WindowTextOf(hwnd);
            // Removes the mark of the access key, so that "&Yes" is reported as "Yes".
            text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
            reinterpret_cast<std::vector<std::string>*>(texts)->push_back(TextBytes(text));
        }
    }
    return TRUE;
}

// Posts the message a clicked button would send to its dialog. Being posted, it is handled by the
// dialog's own loop after the caller has returned, so a test running in a ticker does not end the
// dialog from within its own call. It also means that the dialog is still open when Press returns.
void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The flag running keeps a tick from being entered again: a tick that lets messages through, as
// with ProcessEventsUntil, would otherwise be started anew by its own timer before it had
// finished.
struct Ticker {
    std::function<void()> tick;
    bool running = false;
};
// Keyed by the id SetTimer returned, which is also what RunTicker is given.
std::map<UINT_PTR, Ticker>& Tickers() {
    static std::map<UINT_PTR, Ticker> tickers;
    return tickers;
}

void CALLBACK RunTicker(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Tickers().find(id);
    // KillTimer does not take back a WM_TIMER already in the queue, so a call may still come for a
    // ticker that has been stopped; it finds no entry and does nothing.
    if (it == Tickers().end() || it->second.running) return;
    it->second.running = true;
    // The tick may stop its own ticker; the function stays alive until it returns.
    const std::function<void()> tick = it->second.tick;
    tick();
    // Looked up afresh, because the tick may have erased its entry and left the first iterator
    // dangling.
    if (auto again = Tickers().find(id); again != Tickers().end()) again->second.running = false;
}

std::string FromUtf8(const std::string& bytes) {
    return TextBytes(WideFrom(bytes, CP_UTF8));
}

}  // namespace

WindowTraits WindowTraitsOf(int number) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return {};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(record->hwnd, GWL_STYLE));
    WindowTraits traits;
    // The owner comes back as a toolkit window number, and the dialog trait below builds on it: a
    // popup without a numbered owner does not count as a dialog.
    traits.owner = WindowNumberOf(GetWindow(record->hwnd, GW_OWNER));
    traits.dialog = traits.owner != 0 && (style & WS_POPUP) != 0;
    // Windows draws the minimise and maximise boxes only in a caption with a system menu, so their
    // own style bits are not enough.
    traits.minimiseBox = (style & WS_SYSMENU) != 0 && (style & WS_MINIMIZEBOX) != 0;
    traits.maximiseBox = (style & WS_SYSMENU) != 0 && (style & WS_MAXIMIZEBOX) != 0;
    traits.closeBox = (style & WS_SYSMENU) != 0;
    traits.sizable = (style & WS_THICKFRAME) != 0;
    return traits;
}

void RequestClose(int number) {
    if (WindowRecord* record = FindWindowRecord(number)) {
        // The same command the close box gives, so the window's own close handling decides what
        // happens. It is sent, not posted: that handling is over when the call returns.
        SendMessageW(record->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

ScreenBox WindowFrame(int number) {
    WindowRecord* record = FindWindowRecord(number);
    RECT frame{};
    if (record == nullptr || !GetWindowRect(record->hwnd, &frame)) return {};
    return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

ScreenBox ScreenAreaOf(int /*window*/) {
    RECT work{};
    // The work area of the primary monitor, without the taskbar, whichever window is asked about.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void PressWindowKey(int window, ViewKey key, unsigned /*modifiers*/) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    const WPARAM code = key == ViewKey::Enter ? VK_RETURN : key == ViewKey::Escape ? VK_ESCAPE : 0;
    HWND focused = GetFocus();
    // Keys go to the control with the focus when it lies in this window. Focus in another window
    // must not draw the key there, so the window itself is the target then.
    HWND target = focused != nullptr && GetAncestor(focused, GA_ROOT) == record->hwnd
                      ? focused
                      : record->hwnd;
    // Through the message loop, as the keyboard's messages come, where the dialog keys are seen.
    MSG message{target, WM_KEYDOWN, code, 1, 0, {}};
    DispatchMessageOf(message);
    // In the last argument word, the 1 is the repeat count and the two top bits say that the key
    // was down before and is now being released, as for a real key.
    MSG up{target, WM_KEYUP, code, 1 | (3u << 30), 0, {}};
    DispatchMessageOf(up);
}

void ResizeWindow(int number, int innerWidth, int innerHeight) {
    WindowRecord* record = FindWindowRecord(number);
    if (record == nullptr) return;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(record->hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(record->hwnd, GWL_EXSTYLE));
    RECT frame{0, 0, innerWidth, innerHeight};
    // Grows the inner size by the frame around it. With borders of 8 at each side, an inner width
    // of 400 becomes left -8 and right 408, so the outer width is the difference, 416, and not the
    // right edge alone.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    SetWindowPos(record->hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ControlBox ControlGeometry(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return {};
    RECT rect{};
    GetWindowRect(record->hwnd, &rect);
    // GetWindowRect answers in screen coordinates; the rectangle is mapped as two points into the
    // parent's client area, where controls are placed.
    MapWindowPoints(nullptr, GetParent(record->hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::vector<int> WindowControls(int window) {
    std::vector<int> numbers;
    HWND parent = ClientOf(window);
    if (parent == nullptr) return numbers;
    // Walks the direct children in their stacking order, which is also the order the Tab key
    // follows in a dialog. Children without a record in the toolkit, and windows inside controls,
    // are left out.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        for (const auto& [number, record] : Toolkit().controls) {
            if (record.hwnd == child) numbers.push_back(number);
        }
    }
    return numbers;
}

bool IsPushButton(int number) {
    ControlRecord* record = FindControl(number);
    return record != nullptr && record->kind == ControlKind::PushButton;
}

void DropFiles(int window, const std::vector<std::string>& paths) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    std::wstring names;
    for (const std::string& path : paths)
        names += WidePath(path) + L'\0';
    // Each path ends in a null, and one more null ends the list.
    names += L'\0';
    // Two paths of four characters make 5 + 5 + 1 = 11 units, so 22 bytes follow the header.
    const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND gives a movable block filled with zeros, so the header field not set below stays 0,
    // which marks the point as one in client coordinates.
    HGLOBAL memory = GlobalAlloc(GHND, size);
    if (memory == nullptr) return;
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the block to the names, which follow the header directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = {10, 10};
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    // The handle of the movable block is what gets passed on, not the pointer, so the lock is
    // given up before the window makes its own.
    GlobalUnlock(memory);
    // The window frees the drop once it has read it, as for the system's own.
    SendMessageW(record->hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

std::string FileSystemName(const std::u16string& name) {
    // Copied unit by unit: wchar_t holds UTF-16 on Windows, so surrogate pairs come through
    // unchanged.
    return PathBytes(std::wstring(name.begin(), name.end()));
}

namespace {

// The clipboard's block of a format: UTF-16 text without its CR of CR LF, or the bytes of the
// others up to their end (HTML Format's fragment alone, as UTF-8); nothing when it lacks it.
struct ClipboardBlock {
    // Filled for ClipboardFormat::Text alone, as bytes is for the other formats; at least one of
    // the two is empty.
    std::u16string text;
    std::string bytes;
};
ClipboardBlock ReadClipboard(ClipboardFormat format) {
    ClipboardBlock block;
    // Fails while another window holds the clipboard open. The caller then gets the same empty
    // block as for a format that is not there.
    if (!OpenClipboard(nullptr)) return block;
    // Registering a name that is already known returns its existing id, so this can be done at
    // each call.
    const UINT id = format == ClipboardFormat::Text ? CF_UNICODETEXT
                    : format == ClipboardFormat::Html
                        ? RegisterClipboardFormatW(L"HTML Format")
                        : RegisterClipboardFormatW(L"Rich Text Format");
    // The handle stays the clipboard's property: it is read and copied before CloseClipboard, and
    // not freed here.
    if (HANDLE data = GetClipboardData(id)) {
        const void* bytes = GlobalLock(data);
        const std::size_t size = GlobalSize(data);
        if (bytes != nullptr && format == ClipboardFormat::Text) {
            const auto* units = static_cast<const char16_t*>(bytes);
            for (std::size_t i = 0; i < size / sizeof(char16_t) && units[i] != 0; ++i) {
                if (units[i] == u'\r' && units[i + 1] == u'\n') continue;
                block.text.push_back(units[i]);
            }
        } else if (bytes != nullptr) {
            const auto* chars = static_cast<const char*>(bytes);
            // The block may be larger than its contents, as GlobalSize can be rounded up, so the
            // bytes end at the first null if there is one.
            block.bytes.assign(chars, strnlen(chars, size));
            if (format == ClipboardFormat::Html) {
                // The fragment between the offsets the header gives.
                const std::string& raw = block.bytes;
                // Reads the decimal number behind a header name: "StartFragment:0000000105" gives
                // 105, the leading zeros having no meaning in base 10. A missing name gives npos.
                auto offset = [&raw](const char* name) {
                    const std::size_t at = raw.find(name);
                    return at == std::string::npos
                               ? std::string::npos
                               : static_cast<std::size_t>(std::strtoull(
                                     raw.c_str() + at + std::strlen(name), nullptr, 10));
                };
                const std::size_t start = offset("StartFragment:");
                const std::size_t end = offset("EndFragment:");
                // Offsets 105 and 120 cut out 15 bytes. The offsets count bytes of the block as it
                // stands, so it must be cut before any conversion. If one is missing, if they are
                // reversed or if they reach past the end, the whole block is kept. The new string
                // is complete before it is assigned, which matters because raw refers to
                // block.bytes itself.
                block.bytes = start != std::string::npos && end != std::string::npos &&
                                      start <= end && end <= raw.size()
                                  ? raw.substr(start, end - start)
                                  : raw;
            }
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return block;
}

}  // namespace

std::string ClipboardData(ClipboardFormat format) {
    // The three formats come back differently: text and HTML pass through UTF-16 into the bytes
    // TextBytes makes, while RTF is handed over untouched.
    const ClipboardBlock block = ReadClipboard(format);
    if (format == ClipboardFormat::Text) {
        return TextBytes(std::wstring(block.text.begin(), block.text.end()));
    }
    // HTML in the table's bytes, RTF as it is.
    return format == ClipboardFormat::Html ? FromUtf8(block.bytes) : block.bytes;
}

std::u16string ClipboardCharacters(ClipboardFormat format) {
    const ClipboardBlock block = ReadClipboard(format);
    if (format == ClipboardFormat::Text) return block.text;
    if (format == ClipboardFormat::Html) return ShownText(block.bytes, true);
    std::u16string characters;
    // Each byte becomes the character of the same value. Without the cast to unsigned char, a byte
    // such as 0xE9 would be extended with its sign and become 0xFFE9 in place of 0x00E9.
    for (const char c : block.bytes)
        characters.push_back(static_cast<unsigned char>(c));
    return characters;
}

// ---- Waiting ----

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
    // A negative timeout counts as 0, which checks the condition without waiting.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(timeoutMs, 0));
    while (!condition()) {
        // Asked once more at the deadline, so a condition that has come true since the loop's test
        // still counts.
        if (GetTickCount64() >= deadline) return condition();
        // Wakes when a message arrives, or after 5 ms at the latest, so that a condition that
        // changes without any message is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG message;
        // Empties the queue before the condition and the deadline are looked at again; a slow
        // handler can therefore carry the wait past its timeout.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The end of the program ends the wait at once, with the condition as it stands.
            if (message.message == WM_QUIT) return condition();
            DispatchMessageOf(message);
        }
    }
    return true;
}

int StartTicker(std::function<void()> tick, int intervalMs) {
    // A thread timer: every message loop dispatches it, those of modal dialogs too.
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(std::max(intervalMs, 1)), RunTicker);
    if (id == 0) return 0;
    // Entered only after the timer exists, yet no tick is missed: timer messages are handled by
    // this thread's message loop, which cannot run before this returns.
    Tickers()[id] = {std::move(tick), false};
    return static_cast<int>(id);
}

bool TickerRunning(int ticker) {
    return ticker != 0 && Tickers().count(static_cast<UINT_PTR>(ticker)) > 0;
}

// May be called from within a tick: RunTicker works on its own copy of the function and looks for
// its entry again afterwards.
void StopAllTickers() {
    for (const auto& [id, ticker] : Tickers())
        KillTimer(nullptr, id);
    Tickers().clear();
}

void StopTicker(int ticker) {
    const auto id = static_cast<UINT_PTR>(ticker);
    // The timer is killed only if the id was in the map, so an old or repeated number cannot stop
    // a timer of this thread that belongs to something else, such as the file watch.
    if (Tickers().erase(id) > 0) KillTimer(nullptr, id);
}

bool ViewPrintsPages() {
    return true;
}

bool PdfPrinterExists() {
    DWORD needed = 0;
    DWORD count = 0;
    // The first call has no buffer and only tells how many bytes are needed; the second fills it.
    // With no printers at all, needed stays 0.
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                  &count);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 || !EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4,
                                      buffer.data(), needed, &needed, &count)) {
        return false;
    }
    // The names are pointers into the same buffer, which has to live as long as they are read.
    const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (std::wstring(printers[i].pPrinterName) == kPdfPrinter) return true;
    }
    return false;
}

bool DialogsFollowToolkitLocale() {
    return false;
}

// ---- Modal dialogs ----

DialogShown ActiveDialog() {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    DialogShown shown;
    // No dialog, or one not yet visible, gives the untouched default answer.
    if (run == nullptr) return shown;
    shown.kind = KindOf(run->kind);
    shown.serial = run->serial;
    // The caption as it is on the screen; for a message box it is replaced below.
    shown.title = TextBytes(WindowTextOf(hwnd));
    EnumChildWindows(hwnd, CollectButton, reinterpret_cast<LPARAM>(&shown.buttonTexts));
    switch (run->kind) {
        case ModalKind::MessageBox:
            // What the box was given; the system may cut a long caption.
            shown.title = run->title;
            shown.text = run->text;
            shown.icon = run->icon;
            shown.buttons = run->yesNo
                                ? std::vector<DialogButton>{DialogButton::Yes, DialogButton::No}
                                : std::vector<DialogButton>{DialogButton::Ok};
            break;
        case ModalKind::OpenFile:
        case ModalKind::SaveFile:
            // What the dialog was opened with, as RunFileDialog recorded it; a folder the user
            // moves to later is not seen here.
            shown.folder = run->folder;
            shown.file = run->file;
            shown.filters = run->filters;
            break;
        case ModalKind::Colour:
            shown.colour = run->colour;
            break;
        case ModalKind::Font:
            // The face ResolvedFace found for the preset, which can differ from the name the
            // program asked for.
            shown.fontFace = run->fontFace;
            shown.fontPoints = run->fontPoints;
            break;
        case ModalKind::Number: {
            shown.text = run->text;
            // Read from the field at this moment, so it follows typing and the arrows, with the
            // starting number as the fallback.
            shown.number = NumberInField(hwnd, run->minimum, run->maximum, run->number);
            shown.minimum = run->minimum;
            shown.maximum = run->maximum;
            break;
        }
        case ModalKind::Progress:
            shown.text = run->text;
            shown.number = run->number;
            shown.maximum = run->maximum;
            break;
        // Only kind, serial, title and buttons are told of these. The folder selected at the
        // moment stays in the run, where AnswerFolderDialog reads it.
        case ModalKind::Folder:
        case ModalKind::Print:
        case ModalKind::None:
            break;
    }
    return shown;
}

// As with the other answers below, true means that the button press is on its way, not that the
// dialog has closed.
bool PressDialogButton(DialogButton button) {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    if (run == nullptr || run->kind != ModalKind::MessageBox) return false;
    // A button the box does not have is refused, and the box stays open.
    const bool offered = run->yesNo ? button == DialogButton::Yes || button == DialogButton::No
                                    : button == DialogButton::Ok;
    if (!offered) return false;
    Press(hwnd, button == DialogButton::Yes ? IDYES : button == DialogButton::No ? IDNO : IDOK);
    return true;
}

bool AnswerFileDialog(const std::string& path) {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    if (run == nullptr || (run->kind != ModalKind::OpenFile && run->kind != ModalKind::SaveFile)) {
        return false;
    }
    // An empty path stands for cancelling, in the folder dialog as well.
    if (path.empty()) {
        Press(hwnd, IDCANCEL);
        return true;
    }
    // The name typed into the dialog's name field, then its OK button.
    HWND field = GetDlgItem(hwnd, cmb13);
    // The name field is a combo box in some forms of the dialog and a plain edit field in others.
    // Both belong to the real dialog, which is why NoteDialogWindow records the parent of the
    // window its hook is given.
    if (field == nullptr) field = GetDlgItem(hwnd, edt1);
    if (field == nullptr) return false;
    SetWindowTextW(field, WidePath(path).c_str());
    Press(hwnd, IDOK);
    return true;
}

bool AnswerFolderDialog(const std::string& folder) {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    if (run == nullptr || run->kind != ModalKind::Folder) return false;
    if (folder.empty()) {
        Press(hwnd, IDCANCEL);
        return true;
    }
    // The dialog fills its tree as it opens and takes a selection only once the folder is in
    // it: asked again until it shows the folder chosen, as a user would look before confirming.
    const std::wstring wide = WidePath(folder);
    // Compares the folder FolderDialogEvent last noted with the one wanted, ignoring case and
    // separators at the end, so "C:\Temp\" matches "c:\temp". The run is fetched anew each time,
    // because messages are handled in between and the dialog may have gone.
    const auto chosen = [&] {
        std::string shown = ModalRuns().empty() ? std::string() : ModalRuns().back().folder;
        std::string wanted = folder;
        for (std::string* path : {&shown, &wanted}) {
            while (!path->empty() && (path->back() == '\\' || path->back() == '/'))
                path->pop_back();
        }
        return !shown.empty() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, shown.c_str(),
                                                -1, wanted.c_str(), -1) == CSTR_EQUAL;
    };
    const ULONGLONG deadline = GetTickCount64() + 3000;
    while (!chosen() && GetTickCount64() < deadline) {
        // TRUE says that the last argument is a path and not an item list.
        SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
        // Lets the dialog fill its tree and report the selection; without handling messages here
        // the noted folder could not change. After 100 ms the selection is asked for again.
        ProcessEventsUntil(chosen, 100);
    }
    Press(hwnd, IDOK);
    return true;
}

bool AnswerColourDialog(std::uint32_t colour) {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    if (run == nullptr || run->kind != ModalKind::Colour) return false;
    // Typed into the red, green and blue fields, as a user defines a colour.
    SetDlgItemInt(hwnd, kRedField, colour & 0xFF, FALSE);
    // Red is in the lowest byte: 0x3060C0 means red 192, green 96 and blue 48. The fields are
    // there to be filled because ChooseColour opens the dialog in its full form.
    SetDlgItemInt(hwnd, kGreenField, (colour >> 8) & 0xFF, FALSE);
    SetDlgItemInt(hwnd, kBlueField, (colour >> 16) & 0xFF, FALSE);
    Press(hwnd, IDOK);
    return true;
}

bool AnswerFontDialog(const std::string& face, double points) {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    // The dialog takes whole points from one on, a fraction cut off.
    if (run == nullptr || run->kind != ModalKind::Font || points < 1) return false;
    // The face picked from the list, the size typed into its field.
    HWND faces = GetDlgItem(hwnd, cmb1);
    const LRESULT index = SendMessageW(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(WideText(face).c_str()));
    // A face that is not in the list is refused and the dialog stays open.
    if (index == CB_ERR) return false;
    // Selecting by message does not notify the dialog, so the change is announced by hand in the
    // next step; otherwise the dialog would not know of the new face.
    SendMessageW(faces, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(faces));
    wchar_t size[32];
    // Whole sizes are written without a decimal, as "12", others with one, as "10.5".
    std::swprintf(size, 32, points == static_cast<int>(points) ? L"%.0f" : L"%.1f", points);
    HWND sizes = GetDlgItem(hwnd, cmb3);
    // Clearing the selection also empties the edit field, so it has to come before the size is put
    // in.
    SendMessageW(sizes, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextW(sizes, size);
    Press(hwnd, IDOK);
    return true;
}

bool AnswerNumberDialog(std::int64_t value) {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    if (run == nullptr || run->kind != ModalKind::Number) return false;
    // The value is not checked against the range here; the dialog procedure sees to that when OK
    // arrives.
    SetDlgItemTextW(hwnd, kNumberDialogField, std::to_wstring(value).c_str());
    Press(hwnd, IDOK);
    return true;
}

bool TypeInNumberDialog(const std::string& keys) {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    if (run == nullptr || run->kind != ModalKind::Number) return false;
    HWND field = GetDlgItem(hwnd, kNumberDialogField);
    SetFocus(field);
    // With everything selected, the first character replaces the number that was there.
    SendMessageW(field, EM_SETSEL, 0, -1);
    // Sent as typed characters, so the field's own filter applies: with a minimum of 0 or more it
    // takes digits only, which text set as in AnswerNumberDialog would get around.
    for (const wchar_t c : WideText(keys))
        SendMessageW(field, WM_CHAR, c, 1);
    // Enter goes through the dialog's own loop, which presses its default button.
    PostMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(field, WM_KEYUP, VK_RETURN, 1 | (3u << 30));
    return true;
}

bool AnswerPrintDialog(const std::string& pdfFile) {
    HWND hwnd = nullptr;
    ModalRun* run = OpenRun(hwnd);
    if (run == nullptr || run->kind != ModalKind::Print) return false;
    // The PDF printer picked in the dialog's list, as a user picks it, printing into the file.
    HWND printers = GetDlgItem(hwnd, cmb4);
    // Without this printer in the list the answer is false and the dialog stays open;
    // PdfPrinterExists can tell beforehand.
    if (printers == nullptr || SendMessageW(printers, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(kPdfPrinter)) == CB_ERR) {
        return false;
    }
    // As in the font dialog, a selection made by message has to be announced to the dialog.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(printers));
    // Noted in the run before OK is posted, so the file is already there when the dialog closes.
    run->file = pdfFile;
    Press(hwnd, IDOK);
    return true;
}

void CancelActiveDialog() {
    HWND hwnd = nullptr;
    const ModalRun* run = OpenRun(hwnd);
    // With no dialog up there is nothing to do, so this can be called at any time. Of nested
    // dialogs only the innermost is cancelled.
    if (run == nullptr) return;
    // A question without a cancel button is answered No, as its close box would.
    Press(hwnd, run->kind == ModalKind::MessageBox && run->yesNo ? IDNO : IDCANCEL);
}

}  // namespace tintwell
