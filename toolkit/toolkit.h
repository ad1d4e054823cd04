// The thin layer over Qt: windows, controls, menus and images by the program's own numbers, the
// event FIFO, dialogs and message boxes, and the rich-text view with its RTF stream-in.
// Texts are bytes shown through the Windows-1252 table. No Qt type appears in this header.
// Operations on a window, control or image that does not exist do nothing (queries give 0/empty).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tintwell {

// ---- Lifetime ----
// Creates the GUI application once; later calls do nothing. False when no display can be had.
bool InitToolkit(int& argc, char** argv);
// Closes every window, frees images and fonts, and destroys the application.
void ShutdownToolkit();
bool ToolkitReady();

// ---- Events ----
enum class EventKind { Other, Command, Control, Close };
struct Event {
    EventKind kind = EventKind::Other;
    int number = 0;  // menu item / toolbar button, control, or window number
};
void PostEvent(Event event);
// Runs Qt's event processing until the FIFO holds an event, then returns the oldest one.
Event WaitEvent();
// Processes pending Qt events once and pops an event if there is one.
bool PollEvent(Event& event);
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
// kWindowNormal is given; owner 0 means none. False on failure.
bool OpenWindow(int number, int x, int y, int innerWidth, int innerHeight, const std::string& title,
                unsigned style, int owner);
bool WindowExists(int number);
void ShowWindow(int number);
void HideWindow(int number);
void EnableWindow(int number, bool enabled);
bool IsWindowEnabled(int number);
bool IsWindowVisible(int number);
void SetWindowTitle(int number, const std::string& title);
std::string WindowTitle(int number);
int WindowInnerWidth(int number);
int WindowInnerHeight(int number);  // includes the menu bar
bool IsWindowMaximised(int number);
bool IsWindowMinimised(int number);
int StandardMenuBarHeight();
// Files dropped on a window arrive through this callback (the path as bytes).
void SetDropHandler(int window, std::function<void(const std::string& path)> handler);

// ---- Menu (one menu bar per window) ----
void CreateMenu(int window);  // replaces the window's menu; check marks start cleared
void AddMenuTitle(const std::string& text);
void AddMenuItem(int number, const std::string& text);
void AddMenuSeparator();
void SetMenuItemShortcut(int number, const std::string& standardKey);  // "Open", "Quit"
bool MenuItemChecked(int number);
void SetMenuItemChecked(int number, bool checked);
std::string MenuItemText(int number);
std::vector<std::string> MenuTitles();
// Triggers the item as a user would (for tests); no effect when the window is disabled.
void TriggerMenuItem(int number);

// ---- Toolbar ----
enum class StandardImage { Delete = 5, FileOpen = 7, FileSave = 8 };
bool CreateToolbar(int window);
void AddToolbarButton(int number, StandardImage image);
void AddToolbarSeparator();
int ToolbarHeight();                  // 0 when there is none
void ClickToolbarButton(int number);  // for tests

// ---- Controls ----
bool CreatePushButton(int window, int number, int x, int y, int width, int height,
                      const std::string& text);
bool CreateTextLabel(int window, int number, int x, int y, int width, int height,
                     const std::string& text);
// Takes the size of its image.
bool CreateImageLabel(int window, int number, int x, int y, int image);
bool CreateComboBox(int window, int number, int x, int y, int width, int height);
bool ControlExists(int number);
void SetControlText(int number, const std::string& text);
std::string ControlText(int number);
void SetImageLabelImage(int number, int image);
void MoveControl(int number, int x, int y, int width, int height);
void FocusControl(int number);
void ClickButton(int number);  // for tests
// Combo box: entries in the order added; the text selects the entry equal to it without regard
// to case, an empty text clears the selection, an unknown one leaves it.
void AddComboEntry(int number, const std::string& text);
void SetComboText(int number, const std::string& text);
std::string ComboText(int number);
std::vector<std::string> ComboEntries(int number);

// ---- Images ----
bool CreateImage(int number, int width, int height);  // replaces one of the same number; black
bool BeginDrawing(int image);
void DrawBox(int x, int y, int width, int height, std::uint32_t colour);  // 0x00BBGGRR
void SetDrawingMode(int mode);  // 4: boxes as their one-pixel edge only
void EndDrawing();
std::uint32_t ImagePixel(int image, int x, int y);  // 0x00BBGGRR
std::uint32_t ImageLabelPixel(int number, int x, int y);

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
// What the view shows, for tests: text as bytes (LF for line breaks) and one run per character.
struct ViewCharFormat {
    std::uint32_t colour;
    bool bold;
};
std::string ViewText(int number);
std::vector<ViewCharFormat> ViewFormats(int number);
std::uint32_t ViewBackground(int number);
std::string ViewFontName(int number);
int ViewFontPoints(int number);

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
// Preset face name and size in points; on confirm gives the face and the size in tenths.
bool ChooseFont(const std::string& presetName, int presetPoints, std::string& name,
                int& sizeTenths);

// ---- Text conversion at the Qt boundary (declared for the toolkit's own tests) ----
std::u16string Windows1252ToUtf16(const std::string& bytes);
std::string Utf16ToWindows1252(const std::u16string& text);  // unmappable -> '?'

}  // namespace tintwell
