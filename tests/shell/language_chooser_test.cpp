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
    std::string text;
    for (int i = 0; i <= 40; ++i) {
        text += "L" + std::to_string(i) + " = " + prefix + std::to_string(i) + "\r\n";
    }
    return text;
}

// Everything a language puts on the screen, in one comparable list.
std::vector<std::string> ScreenTexts() {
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
    std::vector<std::string> texts{p + "9", "&Edit", "&View", p + "13"};
    for (int key : {10, 11, 12})
        texts.push_back(p + std::to_string(key));
    texts.push_back(p + "14...");
    for (int key : {15, 16, 39})
        texts.push_back(p + std::to_string(key));
    texts.insert(texts.end(), {p + "17", p + "18", p + "17"});
    for (int i = 0; i < kStyleClassCount; ++i)
        texts.push_back(p + std::to_string(19 + i) + ":");
    texts.push_back(p + "40");
    return texts;
}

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
        test::Script script;
        for (std::function<void()>& step : steps)
            script.Then(std::move(step));
        EXPECT_EQ(test::RunProgram(std::move(script), test::RunOptions::AfterStartUp()), 0);
    }
};

TEST_F(LanguageChooserTest, ListsTheLanguageFilesOnceInListingOrder) {
    WriteBytes(work_ / "Language" / "Zulu.txt", LanguageText("zu"));
    WriteBytes(work_ / "Language" / "Notes.md", "not a language");
    WriteBytes(work_ / "Language" / "Old.txt.bak", LanguageText("old"));
    std::vector<std::string> listed;
    for (const auto& entry : fs::directory_iterator(work_ / "Language")) {
        const std::string file = entry.path().filename().string();
        if (file.size() > 4 && file.ends_with(".txt"))
            listed.push_back(file.substr(0, file.size() - 4));
    }
    ASSERT_EQ(listed.size(), 3u);

    std::vector<std::string> atStart;
    std::string selected;
    std::vector<std::string> afterApply;
    struct Window {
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
            PostEvent({EventKind::Command, kChooserCommand});
        },
        [] { ClickButton(kChooserOkButton); },
        [&] { afterApply = ComboEntries(kLanguageList); },
    });

    EXPECT_EQ(atStart, listed);
    EXPECT_EQ(selected, "German");
    EXPECT_EQ(afterApply, listed);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(window.width, 200);
    EXPECT_EQ(window.height, 40);
    EXPECT_EQ(window.list.x, 10);
    EXPECT_EQ(window.list.y, 10);
    EXPECT_EQ(window.list.width, 140);
    EXPECT_EQ(window.button, (ControlBox{160, 10, 30, 20}));
}

TEST_F(LanguageChooserTest, ButtonAppliesTheChosenLanguageEverywhere) {
    std::vector<std::string> german;
    bool mainDisabledWhileOpen = false;
    bool chooserShown = false;
    bool asmAfterSameLanguage = true;
    std::vector<std::string> english;
    bool asmAfterEnglish = true;
    bool chooserHidden = false;
    bool mainEnabled = false;
    std::string selected;
    RunProgram({
        [&] {
            german = ScreenTexts();
            SetMenuItemChecked(kAsmCommand, true);
            TriggerMenuItem(kChooserCommand);
        },
        [&] {
            mainDisabledWhileOpen = !IsWindowEnabled(kMainWindow);
            chooserShown = IsWindowVisible(kChooserWindow);
            ClickButton(kChooserOkButton);  // the language in use, once more
        },
        [&] {
            asmAfterSameLanguage = MenuItemChecked(kAsmCommand);
            SetMenuItemChecked(kAsmCommand, true);
            TriggerMenuItem(kChooserCommand);
        },
        [&] {
            SetComboText(kLanguageList, "english");  // matched without regard to case
            ClickButton(kChooserOkButton);
        },
        [&] {
            english = ScreenTexts();
            asmAfterEnglish = MenuItemChecked(kAsmCommand);
            chooserHidden = !IsWindowVisible(kChooserWindow);
            mainEnabled = IsWindowEnabled(kMainWindow);
            selected = ComboText(kLanguageList);
        },
    });

    EXPECT_EQ(german, ExpectedTexts("de"));
    EXPECT_TRUE(mainDisabledWhileOpen);
    EXPECT_TRUE(chooserShown);
    EXPECT_FALSE(asmAfterSameLanguage) << "applying a language rebuilds the menu";
    EXPECT_EQ(english, ExpectedTexts("en"));
    EXPECT_FALSE(asmAfterEnglish);
    EXPECT_TRUE(chooserHidden);
    EXPECT_TRUE(mainEnabled);
    EXPECT_EQ(selected, "English");
    EXPECT_NE(ReadBytes("Tintwell.prefs").find("Language = English\r\n"), std::string::npos);
}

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
    EXPECT_EQ(after, before);
    EXPECT_TRUE(chooserHidden);
    EXPECT_TRUE(mainEnabled);
    EXPECT_EQ(Settings().languageName, "German");
    EXPECT_NE(ReadBytes("Tintwell.prefs").find("Language = German\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tintwell
