// GUI tests of the viewer's features in the running program: copy with colours, find and go to
// line, zoom, reload and following the file on disk, recent files, print and PDF, and the menu
// that offers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/html_export.h"
#include "settings/language.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/file_commands.h"
#include "shell/commands/view_commands.h"
#include "shell/shell.h"
#include "tests/shell/program_driver.h"
#include "tests/support/modal_answer.h"
#include "tests/support/test_files.h"
#include "toolkit/text/rtf_reader.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::AcceptFileDialog;
using test::AnswerNextModal;
using test::PressButton;
using test::ReadBytes;
using test::Script;
using test::SeenMessageBox;
using test::WriteBytes;

// The page's part inside its body: on Windows the clipboard's HTML Format holds the body tag
// outside its fragment, where its background is context for the program that pastes.
std::string InsideBody(const std::string& html) {
    // Text without a body tag comes back unchanged, so the same call fits both sides of a
    // comparison whether or not either holds the tag.
    if (html.compare(0, 5, "<body") != 0) return html;
    // The first '>' ends the body tag, attributes included. Line breaks right after it are dropped
    // too, so that a difference in them alone does not fail a comparison.
    std::size_t from = html.find('>') + 1;
    while (from < html.size() && (html[from] == '\r' || html[from] == '\n'))
        ++from;
    return html.substr(from);
}

// Builds a file of numbered lines with CR LF ends: NumberedLines(2, "x =") gives "x = 1\r\nx =
// 2\r\n". As the last line ends with a break as well, the view counts one empty line after it.
std::string NumberedLines(int count, const std::string& word) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += word + " " + std::to_string(i) + "\r\n";
    return text;
}

// Each test writes its settings and source files first, collects values in the steps of a script
// while the program runs, and mostly compares them after Run has returned. Locals that the steps
// capture by reference must therefore be declared before Run is called and live until it ends.
class ViewerTest : public test::ProgramTest {
  protected:
    // Start-up needs the language files in place. The demo is copied into the test's own folder,
    // so that tests can open it by its bare name and the source tree stays untouched.
    ViewerTest() : ProgramTest("tintwell_viewer") {
        CopyShippedLanguages();
        fs::copy_file(fs::path(TINTWELL_SOURCE_DIR) / "examples" / "demo.zt", work_ / "demo.zt");
    }

    // The own scheme in force, so that start-up asks nothing; the rest of the file as given.
    static void WriteSettings(const std::string& more = "") {
        // What is passed in more lands right after the [Editor] section. A bare key such as
        // "EditorFontSize = 11" therefore belongs to that section, while text that starts with
        // "[Recent]" opens a section of its own.
        WriteBytes("Tintwell.prefs",
                   "[Style]\r\nMyStyle = 1\r\n[Editor]\r\nLanguage = English\r\n" + more);
    }

    // Runs the program on arguments; the steps once start-up is over (its information box
    // answered), the main window closed after the last one. Dialogs go to AnswerNextModal.
    static void Run(const std::vector<std::string>& arguments, Script script) {
        // Run returns void because ASSERT_TRUE leaves the function with a plain return. A failed
        // assertion here ends only Run, and the calling test carries on with its own checks.
        test::RunOptions options = test::RunOptions::AfterStartUp();
        options.arguments = arguments;
        // The answer needs the application that the run would make.
        static int argc = 1;
        // A writable array, since argv takes char* and a string literal cannot be one. Static
        // storage keeps the arguments valid after Run has returned and lets a test call Run more
        // than once.
        static char name[] = "tintwell";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(InitToolkit(argc, argv));
        // Only a file named on the command line brings up the information box. The answer is set
        // up before the program runs because the box appears during start-up, ahead of the first
        // step.
        if (!arguments.empty()) AnswerNextModal(PressButton(DialogButton::Ok));
        EXPECT_EQ(test::RunProgram(std::move(script), options), 0);
    }
};

// Takes the three clipboard formats of one copy and holds each against its own reference: the
// plain text against the view's text, the HTML against the page the exporter builds, the RTF
// against the view's formats character by character.
TEST_F(ViewerTest, CopyOfTheWholeDemoReadsBackAsTheViewShowsIt) {
    WriteSettings();
    std::string viewText;
    std::vector<ViewCharFormat> viewFormats;
    std::string plain;
    std::string html;
    std::string rtf;
    std::string fragment;
    Script script;
    script.Then([] { TriggerMenuItem(kSelectAllCommand); })
        .Then([] { TriggerMenuItem(kCopyCommand); })
        .Then([&] {
            viewText = ViewText(kViewControl);
            viewFormats = ViewFormats(kViewControl);
            plain = ClipboardData(ClipboardFormat::Text);
            html = ClipboardData(ClipboardFormat::Html);
            rtf = ClipboardData(ClipboardFormat::Rtf);
            // Built during the run, from the very document and scheme that the copy was made from.
            fragment = BuildHtmlFragment(*Documents().document, Settings().scheme);
        });
    Run({"demo.zt"}, std::move(script));

    // An empty view and an empty clipboard would agree in every comparison below, so the text must
    // first be known to be there.
    ASSERT_GT(viewText.size(), 1000u);
    EXPECT_EQ(plain, viewText);
    EXPECT_EQ(InsideBody(html), InsideBody(fragment))
        << "the program's own page, for the selection";
    // The RTF for word processors, read back through the view's own reader.
    RtfReader reader;
    // The reader takes raw bytes in pieces. Finish comes after the last piece and before Content
    // is read.
    reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    reader.Finish();
    const RtfContent& content = reader.Content();
    // This has to stop the test on a difference: the loop below uses positions in the RTF's text
    // as indexes into viewFormats, which only works when both texts are the same.
    ASSERT_EQ(content.text, viewText);
    std::size_t compared = 0;
    // A run gives a stretch of characters and the index of its entry in the format table, so each
    // character of the run is checked against that one entry.
    for (const RtfRun& run : content.runs) {
        const RtfCharFormat& format = content.formats[run.format];
        for (std::size_t i = run.start; i < run.start + run.length; ++i, ++compared) {
            ASSERT_EQ(format.colour, viewFormats[i].colour) << "character " << i;
            ASSERT_EQ(format.bold, viewFormats[i].bold) << "character " << i;
        }
    }
    // Characters that no run covers would be passed over by the loop without a failure. The count
    // shows that the runs account for the whole text.
    EXPECT_EQ(compared, viewText.size());
}

TEST_F(ViewerTest, CopyOfPartOfALineWithCrLfCopiesThoseSourceBytes) {
    WriteSettings();
    WriteBytes("crlf.zt", "If x = 1\r\n  Debug x\r\nEndIf\r\n");
    std::string html;
    std::string rtf;
    Script script;
    // The offsets count the view's characters, where a line end is a single one: "If x = 1" takes
    // 0 to 7, the break 8, the indentation 9 and 10, "Debug" 11 to 15. The 13 characters selected
    // stand for 14 bytes of the file, as the break is two bytes there.
    script
        .Then([] { SelectInView(kViewControl, 3, 16); })  // "x = 1\n  Debug"
        .Then([] { TriggerMenuItem(kCopyCommand); })
        .Then([&] {
            html = ClipboardData(ClipboardFormat::Html);
            rtf = ClipboardData(ClipboardFormat::Rtf);
        });
    Run({"crlf.zt"}, std::move(script));
    // The search text ends with the indentation because "Debug" is a coloured keyword, and its
    // markup comes between the two.
    EXPECT_NE(html.find("x = 1\r\n  "), std::string::npos) << html;
    // Neither the "If" before the selection nor the one inside "EndIf" after it may slip into the
    // copy.
    EXPECT_EQ(html.find("If"), std::string::npos);
    RtfReader reader;
    reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    reader.Finish();
    // Read back from RTF, the line end is one character again, as in the view.
    EXPECT_EQ(reader.Content().text, "x = 1\n  Debug");
}

// Edit > Copy as BBCode: the selection's source bytes as BBCode, as plain text on the clipboard;
// with nothing selected, the whole text.
TEST_F(ViewerTest, CopyAsBbcodePutsTheSelectionsBbcodeOnTheClipboard) {
    WriteSettings();
    // The "[b]" in the source looks like a BBCode tag. It is expected to come out as "[[i][/i]b]",
    // split by an empty pair of tags, so that a forum shows the characters instead of switching to
    // bold.
    WriteBytes("crlf.zt", "If x = 1\r\n  Debug [b]\r\nEndIf\r\n");
    std::string part;
    std::string whole;
    Script script;
    // Counted in the view's characters: the first line and its break take 0 to 8, so 9 is the
    // start of the second line, and 20 lies just past the "]" at 19. The later selection from 0 to
    // 0 is empty, which makes the same command copy the whole text.
    script
        .Then([] { SelectInView(kViewControl, 9, 20); })  // "  Debug [b]"
        .Then([] { TriggerMenuItem(kCopyBbcodeCommand); })
        .Then([&] { part = ClipboardData(ClipboardFormat::Text); })
        .Then([] { SelectInView(kViewControl, 0, 0); })
        .Then([] { TriggerMenuItem(kCopyBbcodeCommand); })
        .Then([&] { whole = ClipboardData(ClipboardFormat::Text); });
    Run({"crlf.zt"}, std::move(script));
    // Windows-1252 bytes of the clipboard's text: the no-break spaces of the indentation.
    EXPECT_EQ(part,
              "[font=Courier New]\xA0\xA0[color=#006666][b]Debug[/b] [/color][[i][/i]b][/font]");
    // A search with rfind from position 0 can only match at the very start, so this tests the
    // beginning without building the whole expected text.
    EXPECT_EQ(whole.rfind("[font=Courier New][color=#006666][b]If[/b]", 0), 0u) << whole;
    EXPECT_NE(whole.find("EndIf"), std::string::npos) << whole;
}

// Follows the caret through find, find next, find previous and go to line, then zooms in. The zoom
// must change neither the font size the view reports nor the one stored in the settings file.
TEST_F(ViewerTest, FindGoToLineAndZoomFromTheMenuLeaveTheStoredFontAlone) {
    WriteSettings("EditorFontSize = 11\r\n");
    bool barShown = false;
    std::string found;
    std::size_t first = 0;
    std::size_t next = 0;
    std::size_t back = 0;
    std::size_t lineAfterGoTo = 0;
    int zoom = 0;
    int points = 0;
    Script script;
    script.Then([] { TriggerMenuItem(kFindCommand); })
        .Then([&] {
            barShown = FindBarShown(kViewControl);
            // The word is given in lower case and is expected to match "Procedure", so with false
            // as the last argument the case of letters does not count.
            SetFindText(kViewControl, "procedure", false);
            const std::string text = ViewText(kViewControl);
            // Setting the find text already selects the first match, so its position can be read
            // within the same step.
            first = ViewSelectionStart(kViewControl);
            found = text.substr(first, ViewSelectionEnd(kViewControl) - first);
            TriggerMenuItem(kFindNextCommand);
        })
        .Then([&] {
            next = ViewSelectionStart(kViewControl);
            TriggerMenuItem(kFindPreviousCommand);
        })
        .Then([&] {
            // One match forward and one back must end at the first match again.
            back = ViewSelectionStart(kViewControl);
            // The answer has to be waiting before the command opens its dialog. The number typed
            // counts from 1 and the caret line from 0, so 12 leads to 11. The wait that follows
            // ends as soon as the caret line is not 14, so it holds the script back only while the
            // first match in demo.zt stands on that line.
            AnswerNextModal(test::EnterNumber(12));
            TriggerMenuItem(kGoToLineCommand);
        })
        // The dialog has closed before the command has gone on.
        .WaitFor([] { return ViewCaretLine(kViewControl) != 14; })
        .Then([&] {
            lineAfterGoTo = ViewCaretLine(kViewControl);
            // Two steps up are expected to give 125 percent, while the point size stays at 11.
            TriggerMenuItem(kZoomInCommand);
            TriggerMenuItem(kZoomInCommand);
        })
        .Then([&] {
            zoom = ViewZoomPercent(kViewControl);
            points = ViewFontPoints(kViewControl);
        });
    Run({"demo.zt"}, std::move(script));

    EXPECT_TRUE(barShown);
    EXPECT_EQ(found, "Procedure");
    EXPECT_GT(next, first);
    EXPECT_EQ(back, first);
    EXPECT_EQ(lineAfterGoTo, 11u);
    EXPECT_EQ(zoom, 125);
    EXPECT_EQ(points, 11) << "the view's font is the stored one";
    // Read after the program has ended, so anything it saved on closing would show here.
    EXPECT_NE(ReadBytes("Tintwell.prefs").find("EditorFontSize = 11\r\n"), std::string::npos);
}

TEST_F(ViewerTest, FileChangedOnDiskIsShownAgainWhereTheViewStoodWithoutABox) {
    WriteSettings();
    WriteBytes("watched.zt", NumberedLines(300, "x =") + "; enableasm\r\n");
    std::size_t topBefore = 0;
    // Starts out different from topBefore, and asmAfterReload starts as true, so the checks fail
    // if the step that sets them never runs.
    std::size_t topAfter = 1;
    std::string textAfterRemoval;
    bool asmAfterReload = true;
    SeenMessageBox reloadOfGoneFile;
    Script script;
    script
        .Then([&] {
            // Far down the file, so that a reload which jumped back to the start would be noticed.
            // The check for more than 100 below confirms that the view did scroll.
            GoToViewLine(kViewControl, 200);
            topBefore = ViewTopLine(kViewControl);
            // The user's own choice of the option stays over a reload that does not change it.
            TriggerMenuItem(kAsmCommand);
            // The new text has as many lines as the old, so the top line can be compared directly.
            // It ends with the same enableasm line, which had switched the option on at opening;
            // the option turned off by hand must not come back on through the reload.
            WriteBytes("watched.zt", NumberedLines(300, "y =") + "; enableasm\r\n");
        })
        .WaitFor([] { return ViewText(kViewControl).starts_with("y = 1\n"); })
        .Then([&] {
            topAfter = ViewTopLine(kViewControl);
            asmAfterReload = MenuItemChecked(kAsmCommand);
            // The removal is reported by a direct call, and the text is read right after it in the
            // same step. The file is still missing when the reload command runs, which is what
            // brings up the error box.
            fs::remove("watched.zt");
            // What the watch reports once the file is gone.
            SourceFileChanged();
            textAfterRemoval = ViewText(kViewControl);
            AnswerNextModal(PressButton(DialogButton::Ok, &reloadOfGoneFile));
            TriggerMenuItem(kReloadCommand);
        })
        .Then([] {});
    Run({"watched.zt"}, std::move(script));

    EXPECT_EQ(topAfter, topBefore);
    EXPECT_GT(topBefore, 100u);
    EXPECT_FALSE(asmAfterReload);
    EXPECT_TRUE(textAfterRemoval.starts_with("y = 1\n")) << "a removed file stays shown";
    EXPECT_EQ(reloadOfGoneFile.title, L(Text::ErrorTitle)) << "F5 says it cannot be read";
    EXPECT_EQ(reloadOfGoneFile.text, L(Text::FileNotOpened));
}

// A change that arrives while the editor is open must be kept until it closes, then shown. The
// last wait in the script is the check: it ends only when the view holds the new text.
TEST_F(ViewerTest, FileChangedWhileTheColourEditorIsOpenIsShownOnceItCloses) {
    WriteSettings();
    WriteBytes("edited.zt", "a = 1\r\n");
    Script script;
    script
        .Then([] {
            // Only the change reported here, not the watch's own report of it.
            StopWatchingFile(kSourceFileWatch);
            // Posted to the event queue rather than run in place, so that this step can end and
            // the next ones can act while the editor is open.
            PostEvent({EventKind::Command, kOwnSchemeCommand});
        })
        .Then([] {
            // With the watch stopped, writing the file alone would go unnoticed. The event posted
            // after it plays the part of the watch's report, so the new text must be on disk
            // first.
            WriteBytes("edited.zt", "b = 2\r\n");
            PostEvent({EventKind::FileChanged, kSourceFileWatch});
        })
        .Then([] { ClickButton(kEditorOkButton); })
        .WaitFor([] { return ViewText(kViewControl) == "b = 2\n"; });
    Run({"edited.zt"}, std::move(script));
}

TEST_F(ViewerTest, ReloadReadsTheFileAgainWithoutABox) {
    WriteSettings();
    WriteBytes("again.zt", "a = 1\r\n");
    std::string text;
    Script script;
    script
        .Then([] {
            // Written in place within the same moment: F5 reads it whatever the watch saw.
            WriteBytes("again.zt", "b = 2\r\n");
            // No answer for a dialog is set up here: unlike opening a file, reading it again is
            // expected to bring up no box.
            TriggerMenuItem(kReloadCommand);
        })
        .Then([&] { text = ViewText(kViewControl); });
    Run({"again.zt"}, std::move(script));
    EXPECT_EQ(text, "b = 2\n");
}

// Starts with two recent files of which the first does not exist. Choosing it must show an error
// and drop it from the list; the second then moves up, opens, and is the only one left in the
// saved settings.
TEST_F(ViewerTest, RecentFilesOpenFromTheFileMenuAndAMissingOneLeavesTheList) {
    WriteBytes("kept.zt", "kept = 1\r\n");
    // This file is never created; only its path goes into the settings.
    const std::string gone = (work_ / "gone.zt").string();
    const std::string kept = (work_ / "kept.zt").string();
    WriteSettings("[Recent]\r\nFile1 = " + gone + "\r\nFile2 = " + kept + "\r\n");
    std::vector<std::string> menuAtStart;
    // True at first, so that the check for a hidden third entry cannot pass without the step
    // having run.
    bool thirdShown = true;
    SeenMessageBox missing;
    std::vector<std::string> menuAfterMissing;
    std::string title;
    Script script;
    script
        .Then([&] {
            // The commands count from 0 and the labels from 1: RecentFileCommandOf(0) is the entry
            // marked "&1".
            menuAtStart = {MenuItemText(RecentFileCommandOf(0)),
                           MenuItemText(RecentFileCommandOf(1))};
            thirdShown = MenuItemShown(RecentFileCommandOf(2));
            AnswerNextModal(PressButton(DialogButton::Ok, &missing));
            TriggerMenuItem(RecentFileCommandOf(0));
        })
        .WaitFor([] { return Settings().recentFiles.size() == 1; })
        .Then([&] {
            // The same command now stands for the other file, since the list has closed up after
            // the missing entry went.
            menuAfterMissing = {MenuItemText(RecentFileCommandOf(0))};
            // This OK is for the information box that comes with a file opened successfully, not
            // for an error.
            AnswerNextModal(PressButton(DialogButton::Ok));
            TriggerMenuItem(RecentFileCommandOf(0));
        })
        .WaitFor([] { return !ViewText(kViewControl).empty(); })
        .Then([&] { title = WindowTitle(kMainWindow); });
    // The program starts without a file here, so Run sets up no answer for start-up and the steps
    // supply each one themselves.
    Run({}, std::move(script));

    EXPECT_EQ(menuAtStart, (std::vector<std::string>{"&1  " + gone, "&2  " + kept}));
    EXPECT_FALSE(thirdShown);
    EXPECT_EQ(missing.title, L(Text::ErrorTitle));
    EXPECT_EQ(missing.text, L(Text::FileNotOpened));
    EXPECT_EQ(menuAfterMissing, (std::vector<std::string>{"&1  " + kept}));
    EXPECT_EQ(title, "Tintwell - kept.zt");
    EXPECT_EQ(Documents().currentFile, kept);
    const std::string saved = ReadBytes("Tintwell.prefs");
    // The text searched runs from the section header to the end of File2. It shows that the
    // remaining file took the first place and that the second was overwritten with an empty value,
    // leaving no old path behind.
    EXPECT_NE(saved.find("[Recent]\r\nFile1 = " + kept + "\r\nFile2 = \r\n"), std::string::npos)
        << saved;
}

// demo.zt is given on the command line by its bare name and second.zt is picked in the open
// dialog. Both must be listed with their whole path, the one opened last on top.
TEST_F(ViewerTest, OpenedFilesBecomeRecentFilesWithTheirFullPath) {
    WriteSettings();
    WriteBytes("second.zt", "x = 2\r\n");
    std::string newest;
    std::string older;
    // The working folder as the system names it (a temporary folder may be reached by a link).
    const fs::path here = fs::current_path();
    Script script;
    script
        .Then([&] {
            // Two dialogs follow from one command, and their answers are set up in the order they
            // appear: the file dialog first, then the information box for the opened file.
            AnswerNextModal(AcceptFileDialog((here / "second.zt").string()));
            AnswerNextModal(PressButton(DialogButton::Ok));
            TriggerMenuItem(kOpenCommand);
        })
        .WaitFor([] { return Settings().recentFiles.size() == 2; })
        .Then([&] {
            newest = MenuItemText(RecentFileCommandOf(0));
            older = MenuItemText(RecentFileCommandOf(1));
        });
    Run({"demo.zt"}, std::move(script));
    EXPECT_EQ(newest, "&1  " + (here / "second.zt").string());
    EXPECT_EQ(older, "&2  " + (here / "demo.zt").string());
}

// Exports twice in one run: first to a path that can be written, then into a folder that does not
// exist. The dialogs of each export are answered in the order of file dialog, then message box.
TEST_F(ViewerTest, PdfExportWritesThePagesOrSaysItCannot) {
    if (!ViewPrintsPages()) GTEST_SKIP() << "this toolkit's view has no pages yet";
    WriteSettings();
    SeenMessageBox written;
    SeenMessageBox failed;
    std::string dialogTitle;
    Script script;
    script
        .Then([&] {
            // AcceptFileDialog returns a handler. Wrapping it allows the title to be noted while
            // the dialog is shown, before the handler is called to answer it.
            AnswerNextModal([&](const DialogShown& dialog) {
                dialogTitle = dialog.title;
                AcceptFileDialog((work_ / "demo.pdf").string())(dialog);
            });
            AnswerNextModal(PressButton(DialogButton::Ok, &written));
            TriggerMenuItem(kExportPdfCommand);
        })
        .Then([&] {
            // The folder "no" is never made, so the file cannot be created there. The last check
            // of the test makes sure that the export did not create the folder either.
            AnswerNextModal(AcceptFileDialog((work_ / "no" / "such.pdf").string()));
            AnswerNextModal(PressButton(DialogButton::Ok, &failed));
            TriggerMenuItem(kExportPdfCommand);
        })
        .Then([] {});
    Run({"demo.zt"}, std::move(script));
    EXPECT_EQ(dialogTitle, L(Text::ExportPdfDialogTitle));
    EXPECT_EQ(written.text, L(Text::PdfWritten));
    // A PDF file starts with these five bytes, which tells a real one from an empty or half-made
    // file.
    EXPECT_EQ(ReadBytes(work_ / "demo.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(failed.title, L(Text::ErrorTitle));
    EXPECT_EQ(failed.text, L(Text::PdfNotCreated));
    EXPECT_FALSE(fs::exists(work_ / "no"));
}

TEST_F(ViewerTest, PrintPrintsTheDocumentOnTheChosenPrinter) {
    if (!PdfPrinterExists()) GTEST_SKIP() << "this system has no printer that prints to PDF";
    WriteSettings();
    const std::string printed = (work_ / "printed.pdf").string();
    std::string dialogTitle;
    Script script;
    script
        .Then([&] {
            // The dialog is answered through AnswerPrintDialog, which is given the path of the
            // output file. Its result is checked inside the handler, where a failure points to the
            // dialog rather than to the missing file later on.
            AnswerNextModal([&](const DialogShown& dialog) {
                dialogTitle = dialog.title;
                // The printer a user picks in the dialog: here one that prints to a file.
                EXPECT_TRUE(AnswerPrintDialog(printed));
            });
            TriggerMenuItem(kPrintCommand);
        })
        .Then([] {});
    Run({"demo.zt"}, std::move(script));
    EXPECT_EQ(dialogTitle, L(Text::PrintDialogTitle));
    EXPECT_EQ(ReadBytes(printed).substr(0, 5), "%PDF-");
}

TEST_F(ViewerTest, MenuKeepsItsItemsInOrderAndShowsTheNewOnesShortcuts) {
    // Written directly because WriteSettings would set the language to English, and this test
    // needs the German menu.
    WriteBytes("Tintwell.prefs", "[Style]\r\nMyStyle = 1\r\n");  // German, by default
    std::vector<int> order;
    std::vector<std::pair<int, std::vector<std::string>>> shortcuts;
    std::string findText;
    // These are the items looked up one by one below. They are kept apart from test::kMenuItems,
    // whose order is checked as a whole.
    const int viewerItems[] = {kReloadCommand,   kExportPdfCommand,  kPrintCommand,
                               kCopyCommand,     kCopyBbcodeCommand, kSelectAllCommand,
                               kFindCommand,     kFindNextCommand,   kFindPreviousCommand,
                               kGoToLineCommand, kZoomInCommand,     kZoomOutCommand,
                               kZoomResetCommand};
    Script script;
    script.Then([&] {
        order = MenuItemOrder();
        for (int item : viewerItems)
            shortcuts.emplace_back(item, MenuItemShortcuts(item));
        findText = MenuItemText(kFindCommand);
    });
    Run({}, std::move(script));

    // Reduces the menu to the items in kMenuItems before comparing, so other items may stand
    // between them while their own order must hold: with A and B listed, a menu of A, X, B still
    // passes.
    std::vector<int> kept;
    std::copy_if(order.begin(), order.end(), std::back_inserter(kept), [](int item) {
        return std::find(std::begin(test::kMenuItems), std::end(test::kMenuItems), item) !=
               std::end(test::kMenuItems);
    });
    EXPECT_EQ(kept, std::vector<int>(std::begin(test::kMenuItems), std::end(test::kMenuItems)));
    // For the viewer's items it is enough that they are somewhere in the menu; their place is left
    // open.
    for (int item : viewerItems)
        EXPECT_NE(std::find(order.begin(), order.end(), item), order.end()) << item;
    // Two of the items above, the PDF export and the copy as BBCode, have no entry here, so
    // nothing is required of their shortcuts.
    const std::vector<std::pair<int, std::string>> expected = {
        {kReloadCommand, "F5"},
        {kPrintCommand, "Ctrl+P"},
        {kCopyCommand, "Ctrl+C"},
        {kSelectAllCommand, "Ctrl+A"},
        {kFindCommand, "Ctrl+F"},
        {kFindNextCommand, "F3"},
        {kFindPreviousCommand, "Shift+F3"},
        {kGoToLineCommand, "Ctrl+G"},
        {kZoomInCommand, "Ctrl++"},
        {kZoomOutCommand, "Ctrl+-"},
        {kZoomResetCommand, "Ctrl+0"},
    };
    for (const auto& [item, key] : expected) {
        // The capture item = item makes an ordinary variable of the structured binding, which a
        // lambda could not capture by name before C++20.
        const auto it =
            std::find_if(shortcuts.begin(), shortcuts.end(),
                         [item = item](const auto& entry) { return entry.first == item; });
        // Both assertions come before the iterator is followed and front() is called, neither of
        // which is allowed on a missing entry or an empty list.
        ASSERT_NE(it, shortcuts.end());
        ASSERT_FALSE(it->second.empty()) << item;
        // An item may have several shortcuts. Only the first is compared, as the one the menu
        // displays.
        EXPECT_EQ(it->second.front(), key) << item << ": the key shown in the menu";
    }
    EXPECT_EQ(findText, "&Suchen...") << "from the German file's own keys";
}

// Without a file, the commands that need one say so rather than doing nothing; without a
// selection, those of the selection.
TEST_F(ViewerTest, CommandsThatNeedAFileOrASelectionSaySoWithoutOne) {
    WriteSettings();
    struct Case {
        std::vector<std::string> arguments;
        int command;
        Text said;
    };
    // Printing the selection appears both without a file and with one. Without a file it must say
    // that none is open, not that nothing is selected, so the missing file takes precedence.
    const Case cases[] = {
        {{}, kReloadCommand, Text::NoFileOpen},
        {{}, kPrintCommand, Text::NoFileOpen},
        {{}, kExportPdfCommand, Text::NoFileOpen},
        {{}, kPrintSelectionCommand, Text::NoFileOpen},
        {{"demo.zt"}, kPrintSelectionCommand, Text::NothingSelected},
        {{"demo.zt"}, kExportSelectionPdfCommand, Text::NothingSelected},
    };
    // Each case is a complete run of the program, with a fresh box record, so that no message from
    // an earlier case can satisfy a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SeenMessageBox box;
        Script script;
        script.Then([&] {
            AnswerNextModal(PressButton(DialogButton::Ok, &box));
            TriggerMenuItem(c.command);
        });
        // The window closes after the last step, so an empty one puts a step between the command
        // with its box and the end of the run.
        script.Then([] {});
        Run(c.arguments, std::move(script));
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.title, L(Text::InformationTitle));
        EXPECT_EQ(box.text, L(c.said));
        EXPECT_EQ(box.icon, MessageIcon::None);
    }
}

// The status bar: where the caret stands, the selection's length, the encoding and the
// assembler option, as they change.
TEST_F(ViewerTest, StatusBarFollowsTheCaretSelectionEncodingAndOption) {
    WriteSettings();
    WriteBytes("status.zt", "If a = 1\r\n  b = 2\r\nEndIf\r\n");
    // Reads the five parts of the bar together: 0 is for notes, 1 the caret, 2 the selection, 3
    // the encoding, 4 the assembler option. Comparing them all shows that a change in one leaves
    // the others alone.
    const auto parts = [] {
        std::vector<std::string> texts;
        for (int part = 0; part < 5; ++part)
            texts.push_back(StatusBarText(kStatusBar, part));
        return texts;
    };
    std::vector<std::string> atStart;
    std::vector<std::string> afterMove;
    std::vector<std::string> afterOptions;
    Script script;
    script
        .Then([&] {
            atStart = parts();
            // The first line and its break take 0 to 8, so the second line starts at 9. The caret
            // ends up at 14, five characters in, which the bar shows as column 6 because it counts
            // from 1.
            SelectInView(kViewControl, 11, 14);  // "b =" on the second line
        })
        .WaitFor([] { return !StatusBarText(kStatusBar, 2).empty(); })
        .Then([&] {
            // Read only after the wait for the selection's part to fill, since the bar need not be
            // up to date in the step that makes the selection.
            afterMove = parts();
            TriggerMenuItem(kAsmCommand);
            TriggerMenuItem(kEncodingUtf8Command);
        })
        .Then([&] { afterOptions = parts(); });
    Run({"status.zt"}, std::move(script));
    EXPECT_EQ(atStart, (std::vector<std::string>{"", "Line 1, column 1", "", "Windows-1252",
                                                 "Assembler off"}));
    EXPECT_EQ(afterMove, (std::vector<std::string>{"", "Line 2, column 6", "3 selected",
                                                   "Windows-1252", "Assembler off"}));
    EXPECT_EQ(afterOptions, (std::vector<std::string>{"", "Line 2, column 6", "3 selected", "UTF-8",
                                                      "Assembler on"}));
}

// The same letters in a UTF-8 and a Windows-1252 file: the view shows, finds and copies them as a
// text editor does, the encoding detected or chosen in the View menu.
TEST_F(ViewerTest, Utf8AndWindows1252SamplesShowFindAndCopyTheirCharacters) {
    WriteSettings();
    for (const char* name : {"utf8.zt", "windows_1252.zt"}) {
        fs::copy_file(fs::path(TINTWELL_FIXTURES) / "encoding" / name, work_ / name);
    }
    // The same text behind a UTF-8 byte order mark. It is expected to be detected as UTF-8 and to
    // show exactly what the file without the mark shows.
    WriteBytes("marked.zt", "\xEF\xBB\xBF" + ReadBytes("utf8.zt"));
    struct Case {
        const char* file;
        bool utf8;
        const char16_t* text;  // the file's characters, as a text editor shows them
    };
    // The expected texts are UTF-16 with escapes, so they depend neither on the encoding of this
    // source file nor on that of the samples. Line ends are single, as in the view.
    const std::u16string common =
        u"; Prices of the caf\u00E9: M\u00FCller, Stra\u00DFe, 10 \u20AC a piece.\n";
    const std::u16string rest =
        u"Procedure.s Greeting(name.s)\n"
        u"  ProcedureReturn \"Gr\u00FC\u00DFe, \" + name + \" \u2013 \u00E9 \u00FC \u20AC "
        u"\u00DF\"\n"
        u"EndProcedure\n\nDebug Greeting(\"Zo\u00EB\")  ; \u00DF and \u20AC in a comment after "
        u"code\n";
    // The two samples differ in their second line only: the UTF-8 one holds a character that
    // Windows-1252 cannot express.
    const std::u16string utf8Text = common +
                                    u"; \u00E9 \u00FC \u20AC \u00DF stand in both samples; \u4E2D "
                                    u"(\"middle\") in this one alone.\n" +
                                    rest;
    const std::u16string latinText = common +
                                     u"; \u00E9 \u00FC \u20AC \u00DF stand in both samples; "
                                     u"Windows-1252 has no CJK character.\n" +
                                     rest;
    for (const auto& [file, utf8, expected] :
         {std::tuple{"utf8.zt", true, utf8Text}, std::tuple{"marked.zt", true, utf8Text},
          std::tuple{"windows_1252.zt", false, latinText}}) {
        SCOPED_TRACE(file);
        // Starts as the opposite of what is expected, so the check fails if the step is never
        // reached.
        bool isUtf8 = !utf8;
        std::u16string shown;
        std::u16string found;
        std::u16string plain;
        std::string html;
        std::string rtf;
        Script script;
        script
            .Then([&] {
                isUtf8 = ViewIsUtf8(kViewControl);
                shown = ViewShownText(kViewControl, 0, ViewText(kViewControl).size());
                ShowFindBar(kViewControl);
                SetFindText(kViewControl, u"Stra\u00DFe", false);
                // The match has to be read before Select All, which replaces the selection that
                // marks it.
                found = ViewShownText(kViewControl, ViewSelectionStart(kViewControl),
                                      ViewSelectionEnd(kViewControl));
                TriggerMenuItem(kSelectAllCommand);
                TriggerMenuItem(kCopyCommand);
            })
            .Then([&] {
                // Fetched as characters rather than bytes, so that one expected text serves both
                // encodings.
                plain = ClipboardCharacters(ClipboardFormat::Text);
                html = ClipboardData(ClipboardFormat::Html);
                rtf = ClipboardData(ClipboardFormat::Rtf);
            });
        Run({file}, std::move(script));
        EXPECT_EQ(isUtf8, utf8);
        EXPECT_EQ(shown, expected) << "the view shows the characters, not the mark";
        EXPECT_EQ(found, u"Stra\u00DFe");
        // The clipboard's text may carry CR LF line ends while the expected text has LF alone, so
        // the CRs are taken out before comparing.
        std::u16string plainWithoutCr = plain;
        std::erase(plainWithoutCr, u'\r');
        EXPECT_EQ(plainWithoutCr, expected);
        // Only the plain letters before the sharp s are searched for, which leaves open how the
        // page writes that character.
        EXPECT_NE(html.find("Stra"), std::string::npos);
        EXPECT_NE(rtf.find(utf8 ? "Stra\\u223 ?e" : "Stra\\'dfe"), std::string::npos) << rtf;
    }
}

// The encoding chosen in the View menu is one of three, shown by its check mark, for the file
// shown; a file opened anew is detected again.
TEST_F(ViewerTest, EncodingChosenInTheViewMenuHoldsForTheFileShown) {
    WriteSettings();
    fs::copy_file(fs::path(TINTWELL_FIXTURES) / "encoding" / "utf8.zt", work_ / "utf8.zt");
    // The marks in the order automatic, UTF-8, Windows-1252. Comparing all three also shows that
    // exactly one of them is set.
    const auto marks = [] {
        return std::vector<bool>{MenuItemChecked(kEncodingAutomaticCommand),
                                 MenuItemChecked(kEncodingUtf8Command),
                                 MenuItemChecked(kEncodingWindows1252Command)};
    };
    std::vector<bool> atStart, chosen, reloaded, opened;
    std::string textChosen;
    bool utf8Chosen = true;
    Script script;
    script
        .Then([&] {
            atStart = marks();
            TriggerMenuItem(kEncodingWindows1252Command);
        })
        .Then([&] {
            chosen = marks();
            utf8Chosen = ViewIsUtf8(kViewControl);
            textChosen = ViewText(kViewControl);
            // Reload must keep the choice, while opening the same file from the recent list in the
            // next step must drop it. The wait for the automatic mark holds the script until that
            // opening has taken effect.
            TriggerMenuItem(kReloadCommand);
        })
        .Then([&] {
            reloaded = marks();
            // The file is the newest recent one because start-up opened it. Opening it again
            // brings up the information box, so an answer is needed, unlike for the reload.
            AnswerNextModal(PressButton(DialogButton::Ok));
            TriggerMenuItem(RecentFileCommandOf(0));
        })
        .WaitFor([] { return MenuItemChecked(kEncodingAutomaticCommand); })
        .Then([&] { opened = marks(); });
    Run({"utf8.zt"}, std::move(script));
    EXPECT_EQ(atStart, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(chosen, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(utf8Chosen);
    // C3 A9 is the e with an acute accent in UTF-8. The view's text still holds these two bytes,
    // as the choice changes how they are read and not what they are.
    EXPECT_NE(textChosen.find("\xC3\xA9"), std::string::npos) << "the same bytes, other characters";
    EXPECT_EQ(reloaded, chosen) << "F5 keeps the choice for the file";
    EXPECT_EQ(opened, atStart);
}

// Line numbers and word wrap are remembered in the settings, off at first.
TEST_F(ViewerTest, LineNumbersAndWordWrapAreRememberedAndOffAtFirst) {
    WriteSettings();
    std::vector<bool> first, second;
    // The first width starts at -1 because 0 is the value expected of it, so a step that did not
    // run would be noticed.
    int gutterFirst = -1, gutterOn = 0, gutterSecond = 0;
    Script script;
    script
        .Then([&] {
            first = {MenuItemChecked(kLineNumbersCommand), MenuItemChecked(kWordWrapCommand)};
            gutterFirst = ViewGutterWidth(kViewControl);
            TriggerMenuItem(kLineNumbersCommand);
            TriggerMenuItem(kWordWrapCommand);
        })
        .Then([&] { gutterOn = ViewGutterWidth(kViewControl); });
    Run({"demo.zt"}, std::move(script));
    // Read between the two runs, so it shows what the first one saved.
    const std::string saved = ReadBytes("Tintwell.prefs");
    // No settings are written before this second run: it has to find both options on from what the
    // first run left in the file.
    Script again;
    again.Then([&] {
        second = {MenuItemChecked(kLineNumbersCommand), MenuItemChecked(kWordWrapCommand)};
        gutterSecond = ViewGutterWidth(kViewControl);
    });
    Run({"demo.zt"}, std::move(again));
    EXPECT_EQ(first, (std::vector<bool>{false, false}));
    EXPECT_EQ(gutterFirst, 0);
    EXPECT_GT(gutterOn, 0);
    EXPECT_NE(saved.find("[View]\r\nLineNumbers = 1\r\nWordWrap = 1\r\n"), std::string::npos)
        << saved;
    EXPECT_EQ(second, (std::vector<bool>{true, true}));
    // Same file, same number of lines, so the gutter must come out as wide as when it was first
    // switched on.
    EXPECT_EQ(gutterSecond, gutterOn);
}

// A file removed on disk, or one that changed and cannot be read, stays shown with a note in the
// status bar, not a box; the note goes once the file is read again.
TEST_F(ViewerTest, AFileGoneOrUnreadableOnDiskIsNotedInTheStatusBar) {
    WriteSettings();
    WriteBytes("noted.zt", "a = 1\r\n");
    std::string gone, unreadable, back, text;
    Script script;
    script
        .Then([&] {
            // With the watch stopped, each state of the disk is reported by a direct call, and the
            // note can be read straight after it in the same step.
            StopWatchingFile(kSourceFileWatch);  // the reports are the test's own
            fs::remove("noted.zt");
            SourceFileChanged();
            gone = StatusBarText(kStatusBar, 0);
            fs::create_directory("noted.zt");  // there, but no file to read
            SourceFileChanged();
            unreadable = StatusBarText(kStatusBar, 0);
            text = ViewText(kViewControl);
            // The folder is empty, so fs::remove can delete it, and this makes room for a file of
            // that name again.
            fs::remove("noted.zt");
            WriteBytes("noted.zt", "b = 2\r\n");
            SourceFileChanged();
            back = StatusBarText(kStatusBar, 0);
        })
        .Then([] {});
    Run({"noted.zt"}, std::move(script));
    EXPECT_EQ(gone, L(Text::FileGoneNote));
    EXPECT_EQ(unreadable, L(Text::FileUnreadableNote));
    EXPECT_EQ(text, "a = 1\n") << "the last version stays shown";
    // A successful read must clear the note, not just replace the text.
    EXPECT_EQ(back, "");
}

// Follow End shows the last line, and keeps it shown as the file grows.
TEST_F(ViewerTest, FollowEndKeepsTheLastLineShownWhileTheFileGrows) {
    WriteSettings();
    WriteBytes("growing.zt", NumberedLines(300, "x ="));
    bool lastShownAtOnce = false;
    bool lastShownAfterGrowth = false;
    const auto lastLineShown = [] {
        return ViewTopLine(kViewControl) + ViewVisibleLines(kViewControl) >=
               ViewLineCount(kViewControl) - 1;
    };
    Script script;
    script.Then([] { TriggerMenuItem(kFollowEndCommand); })
        .Then([&] {
            lastShownAtOnce = lastLineShown();
            // The file doubles in length and the script then waits for more than 600 lines, the
            // extra one being the empty line at the end, so the position is checked only once the
            // whole new text is shown.
            WriteBytes("growing.zt", NumberedLines(600, "x ="));
        })
        .WaitFor([] { return ViewLineCount(kViewControl) > 600; })
        .Then([&] {
            lastShownAfterGrowth = lastLineShown();
            EXPECT_TRUE(MenuItemChecked(kFollowEndCommand));
        });
    Run({"growing.zt"}, std::move(script));
    EXPECT_TRUE(lastShownAtOnce);
    EXPECT_TRUE(lastShownAfterGrowth);
}

// The desktop program's command line: FILE:LINE (when no file of the whole name exists),
// --line, --asm and --no-asm, --encoding.
TEST_F(ViewerTest, CommandLineOpensTheFileAtALineWithItsOptions) {
    WriteSettings();
    // 51 lines of text and an empty one after the last break, so the highest line index is 51. The
    // enableasm line switches the assembler option on unless the command line says otherwise.
    WriteBytes("lines.zt", NumberedLines(50, "x =") + "; enableasm\r\n");
    fs::copy_file(fs::path(TINTWELL_FIXTURES) / "encoding" / "utf8.zt", work_ / "utf8.zt");
    struct Case {
        std::vector<std::string> arguments;
        std::string title;
        std::size_t caretLine;
        bool asmEnabled;
        std::string encoding;
    };
    // Lines are typed counting from 1 and the caret is read from 0, so "lines.zt:12" gives 11. A
    // number past the end stops at the last line: 9999 gives 51. The option --no-asm wins over the
    // enableasm in the file, and --asm switches it on for a file without one. A vector, because a
    // case is added below on some systems.
    std::vector<Case> cases = {
        {{"lines.zt"}, "Tintwell - lines.zt", 0, true, "Windows-1252"},
        {{"lines.zt:12"}, "Tintwell - lines.zt", 11, true, "Windows-1252"},
        {{"--line", "20", "lines.zt"}, "Tintwell - lines.zt", 19, true, "Windows-1252"},
        {{"--line=9999", "lines.zt"}, "Tintwell - lines.zt", 51, true, "Windows-1252"},
        {{"--no-asm", "lines.zt:3"}, "Tintwell - lines.zt", 2, false, "Windows-1252"},
        {{"--asm", "utf8.zt"}, "Tintwell - utf8.zt", 0, true, "UTF-8"},
        {{"--encoding", "windows-1252", "utf8.zt"}, "Tintwell - utf8.zt", 0, false, "Windows-1252"},
    };
#ifndef _WIN32
    // A colon is a byte of a name on Linux: a file of the whole name is opened as it is.
    WriteBytes("odd.zt:2", "a = 1\r\nb = 2\r\nc = 3\r\n");
    cases.push_back({{"odd.zt:2"}, "Tintwell - odd.zt:2", 0, false, "Windows-1252"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::string title;
        std::size_t line = 99;
        bool asmEnabled = !c.asmEnabled;
        std::string encoding;
        Script script;
        script.Then([&] {
            title = WindowTitle(kMainWindow);
            line = ViewCaretLine(kViewControl);
            asmEnabled = MenuItemChecked(kAsmCommand);
            encoding = StatusBarText(kStatusBar, 3);
        });
        Run(c.arguments, std::move(script));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(line, c.caretLine);
        EXPECT_EQ(asmEnabled, c.asmEnabled);
        EXPECT_EQ(encoding, c.encoding);
    }
}

// Print Selection and Export Selection as PDF make the pages of the selected text alone.
TEST_F(ViewerTest, PdfOfTheSelectionHoldsItsPagesAlone) {
    // The test measures the output by counting pages in the PDF files, so it needs a view that can
    // make them.
    if (!ViewPrintsPages()) GTEST_SKIP() << "this toolkit's view has no pages yet";
    WriteSettings();
    // Long enough to fill several pages, so that a selection on a single page can be told from the
    // whole text.
    WriteBytes("long.zt", NumberedLines(400, "x ="));
    Script script;
    script
        .Then([&] {
            AnswerNextModal(AcceptFileDialog((work_ / "all.pdf").string()));
            AnswerNextModal(PressButton(DialogButton::Ok));
            TriggerMenuItem(kExportPdfCommand);
        })
        .Then([&] {
            // The first lines are six characters each in the view, as in "x = 1" and its break, so
            // 30 characters are the first five lines, which fit on one page.
            SelectInView(kViewControl, 0, 30);
            AnswerNextModal(AcceptFileDialog((work_ / "part.pdf").string()));
            AnswerNextModal(PressButton(DialogButton::Ok));
            TriggerMenuItem(kExportSelectionPdfCommand);
        })
        .Then([] {});
    Run({"long.zt"}, std::move(script));
    // Each page is an object of its own in either toolkit's PDF.
    const auto pages = [](const std::string& pdf) {
        // Counts the page objects by their type entry. The search text is also the beginning of
        // "/Type /Pages", the node that groups pages, so a hit that goes on to those 12 characters
        // is left out. Moving on by one character each time is enough to find the next hit.
        std::size_t count = 0;
        for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
             at = pdf.find("/Type /Page", at + 1)) {
            if (pdf.compare(at, 12, "/Type /Pages") != 0) ++count;
        }
        return count;
    };
    const std::string all = ReadBytes(work_ / "all.pdf");
    const std::string part = ReadBytes(work_ / "part.pdf");
    // Without this, a single page for the selection would prove nothing, as the whole document
    // might be one page too.
    EXPECT_GT(pages(all), 3u);
    EXPECT_EQ(pages(part), 1u);
}

// A copy of a large text shares the document instead of holding a part of it; it makes its
// formats from the document as it was, whatever changes the view's colours after it, and a
// refresh that changes nothing copies nothing.
TEST_F(ViewerTest, ACopyOfALargeTextKeepsItsColoursWithoutACopyOfTheDocument) {
    WriteSettings();
    std::string text;
    // Each line is 12 bytes, so the loop ends at exactly 3 MiB, or 3145728 bytes in 262144 lines.
    // The text is an assembler instruction, whose colours depend on the option that is switched
    // later.
    while (text.size() < (std::size_t{3} << 20))
        text += "and eax, 1\r\n";
    WriteBytes("large.zt", text);
    std::string before, after;
    // Plain pointers, because they are only compared for identity. Keeping shared pointers here
    // would add owners of their own and spoil the use counts read below.
    const SourceDocument* copied = nullptr;
    const SourceDocument* refreshed = nullptr;
    const SourceDocument* changed = nullptr;
    long sharedAtCopy = 0;
    long sharedAtChange = 0;
    // The view drops the CR of each line end, so it shows 3145728 - 262144 = 2883584 characters
    // once the whole file has been read.
    const std::size_t shown = text.size() - std::count(text.begin(), text.end(), '\r');
    Script script;
    script
        // A long text shows its first page while the rest is read.
        .WaitFor([shown] { return ViewText(kViewControl).size() == shown; })
        .Then([&] {
            // Copy, counts and refresh happen in one step, with direct calls, so the count is
            // taken immediately after the copy.
            SelectAllInView(kViewControl);
            CopyViewSelection(kViewControl);
            copied = Documents().document.get();
            sharedAtCopy = Documents().document.use_count();
            before = ClipboardData(ClipboardFormat::Rtf).substr(0, 4096);
            // Refreshing without any change must keep the same document object, which the pointer
            // taken next is compared for.
            RefreshView();  // as a scheme switched back and forth
            refreshed = Documents().document.get();
            // On Windows the clipboard is the whole desktop's: another program that takes it
            // meanwhile (seen under Wine) ends the copy's share, and the change then spares none.
            sharedAtChange = Documents().document.use_count();
            TriggerMenuItem(kAsmCommand);
        })
        .Then([&] {
            changed = Documents().document.get();
            // The format is asked for once more after the option has changed. It has to come from
            // the document as it was at the copy, not from the one the view shows now.
            after = ClipboardData(ClipboardFormat::Rtf).substr(0, 4096);
        });
    Run({"large.zt"}, std::move(script));
    EXPECT_GT(sharedAtCopy, 1) << "the copy shares the document";
    EXPECT_EQ(refreshed, copied) << "nothing changed, nothing copied";
    // While the copy still holds the old document, that object stays alive, so its address cannot
    // be reused and differing pointers really mean two documents.
    if (sharedAtChange > 1) {
        EXPECT_NE(changed, copied) << "the option changed the style bytes: the view's own document";
    }
    // Two empty results would be equal as well, so the copy must first be known to have delivered
    // something.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before) << "the copy keeps the colours of its moment";
}

}  // namespace
}  // namespace tintwell
