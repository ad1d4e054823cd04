// The thin layer over the GUI (Qt on Linux, Win32 on Windows): windows, controls, menus and
// images by the program's own numbers, the event FIFO, dialogs and message boxes, and the
// rich-text view with its RTF stream-in. Texts are bytes shown through the Windows-1252 table.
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
// FileChanged: a file watched under the number changed on disk (see WatchFile).
enum class EventKind { Other, Command, Control, Close, FileChanged };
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
// to the front when its disabled owner is activated. False on failure.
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
// decoded; an "&" in the path is shown as itself.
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
// bytes read. Sets stream.error.
std::int64_t StreamIn(int number, EditStream& stream);

// Copying from the view (its keys, its context menu, CopyViewSelection) puts the selection on the
// clipboard as plain text and, as formats gives them, as HTML and as RTF: formats receives the
// selection as positions in the view's text and fills html and rtf with Windows-1252 bytes (an
// empty one is left off the clipboard).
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

// Where the view stands: to be put back once a new version of the text has been streamed in.
struct ViewPlace {
    std::size_t topLine = 0;
    int left = 0;  // the horizontal scroll position in pixels
    std::size_t anchor = 0;
    std::size_t caret = 0;
};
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
// and weights of its formats, long lines wrapped at the page's edge, a header with documentName
// (a file name, decoded as the file system's names) and "page / pages". The paper stays white
// when the view's background is light, as printed code is expected to; a dark background is
// printed, so that its light text stays readable.
enum class PrintResult { Printed, Cancelled, Failed };
// The system's print dialog with title, then the pages on the chosen printer.
PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName);
// The same pages as a PDF file, handed to sink piece by piece; false when the sink refused a
// piece or the pages could not be painted.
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
// A whole number from minimum to maximum, starting at value; false when cancelled.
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
// earlier one of the same number.
void WatchFile(int number, const std::string& path);
// path made absolute against the working directory, with native separators.
std::string AbsoluteFilePath(const std::string& path);

}  // namespace tintwell
