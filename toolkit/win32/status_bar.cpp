// The status bar along the bottom of a window, the common controls' own: its parts and texts.
// windows.h comes before the system headers that build on it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {
namespace {

// Gives null for an unknown number and for a control of another kind alike, so one null test in
// each caller keeps status bar messages from reaching a control that is not a status bar.
ControlRecord* BarOf(int number) {
    ControlRecord* record = FindControl(number);
    return record == nullptr || record->kind != ControlKind::StatusBar ? nullptr : record;
}

// The parts' right edges from the widths: the first part takes what the others leave.
void SetEdges(const ControlRecord& bar) {
    RECT client{};
    GetClientRect(bar.hwnd, &client);
    const std::vector<int>& widths = bar.partWidths;
    int others = 0;
    for (std::size_t i = 1; i < widths.size(); ++i)
        others += std::max(0, widths[i]);
    std::vector<int> edges;
    // With a client 800 wide and widths {100, 60, 40}, the others take 100, so the first edge is
    // max(100, 700) = 700 and the edges are 700, 760 and 800. In a client 150 wide the first part
    // keeps its 100 and the later edges, 160 and 200, run past the window. Negative widths count
    // as 0 here and in both loops.
    int edge = std::max(std::max(0, widths.empty() ? 0 : widths[0]),
                        static_cast<int>(client.right) - others);
    edges.push_back(edge);
    for (std::size_t i = 1; i < widths.size(); ++i) {
        edge += std::max(0, widths[i]);
        edges.push_back(edge);
    }
    SendMessageW(bar.hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

}  // namespace

void PlaceStatusBars(int window) {
    for (auto& [number, record] : Toolkit().controls) {
        if (record.kind != ControlKind::StatusBar || record.window != window) continue;
        // The control puts itself along the bottom of its window when told of a new size.
        SendMessageW(record.hwnd, WM_SIZE, 0, 0);
        // After WM_SIZE, because SetEdges reads the bar's client width, which that message has
        // just changed. The edges are fixed positions, so they have to be worked out again at each
        // new size.
        SetEdges(record);
    }
}

bool CreateStatusBar(int window, int number) {
    ToolkitState& state = Toolkit();
    HWND parent = ClientOf(window);
    if (parent == nullptr) return false;
    // A number stands for one control at a time: whatever control holds it, of any kind, is
    // destroyed before the new bar is made.
    if (auto it = state.controls.find(number); it != state.controls.end()) {
        if (it->second.hwnd != nullptr) DestroyWindow(it->second.hwnd);
        state.controls.erase(it);
    }
    HWND hwnd = CreateWindowExW(
        0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(number)), state.instance, nullptr);
    if (hwnd == nullptr) return false;
    if (state.guiFont != nullptr) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state.guiFont), FALSE);
    }
    ControlRecord record;
    record.kind = ControlKind::StatusBar;
    record.window = window;
    record.hwnd = hwnd;
    record.order = ++state.controlOrder;
    // One part of width 0, which SetEdges stretches over the whole bar.
    record.partWidths = {0};
    state.controls[number] = std::move(record);
    // The record has to be in the map by now, since PlaceStatusBars finds the bars there; the
    // window was created with no size and gets its place from this call.
    PlaceStatusBars(window);
    return true;
}

void SetStatusBarParts(int number, const std::vector<int>& widths) {
    ControlRecord* bar = BarOf(number);
    if (bar == nullptr || widths.empty()) return;
    // Kept in the record as well, because PlaceStatusBars needs the wished widths at the next
    // resize and the text calls check their part number against them.
    bar->partWidths = widths;
    SetEdges(*bar);
}

void SetStatusBarText(int number, int part, const std::string& text) {
    ControlRecord* bar = BarOf(number);
    if (bar == nullptr || part < 0 || part >= static_cast<int>(bar->partWidths.size())) return;
    SendMessageW(bar->hwnd, SB_SETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(WideText(text).c_str()));
}

int StatusBarHeight(int number) {
    ControlRecord* bar = BarOf(number);
    RECT box{};
    if (bar == nullptr || !GetWindowRect(bar->hwnd, &box)) return 0;
    return box.bottom - box.top;
}

std::string StatusBarText(int number, int part) {
    ControlRecord* bar = BarOf(number);
    if (bar == nullptr || part < 0 || part >= static_cast<int>(bar->partWidths.size())) return {};
    // The low word of the answer is the length; the high word holds how the text is drawn.
    const auto length =
        LOWORD(SendMessageW(bar->hwnd, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0));
    // One unit more than the length, for the terminating null the control writes; the resize below
    // drops it again.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(bar->hwnd, SB_GETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return TextBytes(text);
}

// Asks the control itself, not the record, so the first part comes back with its stretched width:
// edges 700, 760 and 800 give 700, 60 and 40.
std::vector<int> StatusBarPartWidths(int number) {
    std::vector<int> widths;
    ControlRecord* bar = BarOf(number);
    if (bar == nullptr) return widths;
    const auto count = static_cast<int>(SendMessageW(bar->hwnd, SB_GETPARTS, 0, 0));
    std::vector<int> edges(static_cast<std::size_t>(std::max(0, count)));
    SendMessageW(bar->hwnd, SB_GETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    int left = 0;
    for (const int edge : edges) {
        widths.push_back(edge - left);
        left = edge;
    }
    return widths;
}

}  // namespace tintwell
