// The commands on the real windows of the toolkit: loading a file, Open, the view refresh, the
// HTML export and Save, with their dialogs and message boxes answered from a ticker.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "document/read_source.h"
#include "document/rtf_render.h"
#include "platform/files.h"
#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/file_commands.h"
#include "shell/commands/program_numbers.h"
#include "shell/commands/view_commands.h"
#include "tests/document/document_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/modal_answer.h"
#include "tests/support/test_files.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using test::AcceptFileDialog;
using test::AnswerNextModal;
using test::PressButton;
using test::SeenMessageBox;

// AnswerFileDialog fills this while the dialog is up, and the test reads it once the command has
// returned. If no file dialog came, shown stays false and the other fields stay empty, so tests
// check shown first.
struct SeenFileDialog {
    bool shown = false;
    std::string title;
    std::string selected;              // the proposed file, as an absolute path
    std::vector<std::string> filters;  // as "Description|*.a;*.b", every file as "*.*"
};

// A filter as the dialog lists it, "Description (*.a *.b)" or "Description (*.a;*.b)", as
// "Description|*.a;*.b"; the toolkits write every file as "*" or "*.*".
std::string Offered(const std::string& listed) {
    // Searching from the end keeps a description that contains its own " (" whole. For "L34 (*.zt
    // *.zti)", 16 characters long, open is 3, the 10 characters from position 5 are the patterns,
    // and the result is "L34|*.zt;*.zti".
    const std::size_t open = listed.rfind(" (");
    // A name without a pattern list comes back unchanged. back() is reached only after " (" was
    // found, so it is not called on an empty string.
    if (open == std::string::npos || listed.back() != ')') return listed;
    std::string patterns = listed.substr(open + 2, listed.size() - open - 3);
    std::replace(patterns.begin(), patterns.end(), ' ', ';');
    if (patterns == "*") patterns = "*.*";
    return listed.substr(0, open) + "|" + patterns;
}

// Notes what a file dialog offers, then answers it with path (empty cancels).
test::DialogAnswer AnswerFileDialog(SeenFileDialog* seen, const std::string& path) {
    // path is copied into the answer but seen is only pointed to, so the test's struct must still
    // exist when the dialog comes up.
    return [seen, path](const DialogShown& dialog) {
        if (dialog.kind == DialogKind::OpenFile || dialog.kind == DialogKind::SaveFile) {
            seen->shown = true;
            seen->title = dialog.title;
            seen->selected = dialog.file;
            // Cleared first, so that an answer used twice lists only the filters of the latest
            // dialog.
            seen->filters.clear();
            for (const std::string& filter : dialog.filters)
                seen->filters.push_back(Offered(filter));
        }
        // Called for any kind of dialog, after the notes are taken, so selected holds what the
        // command proposed and not the path given here.
        AcceptFileDialog(path)(dialog);
    };
}

// The toolkit and the main window are set up once and shared by the tests below. The program's
// global state is put back before each test, and each gets its own temporary folder.
class Commands : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The arguments are static so that they stay valid should the toolkit hold on to them
        // after InitToolkit returns. name is a writable array because argv needs plain char
        // pointers, and the list ends in a null pointer as it does for main.
        static int argc = 1;
        static char name[] = "tintwell_shell_tests";
        static char* argv[] = {name, nullptr};
        // Without a display this is false. SetUp then skips each test, and TearDownTestSuite has
        // nothing to shut down.
        ready_ = InitToolkit(argc, argv);
        if (!ready_) return;
        LoadKeywordTables();
        if (!WindowExists(kMainWindow)) {
            OpenWindow(kMainWindow, 0, 0, 640, 480, "Tintwell", kWindowNormal, 0);
            // The title and item calls below name no window or menu, so they depend on this call
            // coming first.
            CreateMenu(kMainWindow);
            AddMenuTitle("Options");
            AddMenuItem(kAsmCommand, "Assembler");
            CreateRichTextView(kMainWindow, kViewControl, 0, 0, 640, 400);
        }
    }

    // The application must go before static destruction, which runs after the platform plugin
    // has been unloaded.
    static void TearDownTestSuite() {
        if (ready_) ShutdownToolkit();
        ready_ = false;
    }

    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run, but GoogleTest still calls
        // TearDown, with folder_ empty.
        if (!ready_) GTEST_SKIP() << "no display";
        // Each string becomes its own index, so a test can tell which entry a box or dialog used,
        // whatever the wording or language: "L4" is entry 4.
        for (std::size_t i = 0; i < kLanguageStringCount; ++i)
            Language()[i] = "L" + std::to_string(i);
        // Tests change the scheme, the document, the current file, the menu check and the title,
        // so all of them are put back here. The view's text is not: it still shows the previous
        // test's text until a load or refresh replaces it.
        Settings().scheme = DefaultColourScheme();
        Documents().document.reset();
        Documents().currentFile.clear();
        SetMenuItemChecked(kAsmCommand, false);
        SetWindowTitle(kMainWindow, "Tintwell");
        folder_ = test::MakeTempFolder("tintwell-commands");
    }

    void TearDown() override {
        // An answer that was queued but never used, for example after a failed ASSERT or a skip,
        // would otherwise answer a dialog of the next test.
        test::ClearModalAnswers();
        EXPECT_TRUE(test::RemoveFolder(folder_));
    }

    // name may include a subfolder, which must already exist. The check is an EXPECT because
    // ASSERT macros cannot be used in a function that returns a value.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(testing::WriteFileBytes(path, bytes));
        return path;
    }

    // Loads path answering the box it shows; the box is returned.
    SeenMessageBox Load(const std::string& path, bool expected = true) {
        SeenMessageBox seen;
        // The answer is queued before the load because the box is modal: LoadSourceFile does not
        // return until something has pressed its button.
        AnswerNextModal(PressButton(DialogButton::Ok, &seen));
        EXPECT_EQ(LoadSourceFile(path), expected) << path;
        return seen;
    }

    // Information boxes take their title from entry 0 and carry no icon. Errors take entry 3 and
    // the error icon, so a text shown in the wrong kind of box fails here.
    static void ExpectInformation(const SeenMessageBox& seen, const std::string& text) {
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "L0");
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.icon, MessageIcon::None);
    }
    static void ExpectError(const SeenMessageBox& seen, const std::string& text) {
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "L3");
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.icon, MessageIcon::Error);
    }

    static inline bool ready_ = false;
    std::filesystem::path folder_;
};

TEST_F(Commands, LoadingShowsTheColouredTextTitleAndInformation) {
    const std::string text = "If a=1 ; note\r\nDebug \"x\"\r\n; EnableASM\r\n";
    const SeenMessageBox seen = Load(Write("first.zt", text));
    ExpectInformation(seen, "L1");
    ASSERT_NE(Documents().document, nullptr);
    EXPECT_EQ(testing::SourceText(*Documents().document), text);
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - first.zt");
    // SetUp unchecked the item, so the load itself checked it, because of the "; EnableASM"
    // comment in the text.
    EXPECT_TRUE(MenuItemChecked(kAsmCommand));
    EXPECT_EQ(ViewText(kViewControl), testing::WithoutCrAndZero(text));

    // The keyword is bold in its class colour, the comment in its own.
    const std::vector<ViewCharFormat> formats = ViewFormats(kViewControl);
    // Guards the fixed indexes below. The view drops carriage returns, so its positions equal
    // source positions up to the first line end: 0 is the "I" of If, 2 the space after it, and 7
    // the semicolon that starts the comment.
    ASSERT_GE(formats.size(), 10u);
    const ColourScheme& scheme = Settings().scheme;
    EXPECT_TRUE(formats[0].bold);
    EXPECT_EQ(formats[0].colour, scheme.colours[3]);
    EXPECT_FALSE(formats[2].bold);
    EXPECT_EQ(formats[7].colour, scheme.colours[4]);
    EXPECT_EQ(ViewBackground(kViewControl), scheme.colours[0]);
}

TEST_F(Commands, MissingFileWithoutDocumentKeepsTheStateAndReportsAnError) {
    // The check and the unusual background are set by hand, so the test can tell state that was
    // kept from state that was reset.
    SetMenuItemChecked(kAsmCommand, true);
    Settings().scheme.colours[0] = 0x00C0FFEE;
    const SeenMessageBox seen = Load((folder_ / "missing.zt").string(), false);
    ExpectError(seen, "L4");
    EXPECT_EQ(Documents().document, nullptr);
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell");
    EXPECT_TRUE(MenuItemChecked(kAsmCommand));
    EXPECT_EQ(ViewBackground(kViewControl), 0x00C0FFEEu);  // the view was refreshed all the same
}

TEST_F(Commands, MissingFileKeepsThePreviousDocumentOnScreen) {
    Load(Write("kept.zt", "Debug 1\n"));
    // "Debug 1" has no EnableASM comment, so its load left the item unchecked. Checking it now
    // shows that the failed load does not touch it.
    SetMenuItemChecked(kAsmCommand, true);
    const SeenMessageBox seen = Load((folder_ / "missing.zt").string(), false);
    ExpectError(seen, "L4");
    ASSERT_NE(Documents().document, nullptr);
    EXPECT_EQ(testing::SourceText(*Documents().document), "Debug 1\n");
    EXPECT_EQ(ViewText(kViewControl), "Debug 1\n");
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - kept.zt");
    EXPECT_TRUE(MenuItemChecked(kAsmCommand));
}

TEST_F(Commands, EmptyFileLoadsAsAnEmptyDocument) {
    Load(Write("full.zt", "Debug 1\n; enableasm\n"));
    // Must hold first, or the unchecked item after the second load would prove nothing. The
    // lower-case spelling here also shows that the case of the comment does not matter.
    ASSERT_TRUE(MenuItemChecked(kAsmCommand));
    const SeenMessageBox seen = Load(Write("empty.zt", ""));
    ExpectInformation(seen, "L1");
    ASSERT_NE(Documents().document, nullptr);
    // Both arrays hold one element more than the source has bytes, so an empty file gives a size
    // of 1 and not 0.
    EXPECT_EQ(Documents().document->sourceBytes.size(), 1u);
    EXPECT_EQ(Documents().document->styleBytes.size(), 1u);
    EXPECT_FALSE(MenuItemChecked(kAsmCommand));
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - empty.zt");
    EXPECT_EQ(ViewText(kViewControl), "");
}

TEST_F(Commands, HighBytesAndZeroBytesLoadByteForByte) {
    std::string bytes = "If x\r\n";
    // Covers each byte value from 128 to 255 once, so a conversion of the text to another encoding
    // would show.
    for (int b = 128; b < 256; ++b)
        bytes += static_cast<char>(b);
    // The length is given because a string built from the bare literal would stop at its first
    // zero byte. The braces and the backslash have a meaning of their own in RTF and must reach
    // the view as plain text. With the 6 bytes of the first line and the 128 high bytes, the file
    // has 143 bytes.
    bytes += std::string("\0a\0\r\n{b}\\", 9);
    const std::string path = Write("bytes.zt", bytes);
    ExpectInformation(Load(path), "L1");
    ASSERT_NE(Documents().document, nullptr);
    EXPECT_EQ(Documents().document->sourceBytes.size() - 1, std::filesystem::file_size(path));
    EXPECT_EQ(testing::SourceText(*Documents().document), bytes);
    EXPECT_EQ(ViewText(kViewControl), testing::WithoutCrAndZero(bytes));
}

// The title is the name after the platform's last separator: on POSIX a backslash is a byte of
// the name.
TEST_F(Commands, LoadingSetsTheTitleFromTheFilePart) {
    std::filesystem::create_directories(folder_ / "sub");
    Write("sub/named.zti", "x");
    // Joined with a forward slash by hand, so the path contains one on Windows too.
    Load(folder_.string() + "/sub/named.zti");
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - named.zti");
#ifndef _WIN32
    Write("back\\slash.zt", "y");
    Load(folder_.string() + "/back\\slash.zt");
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - back\\slash.zt");
#endif
}

TEST_F(Commands, FileTooLargeToHoldKeepsThePreviousDocument) {
    Load(Write("small.zt", "Debug 1\n"));
    const std::filesystem::path huge = folder_ / "huge.zt";
    // The helper returns an empty string on success and otherwise the reason why such a file
    // cannot be made here, which becomes the skip message.
    if (const std::string why = testing::MakeFileTooLargeToHold(huge); !why.empty()) {
        GTEST_SKIP() << why;
    }
    ExpectError(Load(huge.string(), false), "L4");
    ASSERT_NE(Documents().document, nullptr);
    EXPECT_EQ(testing::SourceText(*Documents().document), "Debug 1\n");
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - small.zt");
}

// Open and Reload read through the same code as the command line: a file that another program
// cuts short while it is read shows the usual error box and leaves what was shown.
TEST_F(Commands, FileChangedWhileReadKeepsWhatWasShown) {
    Load(Write("shown.zt", "Debug 1\n"));
    const std::string path = Write("changing.zt", std::string(std::size_t{1} << 20, 'a'));
    bool cut = false;
    // Set only after shown.zt has loaded, so that load is not disturbed. The hook cuts the file
    // from 1,048,576 to 100 bytes on its first call; cut stops later calls from doing it again.
    SetSourceReadHookForTesting([&](std::uint64_t) {
        if (!cut) std::filesystem::resize_file(path, 100);
        cut = true;
    });
    ExpectError(Load(path, false), "L4");
    // The file gets its full size back and the hook is armed again. Otherwise the reload would
    // find a steady file of 100 bytes, with nothing changing during the read.
    testing::WriteFileBytes(path, std::string(std::size_t{1} << 20, 'a'));
    cut = false;
    SeenMessageBox reloadBox;
    AnswerNextModal(PressButton(DialogButton::Ok, &reloadBox));
    EXPECT_FALSE(ReloadSourceFile(path, true));
    ExpectError(reloadBox, "L4");
    // The hook is global and refers to local variables of this test, so it must be removed before
    // the test ends.
    SetSourceReadHookForTesting({});
    ASSERT_NE(Documents().document, nullptr);
    EXPECT_EQ(testing::SourceText(*Documents().document), "Debug 1\n");
    EXPECT_EQ(ViewText(kViewControl), "Debug 1\n");
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - shown.zt");
}

TEST_F(Commands, RefreshWithoutDocumentAppliesColourAndFontOnly) {
    Load(Write("shown.zt", "Debug 1\n"));
    // Only the document goes; the view still holds the loaded text. The last check relies on this
    // to show that a refresh without a document leaves the text alone.
    Documents().document.reset();
    Settings().scheme.colours[0] = 0x00123456;
    Settings().scheme.fontName = "Monospace";
    Settings().scheme.fontSize = 14;
    EXPECT_EQ(RefreshView(), 0u);
    EXPECT_EQ(ViewBackground(kViewControl), 0x00123456u);
    EXPECT_EQ(ViewFontName(kViewControl), "Monospace");
    EXPECT_EQ(ViewFontPoints(kViewControl), 14);
    EXPECT_EQ(ViewText(kViewControl), "Debug 1\n");
}

// The toolkit's reader gives back every sample of the golden corpus with the colour and weight
// of each style byte, and a complete text reports no error.
TEST_F(Commands, ViewShowsTheSampleWithEveryClassColour) {
    const auto text = testing::ReadFileBytes(std::string(TINTWELL_SOURCE_DIR) +
                                             "/tests/fixtures/golden/sample.zt");
    ASSERT_TRUE(text.has_value());
    ColourScheme& scheme = Settings().scheme;
    for (std::size_t c = 0; c < scheme.colours.size(); ++c) {
        // Gives each class a colour of its own, so that text drawn in the wrong class cannot match
        // by chance: class 0 gets 0x0A1B2C, class 1 gets 0x143658. The mask keeps the value within
        // the 24 bits of a colour.
        scheme.colours[c] = static_cast<std::uint32_t>(0x0A1B2C * (c + 1)) & 0xFFFFFF;
    }
    // The document is put in place directly instead of through LoadSourceFile, so no message box
    // appears and no answer is queued.
    Documents().document = std::make_shared<SourceDocument>(testing::MakeDocument(*text));
    EXPECT_EQ(RefreshView(), 0u);
    const SourceDocument& document = *Documents().document;
    EXPECT_EQ(ViewText(kViewControl), testing::WithoutCrAndZero(*text));
    const std::vector<ViewCharFormat> formats = ViewFormats(kViewControl);
    // formats has one entry for each character in the view, while source counts bytes of the file,
    // so the two drift apart at each carriage return. For "a\r\nb", entry 1 is the line feed and
    // source moves from 1 to 2 to meet it. Only carriage returns are skipped, so the sample must
    // hold no zero bytes.
    std::size_t source = 0;
    for (const ViewCharFormat& format : formats) {
        while (source < text->size() && (*text)[source] == '\r')
            ++source;
        // Stops the test before the next line could read past the source, should the view hold
        // more characters than expected.
        ASSERT_LT(source, text->size());
        const std::uint8_t style = document.styleBytes[source];
        // The expected colour goes through DrawnClassOf because the style byte is not itself the
        // index into the colours. ASSERT ends the test at the first wrong position instead of
        // reporting each one after it.
        ASSERT_EQ(format.colour, scheme.colours[static_cast<std::size_t>(DrawnClassOf(style))])
            << "position " << source;
        ASSERT_EQ(format.bold, IsBoldStyle(style)) << "position " << source;
        ++source;
    }
}

TEST_F(Commands, OpenLoadsTheChosenFileAndKeepsItsPath) {
    const std::string path = Write("chosen.zt", "Debug 1\n");
    // The current file set here is what the dialog must propose, and it is a different name from
    // the one chosen, so the two cannot be confused.
    Documents().currentFile = (folder_ / "start.zt").string();
    SeenFileDialog dialog;
    SeenMessageBox box;
    // Answers are queued in the order the windows come up: first the file dialog, then the box
    // that reports the load.
    AnswerNextModal(AnswerFileDialog(&dialog, path));
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    OpenSourceCommand();
    ASSERT_TRUE(dialog.shown);
    EXPECT_EQ(dialog.title, "L33");
    ASSERT_EQ(dialog.filters.size(), 2);
    EXPECT_EQ(dialog.filters[0], "L34|*.zt;*.zti");
    EXPECT_EQ(dialog.filters[1], "L35|*.*");
    EXPECT_EQ(dialog.selected, (folder_ / "start.zt").string());
    ExpectInformation(box, "L1");
    EXPECT_EQ(Documents().currentFile, path);
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - chosen.zt");
}

TEST_F(Commands, FailedOpenRestoresTheCurrentFile) {
    Load(Write("old.zt", "Debug 1\n"));
    // Load calls LoadSourceFile directly and not the Open command, so the test sets the current
    // file itself to have a value to return to.
    Documents().currentFile = (folder_ / "old.zt").string();
    SeenFileDialog dialog;
    SeenMessageBox box;
    AnswerNextModal(AnswerFileDialog(&dialog, (folder_ / "gone.zt").string()));
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    OpenSourceCommand();
    ExpectError(box, "L4");
    EXPECT_EQ(Documents().currentFile, (folder_ / "old.zt").string());
    EXPECT_EQ(testing::SourceText(*Documents().document), "Debug 1\n");
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell - old.zt");
}

TEST_F(Commands, CancelledOpenChangesNothing) {
    Documents().currentFile = "keep.zt";
    SeenFileDialog dialog;
    // The returned handle tells whether the answer was used. Without the check on done, a command
    // that showed no dialog at all would pass this test too.
    auto answered = AnswerNextModal(AnswerFileDialog(&dialog, ""));
    OpenSourceCommand();  // a message box now would be unexpected and fail the test
    EXPECT_TRUE(answered->done);
    EXPECT_EQ(Documents().currentFile, "keep.zt");
    EXPECT_EQ(Documents().document, nullptr);
    EXPECT_EQ(WindowTitle(kMainWindow), "Tintwell");
}

TEST_F(Commands, ExportWritesThePageAndReportsSuccess) {
    Load(Write("demo.zt", "If a<b ; c&d\r\n"));
    const std::string target = (folder_ / "demo.html").string();
    SeenMessageBox box;
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    ExportHtml(target);
    ExpectInformation(box, "L5");
    // ExportHtml is given only a target, so the expected page is built without a title argument,
    // unlike the page of the Save command below. A missing file reads as no value and compares
    // unequal.
    EXPECT_EQ(testing::ReadFileBytes(target),
              BuildHtmlPage(*Documents().document, Settings().scheme));
}

TEST_F(Commands, ExportToAFolderThatDoesNotExistReportsAnErrorAndWritesNothing) {
    Load(Write("demo.zt", "Debug 1\n"));
    const std::filesystem::path target = folder_ / "no such folder" / "demo.html";
    SeenMessageBox box;
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    ExportHtml(target.string());
    ExpectError(box, "L6");
    // The export must not create the missing folder on its own.
    EXPECT_FALSE(std::filesystem::exists(target.parent_path()));
}

TEST_F(Commands, ExportOnAFullDiskReportsAnErrorAndKeepsTheOldPage) {
    std::string text;
    // 200,000 lines of 13 bytes make a source of 2,600,000 bytes, so its page is sure to pass the
    // limit of 1,048,576 bytes set below.
    for (int i = 0; i < 200000; ++i)
        text += "Debug 1 ; x\r\n";
    Load(Write("demo.zt", text));
    const std::string target = Write("demo.html", "old page");
    SeenMessageBox box;
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    {
        // The block confines the limit to the export. The source and the old page are written
        // before it, since the source alone is larger than the limit.
        testing::FileSizeLimit full(1 << 20);
        if (!full.active()) GTEST_SKIP() << "file sizes cannot be limited here";
        ExportHtml(target);
    }
    ExpectError(box, "L6");
    EXPECT_EQ(testing::ReadFileBytes(target), "old page");
}

TEST_F(Commands, ExportFailingAtItsLastStepReportsAnErrorAndKeepsTheOldPage) {
    Load(Write("demo.zt", "Debug 1\r\n"));
    const std::string target = Write("demo.html", "old page");
    SeenMessageBox box;
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    // Returning false makes the last step of the write fail after the new page has been prepared.
    // The hook is global, so it is cleared straight after the export and later tests can write
    // again.
    SetAtomicWriteHookForTesting([](const std::string&, const std::string&) { return false; });
    ExportHtml(target);
    SetAtomicWriteHookForTesting({});
    ExpectError(box, "L6");
    EXPECT_EQ(testing::ReadFileBytes(target), "old page");
    // The two entries are demo.zt and demo.html; a third would be a leftover of the failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2)
        << "no temporary file is left beside the page";
}

TEST_F(Commands, SaveProposesTheNameAndWritesTheChosenFile) {
    const std::string source = Write("demo.zt", "If x\n");
    Load(source);
    Documents().currentFile = source;
    const std::string target = (folder_ / "chosen").string();  // no extension is added
    SeenFileDialog dialog;
    SeenMessageBox box;
    AnswerNextModal(AnswerFileDialog(&dialog, target));
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    SaveHtmlCommand();
    ASSERT_TRUE(dialog.shown);
    EXPECT_EQ(dialog.title, "L36");
    // The proposal is the current file with its extension replaced by .html, in the same folder.
    EXPECT_EQ(dialog.selected, (folder_ / "demo.html").string());
    ASSERT_EQ(dialog.filters.size(), 1);
    EXPECT_EQ(dialog.filters[0], "L37|*.html");
    ExpectInformation(box, "L5");
    // The Save command passes the file part of the current path as the title, so the expected page
    // is built with "demo.zt" and not with the whole path.
    EXPECT_EQ(testing::ReadFileBytes(target),
              BuildHtmlPage(*Documents().document, Settings().scheme, "demo.zt"));
}

// Save as HTML and the command line write the same page of a source, its title included.
TEST_F(Commands, SavedPageIsThePageOfTheCommandLine) {
    const std::filesystem::path work = folder_ / "work";  // no settings beside it or above
    std::filesystem::create_directories(work);
    const std::string source = (work / "demo.zt").string();
    std::filesystem::copy_file(std::filesystem::path(TINTWELL_SOURCE_DIR) / "examples" / "demo.zt",
                               source);
    Load(source);
    Documents().currentFile = source;
    SeenMessageBox box;
    AnswerNextModal(AcceptFileDialog((work / "saved.html").string()));
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    SaveHtmlCommand();
    ExpectInformation(box, "L5");

    test::ProcessOptions options;
    // The child runs in the work folder, so the relative names on its command line mean the source
    // loaded above and a page beside saved.html.
    options.workingFolder = work;
    const test::ProcessResult batch =
        test::RunProcess(TINTWELL_EXE, {"--html", "-o", "batch.html", "demo.zt"}, options);
    ASSERT_EQ(batch.exitCode, 0) << batch.startError << batch.err;
    const std::optional<std::string> saved = testing::ReadFileBytes((work / "saved.html").string());
    ASSERT_TRUE(saved.has_value());
    // Checked on its own, because two pages that both lacked the title would still be equal.
    EXPECT_NE(saved->find("<title>demo.zt</title>"), std::string::npos);
    // Compared inside EXPECT_TRUE so that a difference does not print both pages in full.
    EXPECT_TRUE(testing::ReadFileBytes((work / "batch.html").string()) == saved)
        << "tintwell --html wrote another page than Save as HTML";
}

TEST_F(Commands, SaveWithoutDocumentWritesHeadAndEndOnly) {
    Documents().currentFile = (folder_ / "failed.zt").string();  // as after a failed start-up load
    const std::string target = (folder_ / "failed.html").string();
    SeenFileDialog dialog;
    SeenMessageBox box;
    AnswerNextModal(AnswerFileDialog(&dialog, target));
    AnswerNextModal(PressButton(DialogButton::Ok, &box));
    SaveHtmlCommand();
    ExpectInformation(box, "L5");
    // The title comes from the current file's name, even though no document is loaded. The colours
    // and font in this text are those of the default scheme that SetUp restored.
    EXPECT_EQ(testing::ReadFileBytes(target),
              "<meta charset=windows-1252><title>failed.zt</title>\r\n"
              "<body bgcolor=FFFFDF text=000000>\r\n"
              "<pre><font face=\"Courier\"size=2></font></pre>");
}

TEST_F(Commands, SaveWithoutCurrentFileShowsNoDialog) {
    // SetUp left the current file empty, so this is a document with no path to derive a name from.
    Documents().document = std::make_shared<SourceDocument>(testing::MakeDocument("x"));
    SaveHtmlCommand();  // a dialog now would be unexpected and fail the test
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(Commands, CancelledSaveWritesNothing) {
    const std::string source = Write("demo.zt", "x");
    // Nothing is loaded: a current file is enough for Save to show its dialog.
    Documents().currentFile = source;
    SeenFileDialog dialog;
    auto answered = AnswerNextModal(AnswerFileDialog(&dialog, ""));
    SaveHtmlCommand();
    EXPECT_TRUE(answered->done);
    // demo.html is the name Save would propose for this source, so a page written in spite of the
    // cancel would be found here.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "demo.html"));
}

}  // namespace
}  // namespace tintwell
