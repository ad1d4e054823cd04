// GUI tests of the desktop program: start-up, the command loop and quitting, driven through the
// real windows, menus and dialogs (Qt's offscreen platform, or Win32 under Wine).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/language.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/shell.h"
#include "tests/shell/program_driver.h"
#include "tests/support/modal_answer.h"
#include "tests/support/test_files.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::Script;
using test::WriteBytes;

// Holds the shipped language files, so expected texts are taken through L() from the language in
// force instead of being spelled out. Each test writes its settings files first, then plays a
// script and checks what the steps noted.
class ShellTest : public test::ProgramTest {
  protected:
    ShellTest() : ProgramTest("tintwell_shell") { CopyShippedLanguages(); }

    // The own settings with the own scheme in force, so that start-up asks no question.
    static void WriteOwnSettings(const std::string& editorLines = "") {
        // The given lines land in the [Editor] group because its header comes last. Each has to
        // bring its own line end, as in "BackgroundColor = 4660\r\n".
        WriteBytes("Tintwell.prefs", "[Style]\r\nMyStyle = 1\r\n[Editor]\r\n" + editorLines);
    }
    // An IDE settings file where the default path "..\Zanthic.prefs" finds it.
    void WriteIdeSettings() const {
        // The program runs in work_, whose parent is root_, so this is the place that
        // "..\Zanthic.prefs" leads to. Tests that want the program to ask for the file just do not
        // call this.
        WriteBytes(root_ / "Zanthic.prefs",
                   "[Editor]\r\nBackgroundColor = 255\r\nBasicKeywordColor = 65280\r\n"
                   "EditorFontName = Ide Mono\r\nEditorFontSize = 12\r\n");
    }
    // Reads the settings file as the finished run left it. A missing key gives -1, which no caller
    // expects, so it cannot be taken for a saved 0 or 1.
    static std::int32_t SavedNumber(const std::string& group, const std::string& key) {
        OpenPrefs("Tintwell.prefs");
        SelectGroup(group);
        const std::int32_t value = ReadNumber(key, -1);
        // Drops the file opened here, so that it does not stay the current one for whatever reads
        // settings next.
        CurrentPrefs().reset();
        return value;
    }

    // Runs the program with the arguments after the program name, played by script.
    static int Run(const std::vector<std::string>& arguments, Script& script) {
        // The default options let steps begin at once, so they can answer start-up's own dialogs,
        // and make an unexpected dialog fail the test. No close request is added, so every script
        // has to bring about the end itself.
        test::RunOptions options;
        options.arguments = arguments;
        // The script is moved from although it came by reference: it must not be run twice, and
        // tests that loop build a new one in each pass.
        return test::RunProgram(std::move(script), options);
    }
};

std::uint32_t ClassColour(StyleClass styleClass) {
    // Looks the colour up in the settings in force, so the tests state which class a character
    // belongs to and not a fixed colour. They call it after the run, when Settings() still holds
    // the scheme the view was painted with.
    return Settings().scheme.colours[static_cast<std::size_t>(styleClass)];
}

// Without a language there is no translated text to show, so the title and message are fixed
// English strings. The program shows them before any main window exists and then ends by itself
// with exit code 0, which is why the script has no quit step.
TEST_F(ShellTest, MissingLanguageFileShowsTheFixedErrorAndWritesNothing) {
    fs::remove_all(work_ / "Language");
    test::SeenMessageBox box;
    bool windowOpen = true;
    Script script;
    // The window has to be looked for while the box is open, so the handler does that first and
    // only then presses OK.
    script.Answer([&](const DialogShown& dialog) {
        windowOpen = WindowExists(kMainWindow);
        test::PressButton(DialogButton::Ok, &box)(dialog);
    });

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, "Not LanguageFile");
    EXPECT_EQ(box.buttons, std::vector<DialogButton>{DialogButton::Ok});
    EXPECT_FALSE(windowOpen);
    // This early way out skips the writing of settings that a normal quit does.
    EXPECT_FALSE(fs::exists("Tintwell.prefs"));
}

TEST_F(ShellTest, StartsWithoutFileOnAnEmptyViewInTheSchemeColours) {
    // 1193046 is 0x123456, three different bytes, so a mix-up of their order would not go unseen.
    WriteOwnSettings("BackgroundColor = 1193046\r\nEditorFontName = Courier\r\n");
    std::string title;
    // An empty view is the expected result, so the variable starts with another text to prove that
    // it was read.
    std::string text = "unset";
    std::uint32_t background = 0;
    std::string font;
    Script script;
    script
        .Then([&] {
            title = WindowTitle(kMainWindow);
            text = ViewText(kViewControl);
            background = ViewBackground(kViewControl);
            font = ViewFontName(kViewControl);
        })
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_EQ(title, "Tintwell");
    EXPECT_EQ(text, "");
    EXPECT_EQ(background, 1193046u);
    EXPECT_EQ(font, "Courier");
}

// The menu's texts are walked by the language chooser's tests; here, its check marks.
TEST_F(ShellTest, StartsWithTheCheckMarkOnTheSchemeInForce) {
    // Runs the program once per scheme, since the two marks must exclude each other both ways.
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own scheme" : "IDE scheme");
        WriteBytes("Tintwell.prefs", std::string("[Style]\r\nMyStyle = ") + (own ? "1" : "0"));
        // Written in both passes. With the IDE's scheme in force, start-up would otherwise ask
        // where the file is, and no step here answers that.
        WriteIdeSettings();
        // Both flags start as the reverse of what this pass expects; with own true they are false
        // and true.
        bool ownChecked = !own;
        bool ideChecked = own;
        bool asmChecked = true;
        Script script;
        script
            .Then([&] {
                ownChecked = MenuItemChecked(kOwnSchemeCommand);
                ideChecked = MenuItemChecked(kIdeSchemeCommand);
                asmChecked = MenuItemChecked(kAsmCommand);
            })
            .Quit();

        EXPECT_EQ(Run({}, script), 0);
        EXPECT_EQ(ownChecked, own);
        EXPECT_EQ(ideChecked, !own);
        EXPECT_FALSE(asmChecked);
    }
}

TEST_F(ShellTest, StartsWithAFileArgumentAndShowsItColoured) {
    WriteOwnSettings();
    // One short source with a keyword, braces inside a comment, a backslash inside a string and a
    // comment that switches the assembler option on.
    WriteBytes("start.zt", "If x = 1 ; {note}\r\n  Debug \"a\\b\"\r\nEndIf\r\n; EnableAsm\r\n");
    test::SeenMessageBox box;
    std::string titleDuringBox;
    std::string text;
    std::vector<ViewCharFormat> formats;
    bool asmChecked = false;
    Script script;
    // The first step is an answer, because loading a file given as an argument ends with an
    // information box that holds up the rest of start-up.
    script
        .Answer([&](const DialogShown& dialog) {
            titleDuringBox = WindowTitle(kMainWindow);
            test::PressButton(DialogButton::Ok, &box)(dialog);
        })
        .Then([&] {
            text = ViewText(kViewControl);
            formats = ViewFormats(kViewControl);
            asmChecked = MenuItemChecked(kAsmCommand);
        })
        .Quit();

    EXPECT_EQ(Run({"start.zt"}, script), 0);
    // The title already names the file while the box is still open.
    EXPECT_EQ(titleDuringBox, "Tintwell - start.zt");
    EXPECT_EQ(box.title, L(Text::InformationTitle));
    EXPECT_EQ(box.text, L(Text::FileLoaded));
    EXPECT_EQ(box.icon, MessageIcon::None);
    EXPECT_TRUE(asmChecked);
    // Line ends arrive in the view as a single "\n", while the braces and the backslash come
    // through unchanged.
    EXPECT_EQ(text, "If x = 1 ; {note}\n  Debug \"a\\b\"\nEndIf\n; EnableAsm\n");
    // There is one format for each character of the text, so a position found in text can be used
    // in formats. The checks below rely on it, hence the assertion.
    ASSERT_EQ(formats.size(), text.size());
    // The keyword bold in its colour, the comment (braces included) and the string in theirs.
    EXPECT_TRUE(formats[0].bold);
    EXPECT_EQ(formats[0].colour, ClassColour(StyleClass::BasicKeyword));
    // Position 2 is the blank after "If", where the keyword's bold face must have ended.
    EXPECT_FALSE(formats[2].bold);
    EXPECT_EQ(formats[2].colour, ClassColour(StyleClass::NormalText));
    // The brace lies behind the semicolon, so it belongs to the comment.
    EXPECT_EQ(formats[text.find('{')].colour, ClassColour(StyleClass::Comment));
    EXPECT_EQ(formats[text.find('\"')].colour, ClassColour(StyleClass::String));
    EXPECT_EQ(Documents().currentFile, "start.zt");
}

// File names come from the file system, which writes them in its own encoding (UTF-8 on Linux,
// the active code page on Windows); the source text and the program's own texts stay in the
// Windows-1252 table.
TEST_F(ShellTest, AFileNameOutsideAsciiShowsInTheTitleAsTheFileSystemNamesIt) {
    WriteOwnSettings();
    // The argument is passed in the file system's encoding while the file itself is created from
    // the UTF-16 name, so both refer to the same file on either platform.
    const std::string name = FileSystemName(u"Gr\u00fc\u00dfe \u00fcber \u00f6.zt");
    WriteBytes(fs::path(std::u16string(u"Gr\u00fc\u00dfe \u00fcber \u00f6.zt")), "x = 1\r\n");
    std::string title;
    Script script;
    script.AnswerBox(nullptr).Then([&] { title = WindowTitle(kMainWindow); }).Quit();

    EXPECT_EQ(Run({name}, script), 0);
    // The title is expected in Windows-1252, one byte for each accented letter. The literal is
    // split after \xDF and \xFC because the "e" and "b" that follow are hex digits and would be
    // read as part of the escape; the dot after \xF6 is not.
    EXPECT_EQ(title,
              "Tintwell - Gr\xFC\xDF"
              "e \xFC"
              "ber \xF6.zt");
}

// The toolkit's own buttons and dialogs speak the language in force from the first question on,
// and follow the language chooser.
TEST_F(ShellTest, StandardButtonsFollowTheLanguageAndItsSwitch) {
    // The IDE's scheme is asked for but its file is absent, so start-up has to put a question with
    // standard buttons before any window can be used.
    WriteBytes("Tintwell.prefs", "[Style]\r\nMyStyle = 0\r\n[Editor]\r\nLanguage = English\r\n");
    std::vector<std::string> atStart;
    std::vector<std::string> afterSwitch;
    // Makes an answer that notes the buttons' texts and then declines. Declining leaves the IDE's
    // file unfound, so the menu item later in the script has to ask the same question again, this
    // time in German.
    auto buttonsThenNo = [](std::vector<std::string>* into) {
        return [into](const DialogShown& dialog) {
            *into = dialog.buttonTexts;
            test::PressButton(DialogButton::No)(dialog);
        };
    };
    Script script;
    script
        .Answer(buttonsThenNo(&atStart))  // no IDE settings file: locate it?
        .Then([] { TriggerMenuItem(kChooserCommand); })
        .Then([] {
            SetComboText(kLanguageList, "German");
            ClickButton(kChooserOkButton);
        })
        .Then([] { TriggerMenuItem(kIdeSchemeCommand); })
        .Answer(buttonsThenNo(&afterSwitch))
        .AnswerBox(nullptr)  // the scheme in force
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_EQ(atStart, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(afterSwitch, (std::vector<std::string>{"Ja", "Nein"}));
    // The fixture does not put the toolkit's locale back, so this test does it after its switch to
    // German.
    SetToolkitLocale("");
}

// A failed load at start-up differs from a failed open later: the title stays plain, but the
// current file is still the name that was given. The test after next but one checks the other
// case, where the earlier document stays.
TEST_F(ShellTest, AMissingFileArgumentReportsTheErrorAndKeepsTheName) {
    WriteOwnSettings();
    test::SeenMessageBox box;
    std::string title;
    Script script;
    script.AnswerBox(&box).Then([&] { title = WindowTitle(kMainWindow); }).Quit();

    EXPECT_EQ(Run({"missing.zt"}, script), 0);
    EXPECT_EQ(box.title, L(Text::ErrorTitle));
    EXPECT_EQ(box.text, L(Text::FileNotOpened));
    EXPECT_EQ(box.icon, MessageIcon::Error);
    EXPECT_EQ(title, "Tintwell");
    EXPECT_EQ(Documents().currentFile, "missing.zt");
}

TEST_F(ShellTest, OpenLoadsTheChosenFileAndAFailedOpenKeepsEverything) {
    WriteOwnSettings();
    // The first file switches the assembler option on and the second says nothing about it. The
    // mark must therefore be gone after the second load, which shows that the option does not
    // carry over from file to file.
    WriteBytes("first.zt", "x = 1\n; enableasm\n");
    WriteBytes("second.zt", "Procedure Go()\nEndProcedure\n");
    const std::string second = (work_ / "second.zt").string();
    const std::string missing = (work_ / "gone.zt").string();
    std::string dialogTitle;
    test::SeenMessageBox loaded;
    test::SeenMessageBox failed;
    struct Observed {
        std::string title, file, text;
        bool asm_ = false;
    } afterOpen, afterFailure;
    auto observe = [](Observed& into) {
        // The values follow the order of Observed's fields: title, file, text and assembler mark.
        into = {WindowTitle(kMainWindow), Documents().currentFile, ViewText(kViewControl),
                MenuItemChecked(kAsmCommand)};
    };
    Script script;
    // This first box belongs to the file given as an argument. Every later load brings a box of
    // its own, which the script must answer in its place.
    script.AnswerBox(nullptr)
        .Then([] { TriggerMenuItem(kOpenCommand); })
        .AnswerFileDialog(second, &dialogTitle)
        .AnswerBox(&loaded)
        .Then([&] {
            observe(afterOpen);
            TriggerMenuItem(kOpenCommand);
        })
        .AnswerFileDialog(missing)
        .AnswerBox(&failed)
        .Then([&] { observe(afterFailure); })
        // A cancelled dialog changes nothing and shows no box.
        .Then([] { TriggerMenuItem(kOpenCommand); })
        .AnswerFileDialog("")
        .Quit();

    EXPECT_EQ(Run({"first.zt"}, script), 0);
    EXPECT_EQ(dialogTitle, L(Text::OpenDialogTitle));
    EXPECT_EQ(loaded.text, L(Text::FileLoaded));
    EXPECT_EQ(afterOpen.title, "Tintwell - second.zt");
    // The current file is the full path the dialog returned, while the title shows just the file's
    // name.
    EXPECT_EQ(afterOpen.file, second);
    EXPECT_EQ(afterOpen.text, "Procedure Go()\nEndProcedure\n");
    EXPECT_FALSE(afterOpen.asm_);

    EXPECT_EQ(failed.title, L(Text::ErrorTitle));
    EXPECT_EQ(failed.text, L(Text::FileNotOpened));
    EXPECT_EQ(failed.icon, MessageIcon::Error);
    // The failed open must leave no trace, neither in the title nor in the name or text of the
    // document.
    EXPECT_EQ(afterFailure.title, afterOpen.title);
    EXPECT_EQ(afterFailure.file, afterOpen.file);
    EXPECT_EQ(afterFailure.text, afterOpen.text);
    // Read after the cancelled third dialog, so it covers that case as well.
    EXPECT_EQ(Documents().currentFile, second);
}

TEST_F(ShellTest, AssemblerItemTwiceRendersEachTimeAndReturns) {
    WriteOwnSettings();
    // "and" at the head of a line is a mnemonic while the option is on, else a keyword.
    WriteBytes("asm.zt", "and eax, 1\n");
    std::vector<bool> checks;
    std::vector<ViewCharFormat> firstChar;
    // Notes the mark and the first character together. It runs as a step of its own after each
    // trigger, when the command has been handled and the text rendered again.
    auto observe = [&] {
        checks.push_back(MenuItemChecked(kAsmCommand));
        firstChar.push_back(ViewFormats(kViewControl).at(0));
    };
    Script script;
    script.AnswerBox(nullptr)
        .Then(observe)
        .Then([] { TriggerMenuItem(kAsmCommand); })
        .Then(observe)
        .Then([] { TriggerMenuItem(kAsmCommand); })
        .Then(observe)
        .Quit();

    EXPECT_EQ(Run({"asm.zt"}, script), 0);
    EXPECT_EQ(checks, (std::vector<bool>{false, true, false}));
    // Three observations are needed before they are indexed: before, ticked and unticked.
    ASSERT_EQ(firstChar.size(), 3u);
    EXPECT_TRUE(firstChar[0].bold);
    EXPECT_EQ(firstChar[0].colour, ClassColour(StyleClass::BasicKeyword));
    EXPECT_FALSE(firstChar[1].bold);
    EXPECT_EQ(firstChar[1].colour, ClassColour(StyleClass::ASMKeyword));
    EXPECT_TRUE(firstChar[2].bold);
    // The second trigger must bring back the very colour of the start, not merely some colour
    // other than the mnemonics'.
    EXPECT_EQ(firstChar[2].colour, firstChar[0].colour);
}

// Unticking the option shows what a fresh load would show: the mnemonics lose their colour at
// once, not only after F5.
TEST_F(ShellTest, AssemblerItemUntickedShowsWhatAFreshLoadShows) {
    WriteOwnSettings();
    // The last line ticks the option on loading. With two blanks in front, position 2 is the "M"
    // of MOV, the character the colour checks look at.
    WriteBytes("mov.zt", "  MOV eax, 1\n  ADD eax, eax\n; enableasm\n");
    std::vector<ViewCharFormat> ticked;
    std::vector<ViewCharFormat> unticked;
    std::vector<ViewCharFormat> reloaded;
    Script script;
    script.AnswerBox(nullptr)
        .Then([&] {
            ticked = ViewFormats(kViewControl);
            TriggerMenuItem(kAsmCommand);
        })
        .Then([&] {
            unticked = ViewFormats(kViewControl);
            // Read anew with the option as it is now (the file's own did not change).
            TriggerMenuItem(kReloadCommand);
        })
        .Then([&] { reloaded = ViewFormats(kViewControl); })
        .Quit();

    EXPECT_EQ(Run({"mov.zt"}, script), 0);
    ASSERT_FALSE(ticked.empty());
    EXPECT_EQ(ticked[2].colour, ClassColour(StyleClass::ASMKeyword));
    // Equal lengths are required first, as the loop uses one index for both lists.
    ASSERT_EQ(unticked.size(), reloaded.size());
    for (std::size_t i = 0; i < unticked.size(); ++i) {
        EXPECT_EQ(unticked[i].colour, reloaded[i].colour) << "character " << i;
        EXPECT_EQ(unticked[i].bold, reloaded[i].bold) << "character " << i;
    }
    // The comparison above would also hold if both views still showed the assembler's colour, so
    // this rules that out.
    EXPECT_NE(unticked[2].colour, ClassColour(StyleClass::ASMKeyword));
}

TEST_F(ShellTest, IdeSchemeItemLoadsTheIdeFileAndSaysSo) {
    // The run starts on the own scheme with the IDE's file at its default place, so the item finds
    // it and asks nothing. A question would be an unexpected dialog and fail the test.
    WriteOwnSettings();
    WriteIdeSettings();
    test::SeenMessageBox first;
    test::SeenMessageBox second;
    bool ownChecked = true;
    bool ideChecked = false;
    std::uint32_t background = 0;
    Script script;
    script.Then([] { TriggerMenuItem(kIdeSchemeCommand); })
        .AnswerBox(&first)
        .Then([&] {
            ownChecked = MenuItemChecked(kOwnSchemeCommand);
            ideChecked = MenuItemChecked(kIdeSchemeCommand);
            background = ViewBackground(kViewControl);
            // Asked again while the IDE's scheme is in force: loaded again, said again.
            TriggerMenuItem(kIdeSchemeCommand);
        })
        .AnswerBox(&second)
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_EQ(first.title, L(Text::InformationTitle));
    // The message is put together from two language texts with a blank between them.
    EXPECT_EQ(first.text, L(Text::IdeScheme) + " " + L(Text::SchemeInUse));
    EXPECT_EQ(first.icon, MessageIcon::None);
    EXPECT_EQ(second.text, first.text);
    EXPECT_FALSE(ownChecked);
    EXPECT_TRUE(ideChecked);
    // 255 is the background in the IDE's file, so the view was repainted and not only the check
    // mark moved.
    EXPECT_EQ(background, 255u);
    EXPECT_EQ(Settings().useOwnStyle, 0);
    // The IDE's scheme is what the own file receives at exit.
    EXPECT_EQ(SavedNumber("Style", "MyStyle"), 0);
    EXPECT_EQ(SavedNumber("Editor", "BackgroundColor"), 255);
}

TEST_F(ShellTest, IdeSchemeItemWithoutIdeFileFallsBackToTheOwnScheme) {
    // A background of its own lets the test see that the own scheme's colours are still, or again,
    // in the view.
    WriteOwnSettings("BackgroundColor = 4660\r\n");
    test::SeenMessageBox question;
    test::SeenMessageBox result;
    bool ownChecked = false;
    bool ideChecked = true;
    std::uint32_t background = 0;
    Script script;
    // Declining the question does not end the matter silently: a second box names the scheme that
    // is in force after the fallback.
    script.Then([] { TriggerMenuItem(kIdeSchemeCommand); })
        .AnswerBox(&question, DialogButton::No)
        .AnswerBox(&result)
        .Then([&] {
            ownChecked = MenuItemChecked(kOwnSchemeCommand);
            ideChecked = MenuItemChecked(kIdeSchemeCommand);
            background = ViewBackground(kViewControl);
        })
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_EQ(question.text, L(Text::LocateIdeQuestion));
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(result.title, L(Text::InformationTitle));
    EXPECT_EQ(result.text, L(Text::OwnScheme) + " " + L(Text::SchemeInUse));
    EXPECT_TRUE(ownChecked);
    EXPECT_FALSE(ideChecked);
    EXPECT_EQ(background, 4660u);
    // The setting must agree with the check marks, since the fallback would otherwise be saved as
    // the IDE's scheme.
    EXPECT_EQ(Settings().useOwnStyle, 1);
}

TEST_F(ShellTest, IdeSchemeItemFindsTheIdeFileInTheFolderTheUserChooses) {
    WriteOwnSettings("BackgroundColor = 4660\r\n");
    fs::create_directories(work_ / "ide");
    // The file lies in a subfolder, where the default path cannot find it. The two backgrounds,
    // 4660 and 255, tell which scheme was used in the end.
    WriteBytes(work_ / "ide" / "Zanthic.prefs", "[Editor]\r\nBackgroundColor = 255\r\n");
    test::SeenMessageBox question;
    std::string folderTitle;
    std::uint32_t background = 0;
    Script script;
    // The order of dialogs is fixed: the question, the folder dialog after Yes, then the box that
    // names the scheme. The user picks the folder only, and the program looks for the file inside
    // it.
    script.Then([] { TriggerMenuItem(kIdeSchemeCommand); })
        .AnswerBox(&question, DialogButton::Yes)
        .Answer(test::AcceptFolderDialog((work_ / "ide").string(), &folderTitle))
        .AnswerBox(nullptr)
        .Then([&] { background = ViewBackground(kViewControl); })
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_EQ(question.title, L(Text::InformationTitle));
    EXPECT_EQ(question.text, L(Text::LocateIdeQuestion));
    EXPECT_EQ(folderTitle, L(Text::IdeFolderTitle));
    EXPECT_EQ(background, 255u);
    EXPECT_EQ(Settings().useOwnStyle, 0);
}

TEST_F(ShellTest, ToolbarButtonsDoWhatTheirItemsDo) {
    WriteOwnSettings();
    WriteBytes("one.zt", "x = 1\n");
    std::string openTitle;
    test::SeenMessageBox box;
    Script script;
    // There is no quit step at the end because the toolbar's quit button has to end the program
    // itself. If it did nothing, the run would stall and fail.
    script.AnswerBox(nullptr)
        .Then([] { ClickToolbarButton(kOpenCommand); })
        .AnswerFileDialog((work_ / "one.zt").string(), &openTitle)
        .AnswerBox(&box)
        .Then([] { ClickToolbarButton(kQuitCommand); });

    EXPECT_EQ(Run({"one.zt"}, script), 0);
    EXPECT_EQ(openTitle, L(Text::OpenDialogTitle));
    EXPECT_EQ(box.text, L(Text::FileLoaded));
    EXPECT_TRUE(Shell().quitRequested);
    EXPECT_TRUE(fs::exists("Tintwell.prefs"));
}

// The buttons' tips are their items' texts in the language in force, without "&" and dots.
TEST_F(ShellTest, ToolbarButtonsShowTheirItemsAsTips) {
    WriteBytes("Tintwell.prefs", "[Style]\r\nMyStyle = 1\r\n");  // German, by default
    std::vector<std::string> german;
    std::vector<std::string> english;
    // Asks for the tips anew at each call, so the same helper serves before and after the change
    // of language.
    const auto tips = [] {
        return std::vector<std::string>{ToolbarButtonTip(kOpenCommand),
                                        ToolbarButtonTip(kSaveHtmlCommand),
                                        ToolbarButtonTip(kQuitCommand)};
    };
    Script script;
    script.Then([&] { german = tips(); })
        .Then([] { TriggerMenuItem(kChooserCommand); })
        .Then([] {
            SetComboText(kLanguageList, "English");
            ClickButton(kChooserOkButton);
        })
        .Then([&] { english = tips(); })
        .Quit();
    EXPECT_EQ(Run({}, script), 0);
    // The first tip is split after \xD6, the Windows-1252 byte of its first letter, because the
    // "f" that follows is a hex digit and would be taken into the escape.
    EXPECT_EQ(german, (std::vector<std::string>{"\xD6"
                                                "ffnen",
                                                "Als HTML speichern", "Beenden"}));
    EXPECT_EQ(english, (std::vector<std::string>{"Open", "Save as HTML", "Quit"}));
}

TEST_F(ShellTest, SaveButtonShowsTheSaveDialogLikeItsItem) {
    WriteOwnSettings();
    WriteBytes("one.zt", "x = 1\n");
    std::string fromItem;
    std::string fromButton;
    // Makes an answer that notes the title and cancels, so no HTML file is written. A cancelled
    // dialog must not be followed by a box either, as no step would expect it.
    auto cancel = [](std::string* title) {
        return [title](const DialogShown& dialog) {
            *title = dialog.title;
            CancelActiveDialog();
        };
    };
    Script script;
    script.AnswerBox(nullptr)
        .Then([] { TriggerMenuItem(kSaveHtmlCommand); })
        .Answer(cancel(&fromItem))
        .Then([] { ClickToolbarButton(kSaveHtmlCommand); })
        .Answer(cancel(&fromButton))
        .Quit();

    EXPECT_EQ(Run({"one.zt"}, script), 0);
    EXPECT_EQ(fromItem, L(Text::SaveHtmlDialogTitle));
    EXPECT_EQ(fromButton, fromItem);
}

// Quitting by each way out writes the settings with the window's maximised state.
TEST_F(ShellTest, QuitWritesTheSettingsWithTheMaximisedFlag) {
    // One way out of the program: the flag as the settings file gives it, the step that quits, and
    // the flag expected in the file afterwards.
    struct Case {
        const char* name;
        const char* maximised;
        std::function<void()> quit;
        std::int32_t expected;
    };
    // The 7 shows that the flag is not copied through: it counts as maximised and is saved as 1.
    const std::vector<Case> cases{
        {"item 3, maximised", "7", [] { TriggerMenuItem(kQuitCommand); }, 1},
        {"close box, normal", "0",
         [] {
             PostEvent({EventKind::Close, kMainWindow});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file saved by the previous pass must not lend its values to this one.
        fs::remove("Tintwell.prefs");
        WriteOwnSettings(std::string("IsWindowMaximized = ") + c.maximised + "\r\n");
        // Starts as the reverse of the expected state, so an expected 1 begins with false.
        bool maximised = !c.expected;
        Script script;
        // The case's own quit is the last step, so nothing else can end the run in its place.
        script.Then([&] { maximised = IsWindowMaximised(kMainWindow); }).Then(c.quit);

        EXPECT_EQ(Run({}, script), 0);
        EXPECT_EQ(maximised, c.expected == 1);
        EXPECT_EQ(SavedNumber("Editor", "IsWindowMaximized"), c.expected);
        EXPECT_EQ(SavedNumber("Style", "MyStyle"), 1);
        // The configured geometry is kept, not the live one.
        EXPECT_EQ(SavedNumber("Editor", "Width"), 700);
        // SavedNumber reads numbers only, so the language is read here by the same steps: open,
        // select the group, read, and let go of the file before the next pass replaces it.
        OpenPrefs("Tintwell.prefs");
        SelectGroup("Editor");
        EXPECT_EQ(ReadText("Language", ""), "German");
        CurrentPrefs().reset();
    }
}

TEST_F(ShellTest, TheViewFillsTheAreaBetweenToolbarAndStatusBarAfterEveryResize) {
    WriteOwnSettings("Width = 640\r\nHeight = 480\r\n");
    std::vector<ControlBox> seen;
    int toolbar = 0;
    int menuBar = 0;
    int statusBar = 0;
    std::vector<std::pair<int, int>> inner;
    // The view's box and the window's inner size are noted in the same turn, so that each pair
    // describes one moment.
    auto observe = [&] {
        seen.push_back(ControlGeometry(kViewControl));
        inner.emplace_back(WindowInnerWidth(kMainWindow), WindowInnerHeight(kMainWindow));
    };
    Script script;
    script
        .Then([&] {
            toolbar = ToolbarHeight();
            menuBar = StandardMenuBarHeight();
            statusBar = StatusBarHeight(kStatusBar);
            observe();
            // The resize comes after the first observation, and its effect is seen in the next
            // step, once the layout has followed.
            ResizeWindow(kMainWindow, 500, 300);
        })
        .Then(observe)
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    ASSERT_EQ(seen.size(), 2u);
    // Bars of no height would make the sums below hold for a view that ignored them. The menu
    // bar's height is not checked, so it may be 0.
    EXPECT_GT(toolbar, 0);
    EXPECT_GT(statusBar, 0);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].x, 0);
        EXPECT_EQ(seen[i].y, toolbar);
        EXPECT_EQ(seen[i].width, inner[i].first);
        // What the bars leave over is the view's height. With an inner height of 300 and bars of
        // 30, 20 and 22, for instance, that is 228. The menu bar takes part in this sum but not in
        // the view's y, which counts from below it.
        EXPECT_EQ(seen[i].height, inner[i].second - toolbar - menuBar - statusBar);
    }
    // Shows that the second pair really comes from the resized window.
    EXPECT_EQ(inner[1].first, 500);
}

TEST_F(ShellTest, WithoutTheEditorWindowItemTenLeavesTheMainWindowEnabled) {
    // The IDE's scheme in force, so that the switch to the own one is announced.
    WriteBytes("Tintwell.prefs", "[Style]\r\nMyStyle = 0\r\n");
    WriteIdeSettings();
    test::SeenMessageBox box;
    bool enabled = false;
    bool ownChecked = false;
    Script script;
    script
        .Then([] {
            // Cleared in the same step, before the item is triggered, so the command finds no
            // editor to open. It must still switch and announce the scheme, but a main window
            // disabled for an editor that never opens would have nothing to enable it again.
            Shell().editorWindowBuilt = false;
            TriggerMenuItem(kOwnSchemeCommand);
        })
        .AnswerBox(&box)
        .Then([&] {
            enabled = IsWindowEnabled(kMainWindow);
            ownChecked = MenuItemChecked(kOwnSchemeCommand);
        })
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(ownChecked);
    EXPECT_EQ(box.text, L(Text::OwnScheme) + " " + L(Text::SchemeInUse));
    EXPECT_EQ(Settings().useOwnStyle, 1);
}

TEST_F(ShellTest, WithoutTheChooserWindowItemTwentyOneLeavesTheMainWindowEnabled) {
    WriteOwnSettings();
    bool enabled = false;
    Script script;
    script
        .Then([] {
            // The same case for the chooser. Here the item has nothing else to do, so no box may
            // appear and the main window must stay usable.
            Shell().chooserWindowBuilt = false;
            TriggerMenuItem(kChooserCommand);
        })
        .Then([&] { enabled = IsWindowEnabled(kMainWindow); })
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_TRUE(enabled);
}

TEST_F(ShellTest, AFileDroppedOnTheWindowOpensLikeOpen) {
    WriteOwnSettings();
    WriteBytes("dropped.zt", "x = 2\n");
    test::SeenMessageBox loaded;
    test::SeenMessageBox failed;
    std::string title;
    // Makes a step that drops one file. The path is captured by value because the step is played
    // long after this call has returned.
    auto drop = [](const fs::path& path) {
        return [path] { DropFiles(kMainWindow, {path.string()}); };
    };
    Script script;
    // A good file and then one that does not exist, so the second drop has a loaded document to
    // leave alone.
    script.Then(drop(work_ / "dropped.zt"))
        .AnswerBox(&loaded)
        .Then(drop(work_ / "vanished.zt"))
        .AnswerBox(&failed)
        .Then([&] { title = WindowTitle(kMainWindow); })
        .Quit();

    EXPECT_EQ(Run({}, script), 0);
    EXPECT_EQ(loaded.text, L(Text::FileLoaded));
    EXPECT_EQ(failed.text, L(Text::FileNotOpened));
    // Read after the failed drop, so the title still names the first file, as it does after a
    // failed open.
    EXPECT_EQ(title, "Tintwell - dropped.zt");
    EXPECT_EQ(Documents().currentFile, (work_ / "dropped.zt").string());
}

}  // namespace
}  // namespace tintwell
