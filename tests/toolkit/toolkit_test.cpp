// Tests of windows, events, menus, the toolbar, controls, images and the dialogs, run on the real
// windows of either toolkit (Qt's offscreen platform, or Win32 under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/event_wait.h"
#include "tests/support/modal_answer.h"
#include "tests/support/test_files.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using test::AcceptFileDialog;
using test::AnswerNextModal;
using test::CancelDialog;
using test::PickColour;
using test::PickFont;
using test::PressButton;
using test::SeenMessageBox;

// A filter as a dialog lists it, "Description (*.a *.b)" or "Description (*.a;*.b)", as
// "Description|*.a;*.b"; the toolkits write every file as "*" or "*.*".
std::string Offered(const std::string& listed) {
    // The search runs from the end, so a description with its own " (" keeps it. For "Zanthic
    // (*.zt *.zti)", 20 characters long, open is 7 and the patterns are the 10 characters from
    // index 9. They become "*.zt;*.zti", and the result is "Zanthic|*.zt;*.zti".
    const std::size_t open = listed.rfind(" (");
    // A text not of this form comes back unchanged, so a failed comparison prints what the dialog
    // really listed. The test for an empty string has to stand before back(), which is undefined
    // on one.
    if (open == std::string::npos || listed.empty() || listed.back() != ')') return listed;
    std::string patterns = listed.substr(open + 2, listed.size() - open - 3);
    std::replace(patterns.begin(), patterns.end(), ' ', ';');
    if (patterns == "*") patterns = "*.*";
    return listed.substr(0, open) + "|" + patterns;
}

// Takes events until PollEvent has none left, without waiting for later ones. Tests use it right
// after an action whose event is queued when the call returns, and an empty result then proves
// that the action told nothing. What arrives from the event loop later needs ProcessEventsUntil
// instead.
std::vector<Event> Drain() {
    std::vector<Event> events;
    Event event;
    while (PollEvent(event))
        events.push_back(event);
    return events;
}

// Gives a test a freshly started toolkit with one enabled main window, 400 by 300 and without an
// owner. Because TearDown shuts the toolkit down, tests can reuse control, image and menu numbers
// without meeting those of another test.
class ToolkitTest : public ::testing::Test {
  protected:
    // The toolkit has to run before a window can open, and the modal guard starts before the test
    // body can show a dialog.
    void SetUp() override {
        test::EnsureToolkit();
        test::StartModalGuard();
        ASSERT_TRUE(OpenWindow(kMainWindow, 50, 50, 400, 300, "Main", kWindowNormal, 0));
    }
    // Answers still waiting are dropped before the shutdown, so one that a failed test never used
    // cannot press a button in the next test's dialog.
    void TearDown() override {
        test::ClearModalAnswers();
        ShutdownToolkit();
    }
};

TEST_F(ToolkitTest, CloseRequestIsAnEventAndTheWindowStays) {
    RequestClose(kMainWindow);
    const std::vector<Event> events = Drain();
    // An ASSERT rather than an EXPECT, because the lines below index the vector and must not run
    // when it is empty.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Close);
    EXPECT_EQ(events[0].number, kMainWindow);
    EXPECT_TRUE(IsWindowVisible(kMainWindow));

    // A disabled window takes no close request.
    EnableWindow(kMainWindow, false);
    // The first request was drained above, so an event found now could come only from this one.
    RequestClose(kMainWindow);
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(WindowExists(kMainWindow));
}

TEST_F(ToolkitTest, EventsComeOutInTheOrderTheyWentIn) {
    PostEvent({EventKind::Command, 3});
    PostEvent({EventKind::Control, 501});
    // The events are of different kinds on purpose: the order has to hold across kinds, with no
    // queue of its own for commands or controls.
    EXPECT_EQ(WaitEvent().number, 3);
    const Event second = WaitEvent();
    EXPECT_EQ(second.kind, EventKind::Control);
    EXPECT_EQ(second.number, 501);
    PostEvent({EventKind::Command, 1});
    // The posted command is still waiting here, so the failing poll below shows that it was
    // discarded and not merely read.
    ClearEvents();
    Event none;
    EXPECT_FALSE(PollEvent(none));
}

// The toolkit reports a chosen item as a Command event with the item's number and leaves the check
// mark alone. Whoever handles the event has to set the mark.
TEST_F(ToolkitTest, MenuItemsCarryTheProgramsCheckMarks) {
    CreateMenu(kMainWindow);
    AddMenuTitle("&File");
    AddMenuItem(1, "&Open");
    AddMenuSeparator();
    AddMenuItem(3, "Quit");
    AddMenuTitle("Options");
    AddMenuItem(20, "Assembler");
    // Titles read back with their ampersand, as they were given to AddMenuTitle.
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"&File", "Options"}));
    EXPECT_EQ(MenuItemText(20), "Assembler");
    EXPECT_FALSE(MenuItemChecked(20));

    // The mark is set before the item is triggered, so a toolkit that toggles checkable items by
    // itself would clear it and fail the test.
    SetMenuItemChecked(20, true);
    TriggerMenuItem(20);
    const std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Command);
    EXPECT_EQ(events[0].number, 20);
    EXPECT_TRUE(MenuItemChecked(20)) << "choosing an item leaves its mark to the program";

    // A second CreateMenu on the same window replaces the first. Item 20 is added again to show
    // that its mark does not survive under the same number, while item 1 is left out to show that
    // it is gone.
    CreateMenu(kMainWindow);
    AddMenuTitle("File");
    AddMenuItem(20, "Assembler");
    EXPECT_FALSE(MenuItemChecked(20)) << "a rebuilt menu starts without marks";
    EXPECT_EQ(MenuItemText(1), "") << "items of the replaced menu are gone";
}

TEST_F(ToolkitTest, ToolbarClicksArriveAsCommandsUnlessTheWindowIsDisabled) {
    // The menu is needed for the end of the test, where item 1 is triggered as well as button 1.
    // Both carry the same command number, so a handler need not know which of them was used.
    CreateMenu(kMainWindow);
    AddMenuTitle("File");
    AddMenuItem(1, "Open");
    ASSERT_TRUE(CreateToolbar(kMainWindow));
    AddToolbarButton(1, StandardImage::FileOpen);
    AddToolbarButton(2, StandardImage::FileSave);
    AddToolbarSeparator();
    AddToolbarButton(3, StandardImage::Delete);
    EXPECT_GT(ToolbarHeight(), 0);

    ClickToolbarButton(3);
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Command);
    EXPECT_EQ(events[0].number, 3);

    // Disabling the window has to block both ways to a command. The two are tried before one
    // Drain, so an event from either fails the test.
    EnableWindow(kMainWindow, false);
    EXPECT_FALSE(IsWindowEnabled(kMainWindow));
    ClickToolbarButton(1);
    TriggerMenuItem(1);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ToolkitTest, MessageHookSeesSizeChanges) {
    std::vector<int> resized;
    // The hook is told of other messages too, with sizeChanged false, so it keeps just the windows
    // whose size changed.
    SetMessageHook([&](int window, bool sizeChanged) {
        if (sizeChanged) resized.push_back(window);
    });
    ResizeWindow(kMainWindow, 500, 350);
    // The size change may arrive from the event loop after ResizeWindow has returned, so the test
    // waits for the first report instead of reading the vector at once.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !resized.empty(); }));
    EXPECT_EQ(resized.front(), kMainWindow);
    // ResizeWindow sets the inner size: the 500 asked for is the width without the frame.
    EXPECT_EQ(WindowInnerWidth(kMainWindow), 500);
}

TEST_F(ToolkitTest, TitleOnlyWindowsHaveNoCloseBoxAndFixedSize) {
    ASSERT_TRUE(OpenWindow(kChooserWindow, 0, 0, 200, 40, "", kWindowTitleOnly | kWindowCentred,
                           kMainWindow));
    EXPECT_FALSE(IsWindowVisible(kChooserWindow)) << "opens hidden";
    SetWindowTitle(kChooserWindow, "Chooser");
    EXPECT_EQ(WindowTitle(kChooserWindow), "Chooser");
    const WindowTraits traits = WindowTraitsOf(kChooserWindow);
    EXPECT_FALSE(traits.closeBox);
    EXPECT_FALSE(traits.minimiseBox);
    EXPECT_FALSE(traits.maximiseBox);
    EXPECT_FALSE(traits.sizable);
    EXPECT_TRUE(traits.dialog);
    EXPECT_EQ(traits.owner, kMainWindow);
    // The main window is the counterpart: the same query must report its sizing frame and minimise
    // box, so the false values above are not just defaults.
    EXPECT_TRUE(WindowTraitsOf(kMainWindow).sizable);
    EXPECT_TRUE(WindowTraitsOf(kMainWindow).minimiseBox);

    // The owner's state does not pass to it.
    EnableWindow(kMainWindow, false);
    // The owner is disabled before the chooser is shown, the order in which a modal window would
    // be used. A chooser that inherited the state could not be operated.
    ShowWindow(kChooserWindow);
    EXPECT_TRUE(IsWindowVisible(kChooserWindow));
    EXPECT_TRUE(IsWindowEnabled(kChooserWindow));
    HideWindow(kChooserWindow);
    EXPECT_FALSE(IsWindowVisible(kChooserWindow));
}

// A chooser's list takes the focus given before the window shows, and Enter presses the default
// button, or the push button that has the focus.
TEST_F(ToolkitTest, EnterPressesTheDefaultButtonOfAWindowShownWithItsFocus) {
    ASSERT_TRUE(OpenWindow(kChooserWindow, 0, 0, 240, 40, "", kWindowTitleOnly | kWindowCentred,
                           kMainWindow));
    ASSERT_TRUE(CreateComboBox(kChooserWindow, 30, 10, 10, 100, 200));
    AddComboEntry(30, "English");
    ASSERT_TRUE(CreatePushButton(kChooserWindow, 31, 120, 10, 50, 20, "OK"));
    ASSERT_TRUE(CreatePushButton(kChooserWindow, 32, 180, 10, 50, 20, "Other"));
    SetDefaultButton(kChooserWindow, 31);
    EXPECT_TRUE(IsDefaultButton(31));
    EXPECT_FALSE(IsDefaultButton(32));
    // The window is still hidden here, so the toolkit has to remember the focus and apply it on
    // showing. The wait below allows for a focus that arrives from the event loop.
    FocusControl(30);
    ShowWindow(kChooserWindow);
    ASSERT_TRUE(test::ProcessEventsUntil([] { return FocusedControl(kChooserWindow) == 30; }))
        << "the list has the focus once the window shows";
    // Creating, showing and focusing may have queued events. They are dropped so that the count
    // after the key holds the button's event alone.
    ClearEvents();
    PressWindowKey(kChooserWindow, ViewKey::Enter);
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Control);
    EXPECT_EQ(events[0].number, 31);
    // Button 31 is still the default. Enter must now report 32, since a focused push button goes
    // before the default one.
    FocusControl(32);
    ASSERT_TRUE(test::ProcessEventsUntil([] { return FocusedControl(kChooserWindow) == 32; }));
    PressWindowKey(kChooserWindow, ViewKey::Enter);
    events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, 32) << "the push button with the focus";
}

// The toolbar's tool tips, and a tab in a file name of a menu item shown within its column.
TEST_F(ToolkitTest, ToolbarTipsAndFileNamesInMenus) {
    ASSERT_TRUE(CreateToolbar(kMainWindow));
    AddToolbarButton(1, StandardImage::FileOpen);
    // The ampersand marks a menu's access key and has no meaning in a tip, so "&Open..." reads
    // back as "Open...".
    SetToolbarButtonTip(1, "&Open...");
    EXPECT_EQ(ToolbarButtonTip(1), "Open...");
    CreateMenu(kMainWindow);
    AddMenuTitle("File");
    AddMenuItem(40, "");
    // The prefix "&1 " keeps its ampersand as the access key, while the file name is made harmless
    // for a menu: the tab becomes an arrow, the line feed a space and the ampersand is doubled. So
    // "a, tab, b, line feed, c & d.zt" shows as "a→b c && d.zt".
    SetMenuItemFileText(40, "&1 ", FileSystemName(u"a\tb\nc & d.zt"));
    const std::u16string shown = MenuItemShownText(40);
    EXPECT_EQ(shown.find(u'\t'), std::u16string::npos) << "no tab starts the shortcut's column";
    EXPECT_NE(shown.find(u"a\u2192b c && d.zt"), std::u16string::npos);
}

// The status bar lies along the bottom of the window at its full width; the first part takes the
// room the others leave, also after the window changed size.
TEST_F(ToolkitTest, StatusBarKeepsToTheBottomWithItsParts) {
    ASSERT_TRUE(CreateStatusBar(kMainWindow, 60));
    const int height = StatusBarHeight(60);
    EXPECT_GT(height, 0);
    // Text is set before the bar is divided, when it has just its first part. The check below
    // shows that dividing it later keeps that text.
    SetStatusBarText(60, 0, "ready");
    // The 100 of the first part is no fixed width, as the loop below shows; 80 and 60 are kept as
    // given.
    SetStatusBarParts(60, {100, 80, 60});
    SetStatusBarText(60, 1, "Ln 1, Col 1");
    SetStatusBarText(60, 2, "UTF-8");
    // Index 3 lies past the three parts. The call must be ignored, and reading that part gives an
    // empty text.
    SetStatusBarText(60, 3, "beyond the parts");
    EXPECT_EQ(StatusBarText(60, 0), "ready") << "a part that stays keeps its text";
    EXPECT_EQ(StatusBarText(60, 1), "Ln 1, Col 1");
    EXPECT_EQ(StatusBarText(60, 2), "UTF-8");
    EXPECT_EQ(StatusBarText(60, 3), "");
    for (const int width : {400, 640}) {
        SCOPED_TRACE(width);
        ResizeWindow(kMainWindow, width, 300);
        // The bar is laid out again after the resize, perhaps from the event loop, so the test
        // waits until it has the new width and its lower edge is at 300.
        ASSERT_TRUE(test::ProcessEventsUntil([&] {
            const ControlBox bar = ControlGeometry(60);
            return bar.width == width && bar.y + bar.height == 300;
        }));
        const std::vector<int> widths = StatusBarPartWidths(60);
        ASSERT_EQ(widths.size(), 3u);
        EXPECT_EQ(widths[1], 80);
        EXPECT_EQ(widths[2], 60);
        // The fixed parts take 80 + 60 = 140. At a width of 400 the first part may have 230 to 260
        // pixels, at 640 it may have 470 to 500; the 30 leave room for what a toolkit draws
        // between or beside the parts.
        EXPECT_GE(widths[0], width - 140 - 30) << "the first part takes the rest";
        EXPECT_LE(widths[0], width - 140);
    }
}

// A window larger than the screen, or placed beyond it, opens within its available area, its
// frame included.
TEST_F(ToolkitTest, WindowsOpenWithinTheScreen) {
    // Read before the windows below are opened, while the main window still stands at its small
    // size.
    const ScreenBox area = ScreenAreaOf(kMainWindow);
    ASSERT_GT(area.width, 0);
    // This starts 50 pixels before the right edge and is 400 wider and 300 higher than the area,
    // so moving it is not enough: it has to be made smaller too.
    ASSERT_TRUE(OpenWindow(kMainWindow, area.x + area.width - 50, area.y + 20, area.width + 400,
                           area.height + 300, "Large", kWindowNormal, 0));
    ASSERT_TRUE(OpenWindow(kChooserWindow, 0, 0, area.width * 2, 40, "",
                           kWindowTitleOnly | kWindowCentred, kMainWindow));
    ShowWindow(kChooserWindow);
    // A window manager frames the windows a moment after they show.
    test::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(800));
    for (const int window : {kMainWindow, kChooserWindow}) {
        SCOPED_TRACE(window);
        // The position is polled rather than read once, because a window may be moved or resized
        // again after its frame is known.
        EXPECT_TRUE(test::ProcessEventsUntil([&] {
            const ScreenBox frame = WindowFrame(window);
            return frame.x >= area.x && frame.y >= area.y &&
                   frame.x + frame.width <= area.x + area.width &&
                   frame.y + frame.height <= area.y + area.height;
        }));
    }
}

TEST_F(ToolkitTest, TitleShowsAFileNameAsTheFileSystemNamesIt) {
    // The file system's name (UTF-8 on Linux, the active code page on Windows), after text in
    // the Windows-1252 table.
    SetWindowTitle(kMainWindow, "Caf\xE9 - ",
                   FileSystemName(u"Gr\u00fc\u00dfe \u00fcber \u00f6.zt"));
    // The expected text is split into pieces because a hex escape takes all hex digits that
    // follow: "\xDF" directly before "e", or "\xFC" before "be", would be read as one longer
    // number.
    EXPECT_EQ(WindowTitle(kMainWindow),
              "Caf\xE9 - Gr\xFC\xDF"
              "e \xFC"
              "ber \xF6.zt");
    // "[*]" in a name is part of it, not the mark of a changed document.
    SetWindowTitle(kMainWindow, "T - ", "a[*].zt");
    EXPECT_EQ(WindowTitle(kMainWindow), "T - a[*].zt");
}

TEST_F(ToolkitTest, TheToolkitsOwnButtonsAndDialogsFollowTheLocale) {
    struct Case {
        const char* locale;
        bool found;
        std::vector<std::string> questionButtons;
        std::string fontDialogCancel;
    };
    const Case cases[] = {
        {"de", true, {"Ja", "Nein"}, "Abbrechen"},
        {"", false, {"Yes", "No"}, "Cancel"},
        {"xx", false, {"Yes", "No"}, "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The result tells whether texts for the locale were found. An empty or unknown locale
        // gives false and the English texts, also after "de" was in use.
        EXPECT_EQ(SetToolkitLocale(c.locale), c.found);
        std::vector<std::string> question;
        std::vector<std::string> fontDialog;
        // An answer has to be registered before the call that opens the dialog, since that call
        // returns only after the dialog has closed. The button texts are copied first, while the
        // dialog is still open.
        AnswerNextModal([&](const DialogShown& dialog) {
            question = dialog.buttonTexts;
            test::PressButton(DialogButton::No)(dialog);
        });
        AskYesNo("Question", "Text");
        AnswerNextModal([&](const DialogShown& dialog) {
            fontDialog = dialog.buttonTexts;
            CancelDialog()(dialog);
        });
        std::string name;
        int tenths = 0;
        ChooseFont("DejaVu Sans", 10, name, tenths);
        EXPECT_EQ(question, c.questionButtons);
        // Not all font dialogs take their texts from the toolkit's locale, so the label is checked
        // just where they do. It is searched for because the dialog may have other buttons in an
        // order of its own.
        if (DialogsFollowToolkitLocale()) {
            EXPECT_NE(std::find(fontDialog.begin(), fontDialog.end(), c.fontDialogCancel),
                      fontDialog.end())
                << testing::PrintToString(fontDialog);
        }
    }
    // Puts the empty locale back, so that nothing after the loop depends on its last case.
    SetToolkitLocale("");
}

TEST_F(ToolkitTest, PushButtonsReportActivation) {
    ASSERT_TRUE(CreatePushButton(kMainWindow, 10, 5, 5, 70, 20, "OK"));
    EXPECT_TRUE(ControlExists(10));
    EXPECT_FALSE(ControlExists(11));
    SetControlText(10, "Fine");
    EXPECT_EQ(ControlText(10), "Fine");
    ClickButton(10);
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Control);
    EXPECT_EQ(events[0].number, 10);
    EnableWindow(kMainWindow, false);
    ClickButton(10);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ToolkitTest, ComboBoxSelectsByTextWithoutRegardToCase) {
    ASSERT_TRUE(CreateComboBox(kMainWindow, 500, 10, 10, 140, 200));
    for (const char* name : {"English", "German", "Deutsch"})
        AddComboEntry(500, name);
    EXPECT_EQ(ComboEntries(500), (std::vector<std::string>{"English", "German", "Deutsch"}));
    struct Step {
        const char* set;
        const char* shown;
    };
    // The steps run in order on one box, and each starts from the selection the last one left.
    // That is why "Klingon" is expected to show "German".
    const Step steps[] = {
        {nullptr, ""},                                  // nothing selected at first
        {"german", "German"},   {"Klingon", "German"},  // unknown: the selection stays
        {"DEUTSCH", "Deutsch"}, {"", ""},               // empty: no selection
    };
    for (const Step& step : steps) {
        if (step.set != nullptr) SetComboText(500, step.set);
        EXPECT_EQ(ComboText(500), step.shown) << (step.set ? step.set : "(start)");
    }
}

TEST_F(ToolkitTest, SwatchDrawingFillsThenFramesInOutlineMode) {
    ASSERT_TRUE(CreateImage(4, 40, 20));
    EXPECT_EQ(ImagePixel(4, 20, 10), 0u) << "a new image is black";
    ASSERT_TRUE(BeginDrawing(4));
    DrawBox(0, 0, 40, 20, 0x00336699);
    // After mode 4 a box draws its outline and leaves the inside alone. On the 40 by 20 image the
    // black frame covers x 0 and 39 and y 0 and 19, and the fill stays everywhere else.
    SetDrawingMode(4);
    DrawBox(0, 0, 40, 20, 0);
    // The right and lower edges of this box fall at 994, outside the image like the other two, so
    // it must leave no pixel changed.
    DrawBox(-5, -5, 1000, 1000, 0);  // partly outside: cut, not a fault
    EndDrawing();
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 20; ++y) {
            const bool edge = x == 0 || y == 0 || x == 39 || y == 19;
            ASSERT_EQ(ImagePixel(4, x, y), edge ? 0u : 0x00336699u) << x << "," << y;
        }
    }
    // Drawing on an image that was never created, and creating one without width, are refused by a
    // false result.
    EXPECT_FALSE(BeginDrawing(77));
    EXPECT_FALSE(CreateImage(5, 0, 20));

    ASSERT_TRUE(CreateImageLabel(kMainWindow, 204, 130, 110, 4));
    EXPECT_EQ(ImageLabelPixel(204, 5, 5), 0x00336699u);
    // Creating image 4 again replaces it with a new black one. The label must not follow, nor lose
    // its picture, until it is given the image anew.
    ASSERT_TRUE(CreateImage(4, 40, 20));
    EXPECT_EQ(ImageLabelPixel(204, 5, 5), 0x00336699u) << "the label keeps its image until set";
    SetImageLabelImage(204, 4);
    EXPECT_EQ(ImageLabelPixel(204, 5, 5), 0u);
}

TEST_F(ToolkitTest, DroppedFileReachesTheHandler) {
    const test::TempFolder temp("tintwell-drop");
    // The file is never written: the drop delivers a path, whether or not something is there. The
    // space in the name shows that the path is not split.
    const std::string file = (temp.path() / "some file.zt").string();
    std::string dropped;
    SetDropHandler(kMainWindow, [&](const std::string& path) { dropped = path; });
    DropFiles(kMainWindow, {file});
    // The handler runs once the drop has finished, from the event loop.
    EXPECT_TRUE(dropped.empty());
    // A handler run inside the drop itself would fail the check above; here the loop is run until
    // the path has arrived.
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return !dropped.empty(); }));
    EXPECT_EQ(dropped, file);
}

TEST_F(ToolkitTest, MessageBoxesShowTitleTextAndIcon) {
    SeenMessageBox info;
    SeenMessageBox error;
    // Answers wait in a queue and serve dialogs in the order they were registered: the first goes
    // to the "Info" box, the second to the "Error" box.
    AnswerNextModal(PressButton(DialogButton::Ok, &info));
    AnswerNextModal(PressButton(DialogButton::Ok, &error));
    // The tags must appear as typed, so a toolkit that detects rich text by itself has to be told
    // to show plain text.
    ShowMessageBox("Info", "first line\nsecond <b>line</b>", MessageIcon::None);
    ShowMessageBox("Error", "gone", MessageIcon::Error);
    EXPECT_TRUE(info.shown);
    EXPECT_EQ(info.title, "Info");
    EXPECT_EQ(info.text, "first line\nsecond <b>line</b>");
    EXPECT_EQ(info.icon, MessageIcon::None);
    EXPECT_EQ(info.buttons, std::vector<DialogButton>{DialogButton::Ok});
    EXPECT_EQ(error.icon, MessageIcon::Error);
}

TEST_F(ToolkitTest, YesNoQuestionReportsTheButton) {
    SeenMessageBox seen;
    AnswerNextModal(PressButton(DialogButton::Yes, &seen));
    EXPECT_TRUE(AskYesNo("Question", "Locate it?"));
    EXPECT_EQ(seen.icon, MessageIcon::Question);
    EXPECT_EQ(seen.buttons, (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No}));
    AnswerNextModal(PressButton(DialogButton::No));
    EXPECT_FALSE(AskYesNo("Question", "Locate it?"));
}

// A box shows at most a few thousand bytes and a few dozen lines of any text, title included,
// cut with an ellipsis (0x85 in Windows-1252), so that a huge text cannot stall its layout.
TEST_F(ToolkitTest, MessageBoxesShowABoundedText) {
    // The 200 lines come to 1690 bytes, well below the byte bound of 4096, so in that case the
    // line bound alone does the cutting.
    std::string manyLines, fortyLines;
    for (int i = 0; i < 200; ++i) {
        manyLines += "line " + std::to_string(i) + "\n";
        if (i < 40) fortyLines += "line " + std::to_string(i) + "\n";
    }
    std::string crLfLines;
    for (int i = 0; i < 100; ++i)
        crLfLines += "a\r\n";
    const std::string longLine(100000, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    // A cut by lines keeps 40 lines without the last line end and puts the ellipsis on a line of
    // its own. For CR LF that is 40 * 3 - 2 = 118 bytes, then a line feed and 0x85. A cut by bytes
    // adds the ellipsis directly after byte 4096. Texts exactly at either bound stay whole,
    // including the line feed that ends the fortieth line.
    const Case cases[] = {
        {"many lines", manyLines, fortyLines.substr(0, fortyLines.size() - 1) + "\n\x85"},
        {"many CR LF lines", crLfLines, crLfLines.substr(0, 40 * 3 - 2) + "\n\x85"},
        {"one long line", longLine, longLine.substr(0, 4096) + "\x85"},
        {"exactly forty lines", fortyLines, fortyLines},
        {"at the byte bound", longLine.substr(0, 4096), longLine.substr(0, 4096)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeenMessageBox info;
        SeenMessageBox question;
        // Message box and question get the same text, since both have to apply the bounds.
        AnswerNextModal(PressButton(DialogButton::Ok, &info));
        AnswerNextModal(PressButton(DialogButton::No, &question));
        ShowMessageBox("Info", c.text, MessageIcon::None);
        EXPECT_FALSE(AskYesNo("Question", c.text));
        EXPECT_EQ(info.text, c.shown);
        EXPECT_EQ(question.text, c.shown);
    }
    SeenMessageBox titled;
    AnswerNextModal(PressButton(DialogButton::Ok, &titled));
    ShowMessageBox(longLine, "text", MessageIcon::None);
    EXPECT_EQ(titled.title, longLine.substr(0, 4096) + "\x85");
}

TEST_F(ToolkitTest, FileDialogsTakeFilterStartAndAnswer) {
    const test::TempFolder temp("tintwell-dialogs");
    const std::filesystem::path& folder = temp.path();
    const std::string file = (folder / "one.zt").string();
    test::WriteBytes(file, "x");

    DialogShown seen;
    // The lambda keeps a copy of what the dialog showed and then passes it on to the stock answer,
    // so one opening checks both the presets and the result.
    AnswerNextModal([&](const DialogShown& dialog) {
        seen = dialog;
        AcceptFileDialog(file)(dialog);
    });
    // The filter string alternates descriptions and patterns, separated by "|", with ";" between
    // the patterns of one entry. The last argument presets the folder and the file.
    EXPECT_EQ(ChooseOpenFile("Open", "Zanthic|*.zt;*.zti|All|*.*", file), file);
    EXPECT_EQ(seen.kind, DialogKind::OpenFile);
    EXPECT_EQ(seen.title, "Open");
    ASSERT_EQ(seen.filters.size(), 2u);
    EXPECT_EQ(Offered(seen.filters[0]), "Zanthic|*.zt;*.zti");
    EXPECT_EQ(Offered(seen.filters[1]), "All|*.*");
    EXPECT_EQ(seen.folder, folder.string());
    EXPECT_EQ(seen.file, file);

    const std::string missing = (folder / "missing.zt").string();
    AnswerNextModal(AcceptFileDialog(missing));
    // A name that does not exist is returned like any other, so the caller has to handle a file
    // that cannot be opened.
    EXPECT_EQ(ChooseOpenFile("Open", "Zanthic|*.zt", ""), missing) << "reported by the caller";

    AnswerNextModal(CancelDialog());
    EXPECT_EQ(ChooseSaveFile("Save", "one.html", "HTML|*.html"), "");

    AnswerNextModal(test::AcceptFolderDialog(folder.string()));
    // The chosen folder comes back with a separator at its end, so a caller can append a file name
    // directly.
    EXPECT_EQ(ChooseFolder("Folder"),
              folder.string() + static_cast<char>(std::filesystem::path::preferred_separator));
}

TEST_F(ToolkitTest, ColourDialogGivesTheColourOrMinusOne) {
    AnswerNextModal(PickColour(0x00123456));
    EXPECT_EQ(ChooseColour(0x00FFFFFF), 0x00123456);
    DialogShown preset;
    AnswerNextModal([&](const DialogShown& dialog) {
        preset = dialog;
        CancelDialog()(dialog);
    });
    // Cancelling gives -1, which no colour can equal, as colours here use the lower 24 bits. The
    // start colour is not returned, so a caller must test for -1 before using the result.
    EXPECT_EQ(ChooseColour(0x00332211), -1);
    EXPECT_EQ(preset.kind, DialogKind::Colour);
    EXPECT_EQ(preset.colour, 0x00332211u);
}

// "Courier" is an alias on many systems: confirming the dialog as it opened must not turn the
// alias into a face name.
TEST_F(ToolkitTest, FontDialogConfirmedAsItOpenedGivesBackTheName) {
    DialogShown started;
    AnswerNextModal([&](const DialogShown& dialog) {
        started = dialog;
        // Answers with the very face and size the dialog opened with, which is what pressing OK
        // without a change does. The face may differ from "Courier", being the one the system uses
        // for it.
        AnswerFontDialog(dialog.fontFace, dialog.fontPoints);
    });
    std::string name;
    int tenths = 0;
    ASSERT_TRUE(ChooseFont("Courier", 10, name, tenths));
    EXPECT_FALSE(started.fontFace.empty());
    EXPECT_EQ(started.fontPoints, 10);
    EXPECT_EQ(name, "Courier");
    // Sizes go in as points and come out as tenths: 10 becomes 100.
    EXPECT_EQ(tenths, 100);
}

TEST_F(ToolkitTest, FontDialogGivesFaceAndSizeInTenths) {
    DialogShown preset;
    // A face other than the one "Courier" stands for, which would give back "Courier".
    AnswerNextModal(PickFont("DejaVu Serif", 14, &preset));
    std::string name;
    int tenths = 0;
    ASSERT_TRUE(ChooseFont("Courier", 12, name, tenths));
    EXPECT_EQ(preset.fontPoints, 12);
    // If "Courier" stood for this very face here, picking it would count as no change and give
    // back "Courier". The ASSERT stops the test before the checks below could mislead.
    ASSERT_NE(preset.fontFace, "DejaVu Serif");
    EXPECT_EQ(name, "DejaVu Serif");
    EXPECT_EQ(tenths, 140);
    AnswerNextModal(CancelDialog());
    EXPECT_FALSE(ChooseFont("Courier", 12, name, tenths));
}

TEST_F(ToolkitTest, NumberDialogGivesTheNumberWithinItsRange) {
    int value = 3;
    DialogShown seen;
    // Beyond the range: the dialog keeps it in.
    AnswerNextModal(test::EnterNumber(500, &seen));
    // The variable is both the start value and the result: 3 is shown first, then the 500 entered
    // is held to the maximum and 40 is stored.
    ASSERT_TRUE(AskNumber("Go", "Line:", 1, 40, value));
    EXPECT_EQ(seen.number, 3);
    EXPECT_EQ(seen.maximum, 40);
    EXPECT_EQ(seen.text, "Line:");
    EXPECT_EQ(value, 40);
    AnswerNextModal(CancelDialog());
    EXPECT_FALSE(AskNumber("Go", "Line:", 1, 40, value));
    // Cancelling leaves the variable as it was, so a caller may pass its current number without
    // keeping a copy.
    EXPECT_EQ(value, 40);
}

// Typed as a user types: every digit is taken, and a number beyond the range is its end, also
// beyond a million and beyond 32 bits.
TEST_F(ToolkitTest, NumberTypedBeyondTheRangeIsItsEnd) {
    struct Case {
        const char* typed;
        std::int64_t maximum;
        std::int64_t expected;
    };
    // 2999999999 lies above the signed 32-bit limit of 2147483647 but within its range, so it must
    // come back exactly. 99999999999 does not fit 32 bits at all and must end at the maximum
    // instead of wrapping round to a smaller number.
    const Case cases[] = {
        {"99999999", 4'900'000, 4'900'000},
        {"1234567", 4'900'000, 1'234'567},
        {"2999999999", 3'000'000'000, 2'999'999'999},
        {"99999999999", 3'000'000'000, 3'000'000'000},
    };
    for (const Case& c : cases) {
        std::int64_t value = 1;
        DialogShown seen;
        AnswerNextModal([&](const DialogShown& dialog) {
            seen = dialog;
            // Types the digits into the field instead of setting a value, so a field that stops
            // taking digits too early would show here.
            TypeInNumberDialog(c.typed);
        });
        ASSERT_TRUE(AskNumber("Go", "Line:", std::int64_t{1}, c.maximum, value)) << c.typed;
        EXPECT_EQ(value, c.expected) << c.typed;
        EXPECT_EQ(seen.maximum, c.maximum);
    }
}

// Waits for a FileChanged event of one watch; events of other kinds are dropped.
bool WaitForFileChange(int number, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    // Kept outside the predicate, which ProcessEventsUntil may call many times.
    bool seen = false;
    return test::ProcessEventsUntil(
        [&] {
            Event event;
            // Polling stops at the first match, so events behind it stay queued for the next wait.
            // A change reported twice would therefore show up in a later wait that expects none.
            while (!seen && PollEvent(event))
                seen = event.kind == EventKind::FileChanged && event.number == number;
            return seen;
        },
        deadline);
}

TEST_F(ToolkitTest, WatchedFileReportsWritesRemovalAndReturn) {
    test::TempFolder folder("tintwell-watch");
    const std::filesystem::path file = folder.path() / "watched.zt";
    test::WriteBytes(file, "one\n");
    ClearEvents();
    // The 7 is the caller's own number for the watch. It comes back in the event and is what
    // StopWatchingFile takes.
    WatchFile(7, file.string());
    test::WriteBytes(file, "two\n");
    EXPECT_TRUE(WaitForFileChange(7)) << "written";
    std::filesystem::remove(file);
    EXPECT_TRUE(WaitForFileChange(7)) << "removed";
    test::WriteBytes(folder.path() / "other.zt", "x");
    // A check that nothing comes has to wait out its whole deadline, hence 600 milliseconds in
    // place of the default five seconds.
    EXPECT_FALSE(WaitForFileChange(7, std::chrono::milliseconds(600)))
        << "another file of the folder is no change";
    // Written under another name and then renamed, as many programs save. The watch has to follow
    // the path and not the file that once stood there, which was removed above.
    test::WriteBytes(folder.path() / "new.tmp", "three\n");
    std::filesystem::rename(folder.path() / "new.tmp", file);
    EXPECT_TRUE(WaitForFileChange(7)) << "back, by a rename";
    test::WriteBytes(file, "four\n");
    EXPECT_TRUE(WaitForFileChange(7)) << "written again after its return";
    StopWatchingFile(7);
    test::WriteBytes(file, "five\n");
    EXPECT_FALSE(WaitForFileChange(7, std::chrono::milliseconds(600)));
}

// A program reads the file again on each report and then watches it anew, as the viewer does; a
// change made while it reads (a large file takes a while) is reported once more, also after the
// file was replaced by a rename, so that the last change is never missed.
TEST_F(ToolkitTest, ChangeWhileTheProgramReadsIsReportedAfterItWatchesAgain) {
    test::TempFolder folder("tintwell-watch-read");
    const std::filesystem::path file = folder.path() / "growing.zt";
    test::WriteBytes(file, "one\n");
    ClearEvents();
    WatchFile(9, file.string());
    test::AppendBytes(file, "two\n");
    ASSERT_TRUE(WaitForFileChange(9));
    // The program reads; meanwhile the file grows, and then the program watches it again.
    test::AppendBytes(file, "three\n");
    // Watching under the same number again must not take the file's present state as already
    // known: "three" was appended before this call and still has to be reported.
    WatchFile(9, file.string());
    EXPECT_TRUE(WaitForFileChange(9)) << "the change made while the program read";
    EXPECT_FALSE(WaitForFileChange(9, std::chrono::milliseconds(600))) << "and only once";

    test::WriteBytes(folder.path() / "new.tmp", "four\n");
    std::filesystem::rename(folder.path() / "new.tmp", file);
    ASSERT_TRUE(WaitForFileChange(9)) << "replaced";
    // The same sequence on a file that has just replaced the watched one, so what the watch
    // remembers must belong to the new file and not to the one it pushed out.
    test::AppendBytes(file, "five\n");
    WatchFile(9, file.string());
    EXPECT_TRUE(WaitForFileChange(9)) << "the new file's change made while the program read";
    StopWatchingFile(9);
}

// The watch holds nothing open: the user can still move or remove the file's folder.
TEST_F(ToolkitTest, WatchedFilesFolderCanBeRemoved) {
    // A plain path is used here because removing the folder is the test itself.
    const std::filesystem::path folder = test::MakeTempFolder("tintwell-watched-folder");
    test::WriteBytes(folder / "watched.zt", "one\n");
    WatchFile(8, (folder / "watched.zt").string());
    std::error_code error;
    // With the error code given, a failure is stored there instead of thrown. On Windows, a handle
    // to the folder opened without sharing deletion would make the removal fail.
    std::filesystem::remove_all(folder, error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Stopping has to work although both the file and its folder are gone.
    StopWatchingFile(8);
}

TEST_F(ToolkitTest, ModalAnswerGivesUpWhenNoDialogComes) {
    // With its short limit the answer expires while no dialog is open. The returned object tells
    // the two outcomes apart: timedOut when it gave up, done when it served a dialog.
    auto answer = AnswerNextModal(CancelDialog(), 50);
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return answer->timedOut; }));
    EXPECT_FALSE(answer->done);
    // The next answer still finds its dialog.
    SeenMessageBox seen;
    // The expired answer must have left the queue. Otherwise it would take this box in place of
    // the new answer, and seen would keep an empty title.
    AnswerNextModal(PressButton(DialogButton::Ok, &seen));
    ShowMessageBox("Later", "text", MessageIcon::None);
    EXPECT_EQ(seen.title, "Later");
}

}  // namespace
}  // namespace tintwell
