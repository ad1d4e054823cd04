// The thin layer over the GUI (Qt on Linux, Win32 on Windows): windows, controls, menus and
// images by the program's own numbers, the event FIFO, dialogs and message boxes, and the
// rich-text view with its RTF stream-in, the status bar. Texts are bytes shown through the
// Windows-1252 table; the view's text may be UTF-8 (see StreamIn).
// No type of either GUI appears in this header. Operations on a window, control or image that
// does not exist do nothing (queries give 0/empty). What only tests and benchmarks ask of the
// toolkit is in toolkit_testing.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell {

// ---- Lifetime ----
// Creates the GUI application once; later calls do nothing. False when no display can be had.
bool InitToolkit(int& argc, char** argv);
// Closes every window, frees images and fonts, and destroys the application.
void ShutdownToolkit();

// ---- Events ----
// FileChanged: a file watched under the number changed on disk (see WatchFile). ViewChanged: the
// caret or the selection of the view with the number moved, or its text was replaced; while one
// waits in the FIFO, further changes of that view add no other.
enum class EventKind { Other, Command, Control, Close, FileChanged, ViewChanged };
struct Event {
    EventKind kind = EventKind::Other;
    int number = 0;  // menu item / toolbar button, control, window or watch number
};
void PostEvent(Event event);
// Runs the GUI's event processing until the FIFO holds an event, then returns the oldest one.
Event WaitEvent();
void ClearEvents();

// Called for every window message the toolkit sees; `sizeChanged` when a window changed size.
// The hook never consumes a message.
using MessageHook = std::function<void(int window, bool sizeChanged)>;
void SetMessageHook(MessageHook hook);

// ---- Windows ----
enum WindowStyle : unsigned {
    kWindowNormal = 1,     // title bar, close box, sizing border, minimise and maximise boxes
    kWindowTitleOnly = 2,  // title bar only, not sizable, no close box
    kWindowCentred = 4,
    kWindowMaximised = 8,
};
// Inner size counts the menu bar that may be attached later. Windows open hidden unless
// kWindowNormal is given; owner 0 means none. A title-only window with an owner is a dialog
// window of its owner: it stays in front of it, offers neither minimise nor maximise, and comes
// to the front when its disabled owner is activated. A window, its frame included, opens within
// the available area of the screen (without task bars and panels): a size or a place beyond it
// is brought within it. False on failure.
bool OpenWindow(int number, int x, int y, int innerWidth, int innerHeight, const std::string& title,
                unsigned style, int owner);
bool WindowExists(int number);
void ShowWindow(int number);
void HideWindow(int number);
void EnableWindow(int number, bool enabled);
bool IsWindowEnabled(int number);
void SetWindowTitle(int number, const std::string& title);
// The title text, shown through the Windows-1252 table, followed by fileName, a name from the
// file system, decoded as the file system's names are (UTF-8 on Linux, the active code page on
// Windows).
void SetWindowTitle(int number, const std::string& text, const std::string& fileName);
int WindowInnerWidth(int number);
int WindowInnerHeight(int number);  // includes the menu bar
bool IsWindowMaximised(int number);
int StandardMenuBarHeight();
// Enter pressed in the window presses control, a push button of it, and the button is shown as
// the window's default; while the keyboard focus is on another push button, Enter presses that
// one. 0 for none.
void SetDefaultButton(int window, int control);
// Files dropped on a window arrive through this callback (the path as bytes).
void SetDropHandler(int window, std::function<void(const std::string& path)> handler);

// ---- Menu (one menu bar per window) ----
void CreateMenu(int window);  // replaces the window's menu; check marks start cleared
void AddMenuTitle(const std::string& text);
void AddMenuItem(int number, const std::string& text);
void AddMenuSeparator();
// A separator that can be shown and hidden under a number of its own (ShowMenuItem).
void AddMenuSeparator(int number);
// Each key a standard key's name ("Open", "Quit", "Copy", ...) or keys as written in menus
// ("Ctrl+G", "Shift+F3"); the first one is shown beside the item, every one of them triggers it.
void SetMenuItemShortcuts(int number, const std::vector<std::string>& keys);
// The text, then path, a name from the file system shown as the file system's names are
// decoded; an "&" in the path is shown as itself, a tab in it as an arrow (U+2192) and every other
// control character as a blank, so that the name stays in its column.
void SetMenuItemFileText(int number, const std::string& text, const std::string& path);
void ShowMenuItem(int number, bool shown);
bool MenuItemChecked(int number);
void SetMenuItemChecked(int number, bool checked);

// ---- Toolbar ----
enum class StandardImage { Delete = 5, FileOpen = 7, FileSave = 8 };
bool CreateToolbar(int window);
void AddToolbarButton(int number, StandardImage image);
void AddToolbarSeparator();
int ToolbarHeight();  // 0 when there is none
// The tool tip shown over the button, without the mnemonic's "&".
void SetToolbarButtonTip(int number, const std::string& text);

// ---- Status bar ----
// A bar of text parts along the bottom of the window's inner area, kept there, as wide as the
// window, as it changes size; the program places the controls above it (StatusBarHeight). It
// has one part until SetStatusBarParts. The number is a control's.
bool CreateStatusBar(int window, int number);
// The parts' widths from the left, in pixels; the first part takes what room the others leave
// (its width given is the least it keeps). Texts of parts that stay are kept.
void SetStatusBarParts(int number, const std::vector<int>& widths);
// The text of part (from 0), shown through the Windows-1252 table; other parts are ignored.
void SetStatusBarText(int number, int part, const std::string& text);
int StatusBarHeight(int number);  // 0 when there is none

// ---- Controls ----
bool CreatePushButton(int window, int number, int x, int y, int width, int height,
                      const std::string& text);
bool CreateTextLabel(int window, int number, int x, int y, int width, int height,
                     const std::string& text);
// Takes the size of its image.
bool CreateImageLabel(int window, int number, int x, int y, int image);
bool CreateComboBox(int window, int number, int x, int y, int width, int height);
void SetControlText(int number, const std::string& text);
void SetImageLabelImage(int number, int image);
void MoveControl(int number, int x, int y, int width, int height);
// The keyboard focus to the control; a control of a window that is not shown yet takes it when
// the window is shown.
void FocusControl(int number);
// Combo box: entries in the order added; the text selects the entry equal to it without regard
// to case, an empty text clears the selection, an unknown one leaves it.
void AddComboEntry(int number, const std::string& text);
void SetComboText(int number, const std::string& text);
std::string ComboText(int number);

// ---- Images ----
bool CreateImage(int number, int width, int height);  // replaces one of the same number; black
bool BeginDrawing(int image);
void DrawBox(int x, int y, int width, int height, std::uint32_t colour);  // 0x00BBGGRR
void SetDrawingMode(int mode);  // 4: boxes as their one-pixel edge only
void EndDrawing();

// ---- Rich-text view ----
bool CreateRichTextView(int window, int number, int x, int y, int width, int height);
// Where the view stands: to be put back once a new version of the text has been streamed in.
struct ViewPlace {
    std::size_t topLine = 0;
    int left = 0;  // the horizontal scroll position in pixels
    std::size_t anchor = 0;
    std::size_t caret = 0;
};
void SetViewBackground(int number, std::uint32_t colour);
void SetViewFont(int number, const std::string& name, int points);
// The EDITSTREAM contract: the callback fills up to `capacity` bytes and sets *countOut; a
// non-zero return ends the stream and becomes `error`.
using EditStreamCallback = std::uint32_t (*)(std::uintptr_t cookie, std::uint8_t* buffer,
                                             std::int32_t capacity, std::int32_t* countOut);
struct EditStream {
    std::uintptr_t cookie = 0;
    std::uint32_t error = 0;
    EditStreamCallback callback = nullptr;
};
// Replaces the view's whole content with the RTF read from the stream; returns the number of
// bytes read. Sets stream.error. The view's text is Windows-1252 bytes, or UTF-8 where the RTF
// declares code page 65001 ("\ansicpg65001"): the same bytes either way (a "\'hh" is the byte
// hh, a "\uN" the character's UTF-8 bytes), so that positions are byte positions. A UTF-8 view
// shows, steps over, selects, finds, copies and prints characters; a byte that is not part of a
// well-formed UTF-8 sequence shows as its Windows-1252 character, one byte at a time. A stream
// that runs longer than a moment shows the new text's first page as soon as it has been read,
// while the rest is read.
std::int64_t StreamIn(int number, EditStream& stream);
// The same, with the new text put at place as RestoreViewPlace puts it: a long stream shows the
// text there as soon as what it shows has been read.
std::int64_t StreamIn(int number, EditStream& stream, const ViewPlace& place);
// The RTF that write hands to its sink piece by piece, streamed in as it is written: write runs
// on a thread of its own (it must not call the toolkit) while the view reads what it wrote, and
// gets false from the sink once the view takes nothing more. 0, or 1 when write failed or memory
// ran out; the view shows what it read either way.
using RtfWriter = std::function<bool(const std::function<bool(std::string_view piece)>& sink)>;
std::uint32_t StreamInWritten(int number, const RtfWriter& write);
std::uint32_t StreamInWritten(int number, const RtfWriter& write, const ViewPlace& place);

// Copying from the view (its keys, its context menu, CopyViewSelection) puts the selection on the
// clipboard as plain text (UTF-16 on Windows) and, as the program makes them, as HTML and as RTF.
// Each format is made when a program asks the clipboard for it, not at the copy, so that a copy
// of any size is done at once: the handler is called at the copy with the selection as positions
// in the view's text, and the maker it returns is kept while the clipboard holds that copy and
// called for a format whenever a program asks for it (once, more often, or never). It keeps what
// it needs to answer (the document copied from, as it was); it gives the format's bytes, HTML in
// the view's encoding (the program's page from "<body" on, or any fragment) and RTF as it is, or
// an empty text for none. The plain text is made as it is asked for too.
enum class CopyFormat { Html, Rtf };
using CopyFormatMaker = std::function<std::string(CopyFormat format)>;
using ViewCopyHandler = std::function<CopyFormatMaker(std::size_t start, std::size_t end)>;
void SetViewCopyHandler(int number, ViewCopyHandler handler);
// The older form, made at the copy: formats fills html (in the view's encoding) and rtf for
// the selection; an empty one is left off the clipboard.
using ViewCopyFormats =
    std::function<void(std::size_t start, std::size_t end, std::string& html, std::string& rtf)>;
void SetViewCopyFormats(int number, ViewCopyFormats formats);
void CopyViewSelection(int number);
void SelectAllInView(int number);
// The selection as positions in the view's text (start <= end; equal when nothing is selected).
std::size_t ViewSelectionStart(int number);
std::size_t ViewSelectionEnd(int number);
// Puts text (UTF-8) on the clipboard as plain text alone, its LF line ends as the platform's.
// False when the clipboard could not be had.
bool PutTextOnClipboard(const std::string& text);

// Lines of the view's text, counted from 0; there is always one.
std::size_t ViewLineCount(int number);
std::size_t ViewCaretLine(int number);
// The caret to the start of line, which is scrolled to the middle unless it is in view.
void GoToViewLine(int number, std::size_t line);
// Where the caret stands, for a status bar: its line and its column (characters from the line's
// start, a tab one), both from 0, and the selection's length in characters.
struct ViewCaretInfo {
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t selectedCharacters = 0;
};
ViewCaretInfo ViewCaretInfoOf(int number);

// Line numbers in a gutter at the view's left, and on its printed pages; off at first.
void ShowViewLineNumbers(int number, bool shown);
// Lines wider than the view wrap into rows, as printed lines wrap at the page's edge: the caret
// keys Up, Down, Home, End and the page keys, the wheel and the scroll bar go by rows, GoToViewLine
// and the find bar by lines and positions. The text is laid out only where it is shown, at any
// size; the scroll bar's range is reckoned from the lines' lengths. Off at first.
void SetViewWordWrap(int number, bool wrap);
// While on, a text streamed in anew shows its last line (RestoreViewPlace then keeps the caret,
// the selection and the horizontal place, not the top line). Off at first.
void SetViewFollowsEnd(int number, bool follow);

// Where the view stands now, and putting it back there (see ViewPlace).
ViewPlace ViewPlaceOf(int number);
void RestoreViewPlace(int number, const ViewPlace& place);

// Zoom: steps of a fixed scale (also Ctrl with the mouse wheel); the view's font stays as set.
void ZoomView(int number, int steps);
void ResetViewZoom(int number);

// The find bar under the view's text: typing finds as one types and marks every match, Enter
// and Shift+Enter go to the next and previous match, Escape closes it (also from the text), and
// a switch matches case. Its texts come from the program.
struct FindBarTexts {
    std::string label;      // before the field
    std::string matchCase;  // the switch
    std::string notFound;
    std::string next;  // tool tips of the buttons
    std::string previous;
};
void SetFindBarTexts(int number, const FindBarTexts& texts);
// Shows the bar with the field focused; a selection within one line becomes the text to find.
void ShowFindBar(int number);
// The next (or previous) match after (before) the selection, wrapping round the ends: selected
// and shown, the bar shown. False, with the bar shown and its field focused, when the field is
// empty or nothing matches.
bool FindInView(int number, bool forward);

// ---- Printing ----
// The pages of the view's text as the view shows it, without its zoom: the font, the colours
// and weights of its formats, long lines wrapped at the page's edge, the line numbers when the
// view shows them, a header with documentName (a file name, decoded as the file system's names)
// and "page / pages" over a rule. The paper stays white when the view's background is light, as
// printed code is expected to; a dark background is printed, so that its light text stays
// readable, and the header is light on it.
enum class PrintResult { Printed, Cancelled, Failed };
struct PrintOptions {
    bool selectionOnly = false;  // the selected text alone (all of it when nothing is selected)
    // A job that runs longer than half a second shows a window with this title and text, a bar
    // of the pages done and a Cancel button; the program's windows stay painted meanwhile and
    // take no input. An empty title shows none.
    std::string progressTitle;
    std::string progressText;
};
// The system's print dialog with title, then the pages on the chosen printer.
PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName,
                      const PrintOptions& options);
PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName);
// The same pages as a PDF file, handed to sink piece by piece: Printed, Cancelled by the user
// (the sink got no complete file), or Failed when the sink refused a piece or the pages could not
// be painted.
PrintResult WriteViewPdf(int number, const std::string& documentName,
                         const std::function<bool(std::string_view)>& sink,
                         const PrintOptions& options);
// Without options; true when printed.
bool WriteViewPdf(int number, const std::string& documentName,
                  const std::function<bool(std::string_view)>& sink);

// ---- Message boxes and dialogs (modal) ----
enum class MessageIcon { None, Error, Question };
void ShowMessageBox(const std::string& title, const std::string& text, MessageIcon icon);
// Yes/No with the question icon; true for Yes.
bool AskYesNo(const std::string& title, const std::string& text);
// Chosen folder ending in a path separator, or empty when cancelled.
std::string ChooseFolder(const std::string& title);
// filter: "Description|*.a;*.b|Other|*.*"; the first entry is preselected. Empty when cancelled.
std::string ChooseOpenFile(const std::string& title, const std::string& filter,
                           const std::string& start);
std::string ChooseSaveFile(const std::string& title, const std::string& proposed,
                           const std::string& filter);
// -1 when cancelled.
std::int64_t ChooseColour(std::uint32_t preset);
// Preset face name and size in points; on confirm gives the face and the size in tenths. The
// dialog starts on the face the name stands for on this system (an alias such as "Courier"
// names another face); a face left as it was gives back the preset name.
bool ChooseFont(const std::string& presetName, int presetPoints, std::string& name,
                int& sizeTenths);
// A whole number from minimum to maximum, starting at value; false when cancelled. A number typed
// beyond the range is taken as its nearest end.
bool AskNumber(const std::string& title, const std::string& label, std::int64_t minimum,
               std::int64_t maximum, std::int64_t& value);
bool AskNumber(const std::string& title, const std::string& label, int minimum, int maximum,
               int& value);

// ---- Language ----
// The toolkit's own texts (the standard buttons, the file, colour, font and print dialogs, the
// view's context menu) in the language of locale ("de", "pt_BR") where the GUI has them; an empty
// or unknown locale gives English. True when a translation was found.
bool SetToolkitLocale(const std::string& locale);

// ---- Files ----
// Reports each change of the file at path (written, replaced, removed, back again) as a
// FileChanged event with number, once the change has settled for a moment. A watch replaces the
// earlier one of the same number; watching the same file again under its number (as a program
// does once it has read the file anew) goes on with the watch as it stands, so that a change made
// meanwhile is still reported.
void WatchFile(int number, const std::string& path);
// path made absolute against the working directory, with native separators.
std::string AbsoluteFilePath(const std::string& path);

}  // namespace tintwell
