// GUI tests of the language chooser: kChooserWindow, its list of language files, and applying a
// language through its button in the running program.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/style_classes.h"
#include "settings/settings_store.h"
#include "shell/language_chooser.h"
#include "shell/shell.h"
#include "tests/shell/program_driver.h"
#include "tests/support/test_files.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// A language whose text i is prefix followed by i.
std::string LanguageText(const std::string& prefix) {
    // Keys run from 0 to 40 inclusive, so "de" gives "L0 = de0" to "L40 = de40". As each value
    // repeats its key's number, a text on the screen tells which key it was read from.
    std::string text;
    for (int i = 0; i <= 40; ++i) {
        text += "L" + std::to_string(i) + " = " + prefix + std::to_string(i) + "\r\n";
    }
    return text;
}

// Everything a language puts on the screen, in one comparable list.
std::vector<std::string> ScreenTexts() {
    // The order is a contract with ExpectedTexts, which compares place by place: the menu titles,
    // the seven items of kMenuItems, the three buttons, one label per style class, and last the
    // chooser's title. A text added here needs its counterpart at the same place there.
    std::vector<std::string> texts = MenuTitles();
    for (int item : test::kMenuItems)
        texts.push_back(MenuItemText(item));
    for (int control : {kEditorOkButton, kEditorFontButton, kChooserOkButton})
        texts.push_back(ControlText(control));
    for (int i = 0; i < kStyleClassCount; ++i)
        texts.push_back(ControlText(ClassNameLabelOf(i)));
    texts.push_back(WindowTitle(kChooserWindow));
    return texts;
}

// The viewer's menus are titled in English by a language file that lacks their keys.
std::vector<std::string> ExpectedTexts(const std::string& p) {
    // Only the first and last titles come from keys, 9 and 13. For "de" the four titles are "de9",
    // "&Edit", "&View" and "de13".
    std::vector<std::string> texts{p + "9", "&Edit", "&View", p + "13"};
    // Keys 10 to 12 belong to opening, saving as HTML and quitting, the first three entries of
    // kMenuItems.
    for (int key : {10, 11, 12})
        texts.push_back(p + std::to_string(key));
    // The dots are not in the language file's value, so the program adds them to the own scheme's
    // item.
    texts.push_back(p + "14...");
    // The remaining items are out of step with their keys: the IDE scheme has 15, the assembler
    // option 16 and the chooser 39.
    for (int key : {15, 16, 39})
        texts.push_back(p + std::to_string(key));
    // Both OK buttons share key 17, with the font button's 18 between them, as ScreenTexts reads
    // the editor's two buttons before the chooser's one.
    texts.insert(texts.end(), {p + "17", p + "18", p + "17"});
    // The label of class i takes key 19 + i and gains a colon, so class 0 reads "de19:" in the
    // "de" language.
    for (int i = 0; i < kStyleClassCount; ++i)
        texts.push_back(p + std::to_string(19 + i) + ":");
    texts.push_back(p + "40");
    return texts;
}

// Gives each test two made-up languages and settings that name no language, so that the program
// starts in German. The base class has already created the Language folder when this constructor
// writes into it.
class LanguageChooserTest : public test::ProgramTest {
  protected:
    LanguageChooserTest() : ProgramTest("tintwell_chooser") {
        WriteBytes(work_ / "Language" / "German.txt", LanguageText("de"));
        WriteBytes(work_ / "Language" / "English.txt", LanguageText("en"));
        // The own scheme in force, so that start-up asks nothing.
        WriteBytes(work_ / "Tintwell.prefs", "[Style]\r\nMyStyle = 1\r\n");
    }

    // Runs the program and plays one step per turn of its command loop once start-up is over,
    // then asks the main window to close.
    static void RunProgram(std::deque<std::function<void()>> steps) {
        // The options chosen below post the close request in the turn of the last step, so no step
        // list here ends with a quit of its own. They also make steps wait while a dialog is open:
        // one that nobody answers stalls the run until its deadline fails the test.
        test::Script script;
        for (std::function<void()>& step : steps)
            script.Then(std::move(step));
        EXPECT_EQ(test::RunProgram(std::move(script), test::RunOptions::AfterStartUp()), 0);
    }
};

// The expected list is built from the same directory iteration the test can see, not sorted,
// because the chooser promises the order of the listing only. Three files count as languages; the
// two decoys differ in their ending.
TEST_F(LanguageChooserTest, ListsTheLanguageFilesOnceInListingOrder) {
    WriteBytes(work_ / "Language" / "Zulu.txt", LanguageText("zu"));
    WriteBytes(work_ / "Language" / "Notes.md", "not a language");
    WriteBytes(work_ / "Language" / "Old.txt.bak", LanguageText("old"));
    std::vector<std::string> listed;
    for (const auto& entry : fs::directory_iterator(work_ / "Language")) {
        const std::string file = entry.path().filename().string();
        // The length check leaves out a file called just ".txt", which would give an empty name.
        // "Zulu.txt" has 8 characters and is listed as its first 4, "Zulu".
        if (file.size() > 4 && file.ends_with(".txt"))
            listed.push_back(file.substr(0, file.size() - 4));
    }
    // Guards the comparisons below: with a wrong expected list they could agree for the wrong
    // reason.
    ASSERT_EQ(listed.size(), 3u);

    std::vector<std::string> atStart;
    std::string selected;
    std::vector<std::string> afterApply;
    struct Window {
        // Starts as the opposite of what is expected, so a step that never ran cannot pass for a
        // hidden window.
        bool visible = true;
        int width = 0;
        int height = 0;
        ControlBox list;
        ControlBox button;
    } window;
    RunProgram({
        [&] {
            atStart = ComboEntries(kLanguageList);
            selected = ComboText(kLanguageList);
            window.visible = IsWindowVisible(kChooserWindow);
            window.width = WindowInnerWidth(kChooserWindow);
            window.height = WindowInnerHeight(kChooserWindow);
            window.list = ControlGeometry(kLanguageList);
            window.button = ControlGeometry(kChooserOkButton);
            // A file added while the program runs waits for the next start.
            WriteBytes(work_ / "Language" / "Added.txt", LanguageText("ad"));
            // Opening the chooser and pressing OK in the next turn applies German again. The list
            // must come through that without picking up Added.txt.
            PostEvent({EventKind::Command, kChooserCommand});
        },
        [] { ClickButton(kChooserOkButton); },
        [&] { afterApply = ComboEntries(kLanguageList); },
    });

    EXPECT_EQ(atStart, listed);
    EXPECT_EQ(selected, "German");
    EXPECT_EQ(afterApply, listed);
    EXPECT_FALSE(window.visible);
    // The numbers fit together: a margin of 10, the list's 140, a gap of 10, the button's 30 and a
    // margin of 10 make 200. In height, 10 + 20 + 10 make 40. The list's own height is not
    // checked.
    EXPECT_EQ(window.width, 200);
    EXPECT_EQ(window.height, 40);
    EXPECT_EQ(window.list.x, 10);
    EXPECT_EQ(window.list.y, 10);
    EXPECT_EQ(window.list.width, 140);
    EXPECT_EQ(window.button, (ControlBox{160, 10, 30, 20}));
}

// Applies first the language already in use and then another one, since both rebuild the menu and
// either could lose the check marks. What a step triggers is looked at in the following step,
// after the command loop has had its turn.
TEST_F(LanguageChooserTest, ButtonAppliesTheChosenLanguageEverywhereAndKeepsTheOptions) {
    std::vector<std::string> german;
    bool mainDisabledWhileOpen = false;
    bool chooserShown = false;
    std::vector<bool> marksAfterSameLanguage;
    std::vector<std::string> english;
    std::vector<bool> marksAfterEnglish;
    bool chooserHidden = false;
    bool mainEnabled = false;
    std::string selected;
    // The options whose check marks a new menu must keep.
    const int options[] = {kAsmCommand,       kLineNumbersCommand,       kWordWrapCommand,
                           kFollowEndCommand, kEncodingAutomaticCommand, kEncodingUtf8Command};
    const auto marks = [&options] {
        std::vector<bool> checked;
        for (int item : options)
            checked.push_back(MenuItemChecked(item));
        return checked;
    };
    // In the order of options. The fifth is the automatic encoding, which no step touches:
    // choosing UTF-8 takes its mark away, and that too must survive the new menu.
    const std::vector<bool> chosen = {true, true, true, true, false, true};
    RunProgram({
        [&] {
            german = ScreenTexts();
            for (int item : {kAsmCommand, kLineNumbersCommand, kWordWrapCommand, kFollowEndCommand,
                             kEncodingUtf8Command})
                TriggerMenuItem(item);
        },
        [&] { TriggerMenuItem(kChooserCommand); },
        [&] {
            // The main window is disabled for as long as the chooser is open, and the last step
            // checks that it is enabled again.
            mainDisabledWhileOpen = !IsWindowEnabled(kMainWindow);
            chooserShown = IsWindowVisible(kChooserWindow);
            ClickButton(kChooserOkButton);  // the language in use, once more
        },
        [&] {
            marksAfterSameLanguage = marks();
            TriggerMenuItem(kChooserCommand);
        },
        [&] {
            SetComboText(kLanguageList, "english");  // matched without regard to case
            ClickButton(kChooserOkButton);
        },
        [&] {
            english = ScreenTexts();
            marksAfterEnglish = marks();
            chooserHidden = !IsWindowVisible(kChooserWindow);
            mainEnabled = IsWindowEnabled(kMainWindow);
            selected = ComboText(kLanguageList);
        },
    });

    EXPECT_EQ(german, ExpectedTexts("de"));
    EXPECT_TRUE(mainDisabledWhileOpen);
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(marksAfterSameLanguage, chosen) << "a new menu keeps the options";
    EXPECT_EQ(english, ExpectedTexts("en"));
    EXPECT_EQ(marksAfterEnglish, chosen);
    EXPECT_TRUE(chooserHidden);
    EXPECT_TRUE(mainEnabled);
    // The step typed "english", yet the list reads back the entry's own spelling, which is also
    // the one saved.
    EXPECT_EQ(selected, "English");
    const std::string saved = ReadBytes("Tintwell.prefs");
    EXPECT_NE(saved.find("Language = English\r\n"), std::string::npos);
    // The group's header and both options are searched as one string, so they must follow each
    // other directly and in this order.
    EXPECT_NE(saved.find("[View]\r\nLineNumbers = 1\r\nWordWrap = 1\r\n"), std::string::npos)
        << saved;
}

// The list has the keyboard when the chooser opens, and Enter presses OK; a close request (the
// window manager's close box, Alt+F4) leaves as if nothing had been chosen, while the main
// window's still ends the program.
TEST_F(LanguageChooserTest, KeyboardAndCloseRequestsWorkTheChooserAsADialog) {
    // These start as values that would fail the checks below, so each has to be set by a step that
    // ran.
    int focusedAtOpen = 0;
    bool defaultButton = false;
    std::string languageAfterEnter;
    std::vector<std::string> afterClose;
    bool hiddenAfterClose = false;
    bool mainEnabledAfterClose = false;
    bool runningAfterClose = false;
    RunProgram({
        [] { TriggerMenuItem(kChooserCommand); },
        [&] {
            focusedAtOpen = FocusedControl(kChooserWindow);
            defaultButton = IsDefaultButton(kChooserOkButton);
            SetComboText(kLanguageList, "English");
            // The key goes to the window and not to the button, so it is the default button that
            // has to turn Enter into OK.
            PressWindowKey(kChooserWindow, ViewKey::Enter);
        },
        [&] {
            // Read before the chooser opens again, which ties the change of language to Enter
            // alone.
            languageAfterEnter = Settings().languageName;
            TriggerMenuItem(kChooserCommand);
        },
        [&] {
            SetComboText(kLanguageList, "German");
            // German is picked but not confirmed, so a chooser that applied its choice on closing
            // would show German texts afterwards.
            PostEvent({EventKind::Close, kChooserWindow});
        },
        [&] {
            afterClose = ScreenTexts();
            hiddenAfterClose = !IsWindowVisible(kChooserWindow);
            mainEnabledAfterClose = IsWindowEnabled(kMainWindow);
            // Has to be read during the run: the close request after this last step sets the flag,
            // as the final check expects.
            runningAfterClose = !Shell().quitRequested;
        },
    });

    EXPECT_EQ(focusedAtOpen, kLanguageList);
    EXPECT_TRUE(defaultButton);
    EXPECT_EQ(languageAfterEnter, "English") << "Enter pressed OK";
    EXPECT_TRUE(hiddenAfterClose);
    EXPECT_TRUE(mainEnabledAfterClose);
    EXPECT_TRUE(runningAfterClose) << "closing the chooser does not end the program";
    EXPECT_EQ(afterClose, ExpectedTexts("en")) << "nothing was chosen";
    EXPECT_EQ(Settings().languageName, "English");
    EXPECT_TRUE(Shell().quitRequested) << "the main window's close request ended it";
}

// The list still offers English because it was filled at start-up, so the loss of the file is only
// met when OK is pressed. The chooser must then close and free the main window with German still
// in force.
TEST_F(LanguageChooserTest, LanguageDeletedAfterStartUpChangesNothing) {
    std::vector<std::string> before;
    std::vector<std::string> after;
    bool chooserHidden = false;
    bool mainEnabled = false;
    RunProgram({
        [&] {
            before = ScreenTexts();
            TriggerMenuItem(kChooserCommand);
        },
        [&] {
            fs::remove(work_ / "Language" / "English.txt");
            SetComboText(kLanguageList, "English");
            ClickButton(kChooserOkButton);
        },
        [&] {
            after = ScreenTexts();
            chooserHidden = !IsWindowVisible(kChooserWindow);
            mainEnabled = IsWindowEnabled(kMainWindow);
        },
    });

    EXPECT_EQ(before, ExpectedTexts("de"));
    // A message box would not go unnoticed here either: the last step would wait behind it until
    // the run's deadline.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(chooserHidden);
    EXPECT_TRUE(mainEnabled);
    EXPECT_EQ(Settings().languageName, "German");
    // The settings written at the end name the language still in use, not the one that could not
    // be loaded.
    EXPECT_NE(ReadBytes("Tintwell.prefs").find("Language = German\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tintwell
