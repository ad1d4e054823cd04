// What tests and benchmarks ask of the toolkit beyond what the program does: reading back the
// state of windows, menus, controls, images and the view, and acting as a user would. Only tests
// and benchmarks include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace tintwell {

// ---- Events ----
// Processes pending events once and pops an event if there is one.
bool PollEvent(Event& event);

// ---- Windows ----
bool IsWindowVisible(int number);
std::string WindowTitle(int number);  // as Windows-1252 bytes

// ---- Menu ----
std::string MenuItemText(int number);
std::vector<std::string> MenuTitles();
// The numbers of the items (separators with a number too) in the order the menus show them.
std::vector<int> MenuItemOrder();
bool MenuItemShown(int number);
std::vector<std::string> MenuItemShortcuts(int number);  // as written in menus
// Triggers the item as a user would; no effect when the window is disabled.
void TriggerMenuItem(int number);

// ---- Toolbar and controls ----
// As a mouse click: nothing when the window is disabled.
void ClickToolbarButton(int number);
void ClickButton(int number);
bool ControlExists(int number);
std::string ControlText(int number);
std::vector<std::string> ComboEntries(int number);

// ---- Images ----
std::uint32_t ImagePixel(int image, int x, int y);  // 0x00BBGGRR
std::uint32_t ImageLabelPixel(int number, int x, int y);

// ---- Rich-text view ----
// What the view shows: text as bytes (LF for line breaks) and one run per character.
struct ViewCharFormat {
    std::uint32_t colour;
    bool bold;
};
std::string ViewText(int number);
std::vector<ViewCharFormat> ViewFormats(int number);
std::uint32_t ViewBackground(int number);
std::string ViewFontName(int number);
int ViewFontPoints(int number);
// Positions in the view's text (ViewText); the caret goes to end.
void SelectInView(int number, std::size_t start, std::size_t end);
std::size_t ViewSelectionStart(int number);
std::size_t ViewSelectionEnd(int number);
std::size_t ViewTopLine(int number);
int ViewZoomPercent(int number);

// ---- Find bar ----
bool FindBarShown(int number);
// Puts text in the field as typing it would (the search runs), and sets the switch.
void SetFindText(int number, const std::string& text, bool matchCase);
std::string FindText(int number);
// Which match is selected (1 for the first, 0 when the selection is no match) of how many.
struct FindCount {
    std::size_t current = 0;
    std::size_t total = 0;
};
FindCount ViewFindCount(int number);
// The find bar's status line as shown.
std::string FindBarStatus(int number);

// ---- Files ----
void StopWatchingFile(int number);

}  // namespace tintwell
