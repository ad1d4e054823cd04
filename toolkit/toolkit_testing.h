// What tests and benchmarks ask of the toolkit beyond what the program does: reading back the
// state of windows, menus, controls, images and the view, and acting as a user would. Only tests
// and benchmarks include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace tintwell {

// ---- Lifetime ----
// The toolkit runs (InitToolkit succeeded and no ShutdownToolkit since).
bool ToolkitReady();

// ---- Events ----
// Processes pending events once and pops an event if there is one.
bool PollEvent(Event& event);

// Keys as the keyboard gives them, and the modifiers held (ViewModifier bits).
enum class ViewKey { Left, Right, Up, Down, PageUp, PageDown, Home, End, A, C, Enter, Escape };
enum ViewModifier : unsigned { kNoModifier = 0, kShiftKey = 1, kControlKey = 2 };

// ---- Windows ----
bool IsWindowVisible(int number);
std::string WindowTitle(int number);  // as Windows-1252 bytes
// A box on the screen, in the screen's pixels (of the toolkit's coordinates).
struct ScreenBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// The window with its frame, and the available area of the screen it is on.
ScreenBox WindowFrame(int number);
ScreenBox ScreenAreaOf(int window);
// A key as the keyboard hands it to the window's control with the focus (or the window itself).
void PressWindowKey(int window, ViewKey key, unsigned modifiers = 0);
// The control of the window that has the keyboard focus in it (the one keys go to while the
// window is active), 0 for none.
int FocusedControl(int window);
// Whether the push button is shown as its window's default.
bool IsDefaultButton(int number);

// ---- Menu ----
std::string MenuItemText(int number);
std::u16string MenuItemShownText(int number);  // the characters the menu shows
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
std::string ToolbarButtonTip(int number);
void ClickButton(int number);
bool ControlExists(int number);
std::string ControlText(int number);
std::vector<std::string> ComboEntries(int number);
// A status bar's part as shown, and the parts' widths from the left (the first as it is now).
std::string StatusBarText(int number, int part);
std::vector<int> StatusBarPartWidths(int number);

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
// Whether the view's text is UTF-8, and the characters it shows for positions start to end.
bool ViewIsUtf8(int number);
std::u16string ViewShownText(int number, std::size_t start, std::size_t end);
// The gutter's width in pixels, 0 while line numbers are not shown.
int ViewGutterWidth(int number);
std::uint32_t ViewBackground(int number);
std::string ViewFontName(int number);
int ViewFontPoints(int number);
// Positions in the view's text (ViewText); the caret goes to end.
void SelectInView(int number, std::size_t start, std::size_t end);
std::size_t ViewTopLine(int number);
int ViewZoomPercent(int number);

// ---- The view as a user works it ----
// Keys as the keyboard hands them to the view's text (Enter and Escape also to the find bar's
// field); modifiers are ViewModifier bits.
void PressViewKey(int number, ViewKey key, unsigned modifiers = kNoModifier);
// The left mouse button at a point of the text's area, in pixels from its top left corner.
enum class ViewMouse { Press, Move, Release, DoubleClick };
void MouseInView(int number, ViewMouse action, int x, int y, unsigned modifiers = kNoModifier);
// The wheel turned by delta (120 a notch, away from the user positive) over the text.
void WheelInView(int number, int delta, unsigned modifiers);
// The cell a position's character takes in the text's area, as the view is scrolled now.
struct ViewBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
ViewBox ViewCharBox(int number, std::size_t position);
std::size_t ViewCaret(int number);
std::size_t ViewVisibleLines(int number);  // lines that fit whole
// A scroll bar as its user sees it: the position, the highest one, a page and a step.
struct ViewScrollBar {
    long long value = 0;
    long long maximum = 0;
    long long page = 0;
    long long step = 0;
};
ViewScrollBar ViewScroll(int number, bool vertical);
// The line at the top, as dragging the vertical bar's thumb puts it.
void ScrollViewTo(int number, long long topLine);
// A picture of 0x00BBGGRR pixels, rows from the top.
struct ViewPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};
// The text's area as it is painted now; the selection's background and the marks' colour in it.
ViewPicture PaintedView(int number);
std::uint32_t ViewSelectionColour(int number);
std::uint32_t ViewSearchMarkColour(int number);
// How often a text that is not empty was painted so far.
std::size_t ViewPaints(int number);
// The view's context menu at a point: its items as shown (without their keys), and whether they
// can be chosen; the item of index choose (from 0, separators not counted) is chosen, -1 none.
struct ViewMenuItem {
    std::string text;
    bool enabled = false;
};
std::vector<ViewMenuItem> ViewContextMenu(int number, int x, int y, int choose);
// The printed pages drawn on sheets of A4 at 96 pixels per inch: how many there are, and one.
int PrintedViewPages(int number);
ViewPicture PrintedViewPage(int number, int page, const std::string& documentName);

// ---- Find bar ----
// Typed into the field, a character at a time; the key pressed in the field; the switch clicked.
void TypeInFindField(int number, const std::string& text);
void PressFindFieldKey(int number, ViewKey key, unsigned modifiers = kNoModifier);
void ClickMatchCase(int number);
bool FindBarShown(int number);
// Puts text in the field as typing it would (the search runs), and sets the switch.
void SetFindText(int number, const std::string& text, bool matchCase);
// The same with characters beyond the Windows-1252 table.
void TypeInFindField(int number, const std::u16string& text);
void SetFindText(int number, const std::u16string& text, bool matchCase);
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

// ---- What a user does and sees beyond the program's calls ----
struct WindowTraits {
    int owner = 0;        // the window it belongs to, 0 for none
    bool dialog = false;  // kept in front of its owner as its dialog
    bool minimiseBox = false;
    bool maximiseBox = false;
    bool closeBox = false;
    bool sizable = false;
};
WindowTraits WindowTraitsOf(int number);
// A close request as the window's close box makes it.
void RequestClose(int number);
// The window's inner size as a user's drag of its border would leave it.
void ResizeWindow(int number, int innerWidth, int innerHeight);
// Where a control stands on its window's inner area (below the menu bar), and the controls of a
// window in the order they were made, which is the order the keyboard focus takes them.
struct ControlBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ControlBox&) const = default;
};
ControlBox ControlGeometry(int number);
std::vector<int> WindowControls(int window);
bool IsPushButton(int number);
// Files dropped on the window as the system delivers a drop from a file manager.
void DropFiles(int window, const std::vector<std::string>& paths);
// A file name as the file system's names are written (UTF-8 on Linux, the active code page on
// Windows).
std::string FileSystemName(const std::u16string& name);
// What the clipboard holds, as Windows-1252 bytes (RTF as its bytes); empty when it lacks it.
enum class ClipboardFormat { Text, Html, Rtf };
std::string ClipboardData(ClipboardFormat format);
// The same as the characters it holds (RTF's bytes as characters of their own).
std::u16string ClipboardCharacters(ClipboardFormat format);

// Whether the view prints its pages and writes them as PDF.
bool ViewPrintsPages();
// Whether the system has a printer that prints into a PDF file, which AnswerPrintDialog picks
// (Qt's own; on Windows "Microsoft Print to PDF", which Wine does not have).
bool PdfPrinterExists();
// Whether the file, colour and font dialogs take the language of SetToolkitLocale while the
// program runs (Qt's do; Win32's keep the system's), beside the message boxes, which both do.
bool DialogsFollowToolkitLocale();

// ---- Waiting and answering modal dialogs ----
// Processes events until condition holds, looking every few milliseconds; false when the
// deadline passed first.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Runs tick every intervalMs while events are processed, inside the loops of modal dialogs
// too; a tick never runs inside itself. Returns the ticker's number for StopTicker.
int StartTicker(std::function<void()> tick, int intervalMs);
void StopTicker(int ticker);
// False once stopped, also by ShutdownToolkit, which stops every ticker.
bool TickerRunning(int ticker);

enum class DialogKind {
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
enum class DialogButton { Ok, Yes, No, Cancel };
// The modal dialog open at the moment as a user sees it; kind None when there is none.
struct DialogShown {
    DialogKind kind = DialogKind::None;
    std::uintptr_t serial = 0;  // tells one dialog from the next, each has its own
    std::string title;
    std::string text;                      // a message box's text, a number dialog's label
    MessageIcon icon = MessageIcon::None;  // a message box's
    std::vector<DialogButton> buttons;     // a message box's buttons in order
    std::vector<std::string> buttonTexts;  // every button's text as shown, without "&"
    std::string folder;                    // a file dialog's folder
    std::string file;                      // the file it proposes, with its folder
    std::vector<std::string> filters;      // a file dialog's filters as listed, first preselected
    std::uint32_t colour = 0;              // a colour dialog's colour
    std::string fontFace;                  // a font dialog's face and size
    double fontPoints = 0;
    std::int64_t number = 0;  // a number dialog's value and range; a progress window's pages done
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;  // and of how many
};
DialogShown ActiveDialog();
// Each answers the open dialog as a user would and so closes it; false, with the dialog left
// open, when the open dialog is of another kind.
bool PressDialogButton(DialogButton button);         // a message box
bool AnswerFileDialog(const std::string& path);      // open and save: the name typed
bool AnswerFolderDialog(const std::string& folder);  // the folder gone into
bool AnswerColourDialog(std::uint32_t colour);       // 0x00BBGGRR
// False, the dialog left open, for a size the dialog does not take.
bool AnswerFontDialog(const std::string& face, double points);
bool AnswerNumberDialog(std::int64_t value);
// Types into the number dialog's field a key at a time, as a user would (after selecting what it
// holds), then presses Enter.
bool TypeInNumberDialog(const std::string& keys);
bool AnswerPrintDialog(const std::string& pdfFile);  // the PDF printer, into the file
// Closes the open dialog as its cancel or close box would (a progress window's Cancel too).
void CancelActiveDialog();

}  // namespace tintwell
