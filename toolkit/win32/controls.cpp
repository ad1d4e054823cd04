// Push buttons, text labels, image labels and the drop-down list by control number, and the
// images (DIB sections) with their box drawing, on Win32.
// windows.h comes before the system headers that build on it.
#include <windows.h>

#include <algorithm>

#include "toolkit/text/pixel_boxes.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {
namespace {

// Larger images than this are refused rather than risked.
constexpr int kMaxImageExtent = 16384;
// Every pixel is opaque, so that the system draws the bitmap as it is, with or without alpha.
constexpr std::uint32_t kOpaque = 0xFF000000;

// Registers a new control; a control of the same number is replaced.
HWND AddControl(int window, int number, ControlKind kind, const wchar_t* type, DWORD style,
                const std::wstring& text, int x, int y, int width, int height) {
    // The parent is looked up before anything is torn down, so an unknown window leaves an
    // existing control of this number as it was. Past that point the old control is gone even when
    // the new window can't be made, and the number then names no control.
    ToolkitState& state = Toolkit();
    HWND parent = ClientOf(window);
    if (parent == nullptr) return nullptr;
    if (auto it = state.controls.find(number); it != state.controls.end()) {
        // The window goes first and its bitmap after it, so a label on the screen never refers to
        // a deleted bitmap.
        if (it->second.hwnd != nullptr) DestroyWindow(it->second.hwnd);
        FreeBitmap(it->second.image);
        state.controls.erase(it);
    }
    // For a child window the menu parameter holds the control's identifier, which its WM_COMMAND
    // notifications carry to the parent. Negative sizes become 0.
    HWND hwnd = CreateWindowExW(0, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y,
                                std::max(0, width), std::max(0, height), parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(number)),
                                state.instance, nullptr);
    if (hwnd == nullptr) return nullptr;
    // Without this message the control would draw its text in the old system font.
    if (state.guiFont != nullptr) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state.guiFont), FALSE);
    }
    ControlRecord record;
    record.kind = kind;
    record.window = window;
    record.hwnd = hwnd;
    // The counter goes up for a replacement too, so a control made again under its old number
    // counts as the newest of its window.
    record.order = ++state.controlOrder;
    state.controls[number] = std::move(record);
    return hwnd;
}

// Null both for an unknown number and for a control of another kind, so the combo calls below
// ignore either without a check of their own.
HWND ComboOf(int number) {
    ControlRecord* record = FindControl(number);
    return record == nullptr || record->kind != ControlKind::ComboBox ? nullptr : record->hwnd;
}

// Red and blue change places and green stays: 0x00112233 becomes 0xFF332211.
std::uint32_t ToPixel(std::uint32_t colour) {
    // 0x00BBGGRR to the DIB's 0x00RRGGBB.
    return kOpaque | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The reverse of ToPixel with the opaque byte dropped: 0xFF332211 gives 0x00112233 again.
std::uint32_t FromPixel(std::uint32_t pixel) {
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

// Points outside the bitmap, and a bitmap without pixels, read as 0, which is also what a black
// pixel gives. Rows follow each other without gaps: in a bitmap 10 wide, x 3 and y 2 is pixel 23.
std::uint32_t PixelOf(const Bitmap& bitmap, int x, int y) {
    if (bitmap.pixels == nullptr || x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) {
        return 0;
    }
    return FromPixel(
        bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) +
                      static_cast<std::size_t>(x)]);
}

// The target is kept as a number and looked up at each call, so no pointer to a bitmap outlives
// its replacement by CreateImage. A negative number means that nothing is being drawn on.
Bitmap* DrawingTarget() {
    ToolkitState& state = Toolkit();
    if (state.drawingImage < 0) return nullptr;
    auto it = state.images.find(state.drawingImage);
    return it == state.images.end() ? nullptr : &it->second;
}

}  // namespace

// Deleting the DIB section also releases the memory its pixels point to. The record is emptied
// afterwards, so freeing it a second time does nothing.
void FreeBitmap(Bitmap& bitmap) {
    if (bitmap.handle != nullptr) DeleteObject(bitmap.handle);
    bitmap = Bitmap{};
}

// Gives an opaque black bitmap, or an empty one when the system can't make it. The handle belongs
// to the caller, who ends it with FreeBitmap.
Bitmap MakeBitmap(int width, int height) {
    Bitmap bitmap;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel each row is already a multiple of four bytes, so there is no padding and
    // a pixel's index is simply y * width + x.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap.handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap.handle == nullptr || bits == nullptr) return Bitmap{};
    bitmap.pixels = static_cast<std::uint32_t*>(bits);
    bitmap.width = width;
    bitmap.height = height;
    std::fill(bitmap.pixels,
              bitmap.pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              kOpaque);
    return bitmap;
}

Bitmap CopyBitmap(const Bitmap& bitmap) {
    if (bitmap.pixels == nullptr) return Bitmap{};
    Bitmap copy = MakeBitmap(bitmap.width, bitmap.height);
    if (copy.pixels != nullptr) {
        // GDI may hold drawing calls back in a batch; they have to be finished before the pixels
        // are read directly from memory.
        GdiFlush();
        std::copy(bitmap.pixels,
                  bitmap.pixels + static_cast<std::size_t>(bitmap.width) *
                                      static_cast<std::size_t>(bitmap.height),
                  copy.pixels);
    }
    return copy;
}

// The pointer leads into the toolkit's own table, so don't keep it across a call that may replace
// the control.
ControlRecord* FindControl(int number) {
    auto& controls = Toolkit().controls;
    auto it = controls.find(number);
    if (it == controls.end() || it->second.hwnd == nullptr) return nullptr;
    return &it->second;
}

bool CreatePushButton(int window, int number, int x, int y, int width, int height,
                      const std::string& text) {
    return AddControl(window, number, ControlKind::PushButton, L"BUTTON",
                      WS_TABSTOP | BS_PUSHBUTTON, WideText(text), x, y, width, height) != nullptr;
}

bool CreateTextLabel(int window, int number, int x, int y, int width, int height,
                     const std::string& text) {
    // The text as it stands: an "&" is a character, not a mnemonic.
    return AddControl(window, number, ControlKind::TextLabel, L"STATIC", SS_LEFT | SS_NOPREFIX,
                      WideText(text), x, y, width, height) != nullptr;
}

// Made without a size, since SetImageLabelImage fits the label to its picture. An unknown image
// still succeeds and leaves an empty label of 0 by 0.
bool CreateImageLabel(int window, int number, int x, int y, int image) {
    if (AddControl(window, number, ControlKind::ImageLabel, L"STATIC", SS_BITMAP, L"", x, y, 0,
                   0) == nullptr) {
        return false;
    }
    SetImageLabelImage(number, image);
    return true;
}

bool CreateComboBox(int window, int number, int x, int y, int width, int height) {
    // Not editable and unsorted; the height given counts the opened list, as Win32 has it.
    return AddControl(window, number, ControlKind::ComboBox, L"COMBOBOX",
                      WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, L"", x, y, width,
                      height) != nullptr;
}

bool ControlExists(int number) {
    return FindControl(number) != nullptr;
}

// A drop-down list takes the text as a choice among its entries, not as a new one. Image labels,
// views and status bars ignore the call.
void SetControlText(int number, const std::string& text) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return;
    switch (record->kind) {
        case ControlKind::PushButton:
        case ControlKind::TextLabel:
            SetWindowTextW(record->hwnd, WideText(text).c_str());
            break;
        case ControlKind::ComboBox:
            SetComboText(number, text);
            break;
        case ControlKind::ImageLabel:
        case ControlKind::RichTextView:
        case ControlKind::StatusBar:
            break;
    }
}

std::string ControlText(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return {};
    switch (record->kind) {
        case ControlKind::PushButton:
        case ControlKind::TextLabel:
            return TextBytes(WindowTextOf(record->hwnd));
        case ControlKind::ComboBox:
            return ComboText(number);
        case ControlKind::RichTextView:
            return ViewText(number);
        case ControlKind::ImageLabel:
        case ControlKind::StatusBar:
            break;
    }
    return {};
}

void SetImageLabelImage(int number, int image) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::ImageLabel) return;
    auto& images = Toolkit().images;
    auto it = images.find(image);
    // An unknown image number clears the label and shrinks it to nothing.
    Bitmap shown = it == images.end() ? Bitmap{} : CopyBitmap(it->second);
    // The label keeps its own copy: later drawing on the image shows once it is set again.
    SendMessageW(record->hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown.handle));
    // Only now that the label has been given the new bitmap may the previous copy be deleted; the
    // other way round it would briefly refer to a deleted one.
    FreeBitmap(record->image);
    record->image = shown;
    SetWindowPos(record->hwnd, nullptr, 0, 0, shown.width, shown.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveControl(int number, int x, int y, int width, int height) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return;
    MoveWindow(record->hwnd, x, y, std::max(0, width), std::max(0, height), TRUE);
}

void FocusControl(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr) return;
    // Kept for the window, which gives it the focus again when it shows.
    if (WindowRecord* window = FindWindowRecord(record->window)) window->focus = number;
    SetFocus(record->hwnd);
}

int FocusedControl(int window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    // The focus can lie in a window nested inside a control, so children count as the control
    // itself.
    HWND focused = GetFocus();
    for (const auto& [number, control] : Toolkit().controls) {
        if (control.window == window && focused != nullptr &&
            (control.hwnd == focused || IsChild(control.hwnd, focused))) {
            return number;
        }
    }
    // A window that is not active holds no focus: the control it gives it to when it is.
    return GetActiveWindow() == record->hwnd ? 0 : record->focus;
}

// The button's type is a number in the low style bits, not a flag, so the masked value is compared
// whole: an automatic check box is 3 and would pass a test for the bit of BS_DEFPUSHBUTTON, which
// is 1.
bool IsDefaultButton(int number) {
    ControlRecord* record = FindControl(number);
    return record != nullptr && record->kind == ControlKind::PushButton &&
           (GetWindowLongW(record->hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void ClickButton(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::PushButton) return;
    // As a mouse click: a button of a disabled window does nothing.
    if (!IsWindowEnabled(record->window)) return;
    SendMessageW(record->hwnd, BM_CLICK, 0, 0);
}

// The list is unsorted, so the entry goes to the end; the selection stays as it is.
void AddComboEntry(int number, const std::string& text) {
    if (HWND combo = ComboOf(number)) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(text).c_str()));
    }
}

// Empty text clears the selection, and text that matches no entry leaves it alone. With "Red" and
// "Green" listed, "green" selects "Green". The search starts at the top, so the first of several
// equal entries wins. Setting the selection by message sends the parent no CBN_SELCHANGE.
void SetComboText(int number, const std::string& text) {
    HWND combo = ComboOf(number);
    if (combo == nullptr) return;
    if (text.empty()) {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    // The system's exact search compares without regard to case.
    const LRESULT found = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(WideText(text).c_str()));
    if (found != CB_ERR) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

namespace {

std::string ComboEntry(HWND combo, WPARAM index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR) return {};
    // The length leaves out the closing null that CB_GETLBTEXT writes as well: "Red" reports 3,
    // needs 4 characters, and is cut back to 3 below.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return TextBytes(text);
}

}  // namespace

std::string ComboText(int number) {
    HWND combo = ComboOf(number);
    if (combo == nullptr) return {};
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? std::string() : ComboEntry(combo, static_cast<WPARAM>(selected));
}

std::vector<std::string> ComboEntries(int number) {
    std::vector<std::string> entries;
    if (HWND combo = ComboOf(number)) {
        // An error comes back as -1, so the loop doesn't run and the list stays empty.
        const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            entries.push_back(ComboEntry(combo, static_cast<WPARAM>(i)));
    }
    return entries;
}

// ---- Images ----

bool CreateImage(int number, int width, int height) {
    ToolkitState& state = Toolkit();
    if (width <= 0 || height <= 0 || width > kMaxImageExtent || height > kMaxImageExtent) {
        return false;
    }
    // The new bitmap is made before the old one is touched, so a failure leaves an existing image
    // of this number intact.
    Bitmap bitmap = MakeBitmap(width, height);
    if (bitmap.handle == nullptr) return false;
    // Replacing the image being drawn on ends the drawing; DrawBox then does nothing until
    // BeginDrawing is called again.
    if (state.drawingImage == number) state.drawingImage = -1;
    auto it = state.images.find(number);
    if (it != state.images.end()) FreeBitmap(it->second);
    state.images[number] = bitmap;
    return true;
}

// An unknown image changes nothing, so an earlier target stays in use. Success moves straight to
// the new target, with or without EndDrawing before it, and resets the mode to 0.
bool BeginDrawing(int image) {
    ToolkitState& state = Toolkit();
    if (state.images.find(image) == state.images.end()) return false;
    state.drawingImage = image;
    state.drawingMode = 0;
    return true;
}

void DrawBox(int x, int y, int width, int height, std::uint32_t colour) {
    Bitmap* image = DrawingTarget();
    if (image == nullptr) return;
    // The second value is the distance between rows in pixels, here equal to the width.
    const PixelRows rows{image->pixels, static_cast<std::size_t>(image->width), image->width,
                         image->height};
    // Mode 4 alone turns on the last argument; every other mode draws as mode 0 does.
    DrawPixelBox(rows, x, y, width, height, ToPixel(colour), Toolkit().drawingMode == 4);
}

void SetDrawingMode(int mode) {
    // Set this after BeginDrawing, which puts the mode back to 0, as EndDrawing does.
    Toolkit().drawingMode = mode;
}

void EndDrawing() {
    ToolkitState& state = Toolkit();
    state.drawingImage = -1;
    state.drawingMode = 0;
}

std::uint32_t ImagePixel(int image, int x, int y) {
    auto& images = Toolkit().images;
    auto it = images.find(image);
    return it == images.end() ? 0 : PixelOf(it->second, x, y);
}

// Reads the label's own copy, so after further drawing on the image it can differ from ImagePixel
// until the image is set again.
std::uint32_t ImageLabelPixel(int number, int x, int y) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::ImageLabel) return 0;
    return PixelOf(record->image, x, y);
}

}  // namespace tintwell
