// GUI tests of the viewer's features in the running program: copy with colours, find and go to
// line, zoom, reload and following the file on disk, recent files, print and PDF, and the menu
// that offers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "document/html_export.h"
#include "settings/language.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/file_commands.h"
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
    if (html.compare(0, 5, "<body") != 0) return html;
    std::size_t from = html.find('>') + 1;
    while (from < html.size() && (html[from] == '\r' || html[from] == '\n'))
        ++from;
    return html.substr(from);
}

std::string NumberedLines(int count, const std::string& word) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += word + " " + std::to_string(i) + "\r\n";
    return text;
}

class ViewerTest : public test::ProgramTest {
  protected:
    ViewerTest() : ProgramTest("tintwell_viewer") {
        CopyShippedLanguages();
        fs::copy_file(fs::path(TINTWELL_SOURCE_DIR) / "examples" / "demo.zt", work_ / "demo.zt");
    }

    // The own scheme in force, so that start-up asks nothing; the rest of the file as given.
    static void WriteSettings(const std::string& more = "") {
        WriteBytes("Tintwell.prefs",
                   "[Style]\r\nMyStyle = 1\r\n[Editor]\r\nLanguage = English\r\n" + more);
    }

    // Runs the program on arguments; the steps once start-up is over (its information box
    // answered), the main window closed after the last one. Dialogs go to AnswerNextModal.
    static void Run(const std::vector<std::string>& arguments, Script script) {
        test::RunOptions options = test::RunOptions::AfterStartUp();
        options.arguments = arguments;
        // The answer needs the application that the run would make.
        static int argc = 1;
        static char name[] = "tintwell";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(InitToolkit(argc, argv));
        if (!arguments.empty()) AnswerNextModal(PressButton(DialogButton::Ok));
        EXPECT_EQ(test::RunProgram(std::move(script), options), 0);
    }
};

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
            fragment = BuildHtmlFragment(*Documents().document, Settings().scheme);
        });
    Run({"demo.zt"}, std::move(script));

    ASSERT_GT(viewText.size(), 1000u);
    EXPECT_EQ(plain, viewText);
    EXPECT_EQ(InsideBody(html), InsideBody(fragment))
        << "the program's own page, for the selection";
    // The RTF for word processors, read back through the view's own reader.
    RtfReader reader;
    reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    reader.Finish();
    const RtfContent& content = reader.Content();
    ASSERT_EQ(content.text, viewText);
    std::size_t compared = 0;
    for (const RtfRun& run : content.runs) {
        const RtfCharFormat& format = content.formats[run.format];
        for (std::size_t i = run.start; i < run.start + run.length; ++i, ++compared) {
            ASSERT_EQ(format.colour, viewFormats[i].colour) << "character " << i;
            ASSERT_EQ(format.bold, viewFormats[i].bold) << "character " << i;
        }
    }
    EXPECT_EQ(compared, viewText.size());
}

TEST_F(ViewerTest, CopyOfPartOfALineWithCrLfCopiesThoseSourceBytes) {
    WriteSettings();
    WriteBytes("crlf.zt", "If x = 1\r\n  Debug x\r\nEndIf\r\n");
    std::string html;
    std::string rtf;
    Script script;
    script
        .Then([] { SelectInView(kViewControl, 3, 16); })  // "x = 1\n  Debug"
        .Then([] { TriggerMenuItem(kCopyCommand); })
        .Then([&] {
            html = ClipboardData(ClipboardFormat::Html);
            rtf = ClipboardData(ClipboardFormat::Rtf);
        });
    Run({"crlf.zt"}, std::move(script));
    EXPECT_NE(html.find("x = 1\r\n  "), std::string::npos) << html;
    EXPECT_EQ(html.find("If"), std::string::npos);
    RtfReader reader;
    reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    reader.Finish();
    EXPECT_EQ(reader.Content().text, "x = 1\n  Debug");
}

// Edit > Copy as BBCode: the selection's source bytes as BBCode, as plain text on the clipboard;
// with nothing selected, the whole text.
TEST_F(ViewerTest, CopyAsBbcodePutsTheSelectionsBbcodeOnTheClipboard) {
    WriteSettings();
    WriteBytes("crlf.zt", "If x = 1\r\n  Debug [b]\r\nEndIf\r\n");
    std::string part;
    std::string whole;
    Script script;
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
    EXPECT_EQ(whole.rfind("[font=Courier New][color=#006666][b]If[/b]", 0), 0u) << whole;
    EXPECT_NE(whole.find("EndIf"), std::string::npos) << whole;
}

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
            SetFindText(kViewControl, "procedure", false);
            const std::string text = ViewText(kViewControl);
            first = ViewSelectionStart(kViewControl);
            found = text.substr(first, ViewSelectionEnd(kViewControl) - first);
            TriggerMenuItem(kFindNextCommand);
        })
        .Then([&] {
            next = ViewSelectionStart(kViewControl);
            TriggerMenuItem(kFindPreviousCommand);
        })
        .Then([&] {
            back = ViewSelectionStart(kViewControl);
            AnswerNextModal(test::EnterNumber(12));
            TriggerMenuItem(kGoToLineCommand);
        })
        // The dialog has closed before the command has gone on.
        .WaitFor([] { return ViewCaretLine(kViewControl) != 14; })
        .Then([&] {
            lineAfterGoTo = ViewCaretLine(kViewControl);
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
    EXPECT_NE(ReadBytes("Tintwell.prefs").find("EditorFontSize = 11\r\n"), std::string::npos);
}

TEST_F(ViewerTest, FileChangedOnDiskIsShownAgainWhereTheViewStoodWithoutABox) {
    WriteSettings();
    WriteBytes("watched.zt", NumberedLines(300, "x =") + "; enableasm\r\n");
    std::size_t topBefore = 0;
    std::size_t topAfter = 1;
    std::string textAfterRemoval;
    bool asmAfterReload = true;
    SeenMessageBox reloadOfGoneFile;
    Script script;
    script
        .Then([&] {
            GoToViewLine(kViewControl, 200);
            topBefore = ViewTopLine(kViewControl);
            // The user's own choice of the option stays over a reload that does not change it.
            TriggerMenuItem(kAsmCommand);
            WriteBytes("watched.zt", NumberedLines(300, "y =") + "; enableasm\r\n");
        })
        .WaitFor([] { return ViewText(kViewControl).starts_with("y = 1\n"); })
        .Then([&] {
            topAfter = ViewTopLine(kViewControl);
            asmAfterReload = MenuItemChecked(kAsmCommand);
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

TEST_F(ViewerTest, FileChangedWhileTheColourEditorIsOpenIsShownOnceItCloses) {
    WriteSettings();
    WriteBytes("edited.zt", "a = 1\r\n");
    Script script;
    script
        .Then([] {
            // Only the change reported here, not the watch's own report of it.
            StopWatchingFile(kSourceFileWatch);
            PostEvent({EventKind::Command, kOwnSchemeCommand});
        })
        .Then([] {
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
            TriggerMenuItem(kReloadCommand);
        })
        .Then([&] { text = ViewText(kViewControl); });
    Run({"again.zt"}, std::move(script));
    EXPECT_EQ(text, "b = 2\n");
}

TEST_F(ViewerTest, RecentFilesOpenFromTheFileMenuAndAMissingOneLeavesTheList) {
    WriteBytes("kept.zt", "kept = 1\r\n");
    const std::string gone = (work_ / "gone.zt").string();
    const std::string kept = (work_ / "kept.zt").string();
    WriteSettings("[Recent]\r\nFile1 = " + gone + "\r\nFile2 = " + kept + "\r\n");
    std::vector<std::string> menuAtStart;
    bool thirdShown = true;
    SeenMessageBox missing;
    std::vector<std::string> menuAfterMissing;
    std::string title;
    Script script;
    script
        .Then([&] {
            menuAtStart = {MenuItemText(RecentFileCommandOf(0)),
                           MenuItemText(RecentFileCommandOf(1))};
            thirdShown = MenuItemShown(RecentFileCommandOf(2));
            AnswerNextModal(PressButton(DialogButton::Ok, &missing));
            TriggerMenuItem(RecentFileCommandOf(0));
        })
        .WaitFor([] { return Settings().recentFiles.size() == 1; })
        .Then([&] {
            menuAfterMissing = {MenuItemText(RecentFileCommandOf(0))};
            AnswerNextModal(PressButton(DialogButton::Ok));
            TriggerMenuItem(RecentFileCommandOf(0));
        })
        .WaitFor([] { return !ViewText(kViewControl).empty(); })
        .Then([&] { title = WindowTitle(kMainWindow); });
    Run({}, std::move(script));

    EXPECT_EQ(menuAtStart, (std::vector<std::string>{"&1  " + gone, "&2  " + kept}));
    EXPECT_FALSE(thirdShown);
    EXPECT_EQ(missing.title, L(Text::ErrorTitle));
    EXPECT_EQ(missing.text, L(Text::FileNotOpened));
    EXPECT_EQ(menuAfterMissing, (std::vector<std::string>{"&1  " + kept}));
    EXPECT_EQ(title, "Tintwell - kept.zt");
    EXPECT_EQ(Documents().currentFile, kept);
    const std::string saved = ReadBytes("Tintwell.prefs");
    EXPECT_NE(saved.find("[Recent]\r\nFile1 = " + kept + "\r\nFile2 = \r\n"), std::string::npos)
        << saved;
}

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

TEST_F(ViewerTest, PdfExportWritesThePagesOrSaysItCannot) {
    if (!ViewPrintsPages()) GTEST_SKIP() << "this toolkit's view has no pages yet";
    WriteSettings();
    SeenMessageBox written;
    SeenMessageBox failed;
    std::string dialogTitle;
    Script script;
    script
        .Then([&] {
            AnswerNextModal([&](const DialogShown& dialog) {
                dialogTitle = dialog.title;
                AcceptFileDialog((work_ / "demo.pdf").string())(dialog);
            });
            AnswerNextModal(PressButton(DialogButton::Ok, &written));
            TriggerMenuItem(kExportPdfCommand);
        })
        .Then([&] {
            AnswerNextModal(AcceptFileDialog((work_ / "no" / "such.pdf").string()));
            AnswerNextModal(PressButton(DialogButton::Ok, &failed));
            TriggerMenuItem(kExportPdfCommand);
        })
        .Then([] {});
    Run({"demo.zt"}, std::move(script));
    EXPECT_EQ(dialogTitle, L(Text::ExportPdfDialogTitle));
    EXPECT_EQ(written.text, L(Text::PdfWritten));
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
    WriteBytes("Tintwell.prefs", "[Style]\r\nMyStyle = 1\r\n");  // German, by default
    std::vector<int> order;
    std::vector<std::pair<int, std::vector<std::string>>> shortcuts;
    std::string findText;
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

    std::vector<int> kept;
    std::copy_if(order.begin(), order.end(), std::back_inserter(kept), [](int item) {
        return std::find(std::begin(test::kMenuItems), std::end(test::kMenuItems), item) !=
               std::end(test::kMenuItems);
    });
    EXPECT_EQ(kept, std::vector<int>(std::begin(test::kMenuItems), std::end(test::kMenuItems)));
    for (int item : viewerItems)
        EXPECT_NE(std::find(order.begin(), order.end(), item), order.end()) << item;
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
        const auto it =
            std::find_if(shortcuts.begin(), shortcuts.end(),
                         [item = item](const auto& entry) { return entry.first == item; });
        ASSERT_NE(it, shortcuts.end());
        ASSERT_FALSE(it->second.empty()) << item;
        EXPECT_EQ(it->second.front(), key) << item << ": the key shown in the menu";
    }
    EXPECT_EQ(findText, "&Suchen...") << "from the German file's own keys";
}

}  // namespace
}  // namespace tintwell
