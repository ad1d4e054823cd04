// The command line, run as the real program in a scratch working folder without any display.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "document/rtf_render.h"
#include "document/source_document.h"
#include "tests/support/test_files.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Directory iteration has no defined order, so the names are sorted to let two listings be
// compared with ==. Only names directly in the folder are returned: a change to a file's contents,
// or inside a subfolder, does not show.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A source whose page differs with the assembler option: bare mnemonics outside "!" lines.
constexpr char kAsmSource[] = "x.l = 1\r\nMOV eax, x\r\nADD eax, eax\r\n";

// The exit code starts at -1, which matches none of the codes the tests expect (0, 1 and 2). A run
// that did not end normally therefore cannot be taken for one that did.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// What the desktop program writes for the file: the page the Save command would write after
// loading it with its own assembler option (or the given one) in the given scheme.
std::string PageOf(const fs::path& source, const ColourScheme& scheme,
                   std::optional<bool> asmEnabled = std::nullopt) {
    LoadKeywordTables();
    std::optional<SourceDocument> document = ReadSourceDocument(source.string());
    // A failure becomes a short text instead of a page, so the comparison in the calling test
    // fails and prints the reason.
    if (!document) return "(unreadable)";
    // The scan covers every byte but the last, so sourceBytes must hold at least one. value_or
    // evaluates its argument first, so the scan runs even when asmEnabled is given, and its answer
    // is then dropped.
    const bool useAsm = asmEnabled.value_or(
        ScanTrailingOptions(document->sourceBytes.data(), document->sourceBytes.size() - 1));
    ClassifySource(*document, useAsm);
    // The page goes through a real file because WriteHtmlFile takes a path. The file lies beside
    // the source and is removed once read, so it does not turn up among the program's own outputs;
    // no test may use this name itself.
    const fs::path page = source.parent_path() / "expected.page";
    if (!WriteHtmlFile(page.string(), *document, scheme)) return "(not written)";
    std::string bytes = ReadBytes(page);
    fs::remove(page);
    return bytes;
}

// The RTF counterpart of PageOf. The text is built in memory, so no scratch file is needed, and
// the assembler option is taken from the file itself, with no way to override it.
std::string RtfOf(const fs::path& source, const ColourScheme& scheme) {
    LoadKeywordTables();
    std::optional<SourceDocument> document = ReadSourceDocument(source.string());
    if (!document) return "(unreadable)";
    ClassifySource(*document, ScanTrailingOptions(document->sourceBytes.data(),
                                                  document->sourceBytes.size() - 1));
    return BuildRtfText(*document, scheme, RtfAudience::OtherPrograms);
}

// Google Test builds a new fixture for each test, so each starts with its own temporary folder,
// which QTemporaryDir deletes at the end. Loops inside one test share that folder and must clear
// away what earlier cases left.
class BatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        // The work folder lies one level below the temporary root, so a test can put a file beside
        // it, such as "../Zanthic.prefs", without leaving the temporary folder.
        work_ = fs::path(root_.path().toStdString()) / "work";
        fs::create_directories(work_);
        demo_ = work_ / "demo.zt";
        // The tests work on a copy, so a run that overwrote its input would not damage the
        // example, which also stays available for comparison.
        fs::copy_file(fs::path(TINTWELL_SOURCE_DIR) / "examples" / "demo.zt", demo_);
    }

    // Runs the program in the work folder with no display at all: a batch run that tried to
    // create a GUI application would fail instead of passing by accident.
    RunResult Run(const QStringList& arguments, const std::optional<fs::path>& input = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The xcb platform plugin needs an X display, which was removed above. Setting it here
        // also replaces an inherited value such as "offscreen", under which a GUI application
        // could start unnoticed.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(environment);
        // The tests pass bare names such as "demo.zt" and expect outputs and settings in the work
        // folder, so the program has to start there.
        process.setWorkingDirectory(QString::fromStdString(work_.string()));
        if (input) process.setStandardInputFile(QString::fromStdString(input->string()));
        process.start(QStringLiteral(TINTWELL_EXE), arguments);
        RunResult result;
        // The wait is limited to 60 seconds and also fails if the program could not be started.
        // Either way the result keeps exit code -1 and empty texts.
        if (!process.waitForFinished(60000)) return result;
        // QProcess gives a meaningful exit code only after a normal exit. After a crash the code
        // stays -1, but the output is still collected below.
        if (process.exitStatus() == QProcess::NormalExit) result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    QTemporaryDir root_;
    fs::path work_;
    fs::path demo_;
};

// Without -o the page goes to a file named after the source, demo.zt giving demo.html, and both
// output streams stay empty.
TEST_F(BatchTest, HtmlOfTheDemoIsThePageOfTheSaveCommand) {
    const RunResult result = Run({"--html", "demo.zt"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    ASSERT_TRUE(fs::exists(work_ / "demo.html"));
    EXPECT_EQ(ReadBytes(work_ / "demo.html"), PageOf(demo_, DefaultColourScheme()));
    // Batch mode never creates the settings file.
    EXPECT_FALSE(fs::exists(work_ / "Tintwell.prefs"));
}

// One row describes the settings files to lay out before a run and the two values that tell which
// of them the program used.
struct SchemeCase {
    const char* name;
    const char* ownPrefs;         // Tintwell.prefs in the work folder, nullptr for none
    const char* idePrefsPath;     // where an IDE settings file lies, relative to the work folder
    std::uint32_t commentColour;  // CommentColor the page must use
    const char* fontName;
};

// The own file holds 255/"OwnFont", every IDE file 65280/"IdeFont".
const SchemeCase kSchemeCases[] = {
    {"first run uses the IDE file beside the work folder", nullptr, "../Zanthic.prefs", 65280,
     "IdeFont"},
    {"own scheme asked for",
     "[Style]\r\nMyStyle = 1\r\nZanthicPrefs = ide\\Zanthic.prefs\r\n"
     "[Editor]\r\nCommentColor = 255\r\nEditorFontName = OwnFont\r\n",
     "ide/Zanthic.prefs", 255, "OwnFont"},
    {"IDE scheme with a remembered path",
     "[Style]\r\nMyStyle = 0\r\nZanthicPrefs = ide\\Zanthic.prefs\r\n"
     "[Editor]\r\nCommentColor = 255\r\nEditorFontName = OwnFont\r\n",
     "ide/Zanthic.prefs", 65280, "IdeFont"},
    {"IDE file name in another case is not accepted",
     "[Style]\r\nMyStyle = 0\r\nZanthicPrefs = ide\\zanthic.prefs\r\n"
     "[Editor]\r\nCommentColor = 255\r\nEditorFontName = OwnFont\r\n",
     "ide/zanthic.prefs", 255, "OwnFont"},
    {"IDE scheme asked for but its file is missing",
     "[Style]\r\nMyStyle = 0\r\nZanthicPrefs = nowhere\\Zanthic.prefs\r\n"
     "[Editor]\r\nCommentColor = 255\r\nEditorFontName = OwnFont\r\n",
     nullptr, 255, "OwnFont"},
};

// The result shows which file won: 255 with "OwnFont" means the own settings, 65280 with "IdeFont"
// the IDE's. With MyStyle = 1 the own values hold although ide/Zanthic.prefs exists; with MyStyle
// = 0 the same layout gives the IDE's, unless that file is missing or its name differs in case.
TEST_F(BatchTest, UsesTheSchemeStartUpWouldChooseWithoutWritingSettings) {
    for (const SchemeCase& c : kSchemeCases) {
        SCOPED_TRACE(c.name);
        // All cases share one work folder, so every place a settings file may lie is cleared
        // first. Otherwise the IDE file that the first case puts above the work folder would still
        // be there for the later ones.
        fs::remove(work_ / "Tintwell.prefs");
        fs::remove_all(work_ / "ide");
        fs::remove(work_.parent_path() / "Zanthic.prefs");
        if (c.ownPrefs) WriteBytes(work_ / "Tintwell.prefs", c.ownPrefs);
        if (c.idePrefsPath) {
            // The path may lead out of the work folder, as "../Zanthic.prefs" does, or into "ide",
            // which has to be created first.
            const fs::path ide = work_ / c.idePrefsPath;
            fs::create_directories(ide.parent_path());
            WriteBytes(ide, "[Editor]\r\nCommentColor = 65280\r\nEditorFontName = IdeFont\r\n");
        }
        const std::string ownBefore = c.ownPrefs ? c.ownPrefs : "";

        const RunResult result = Run({"--html", "-o", "out.html", "demo.zt"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The settings files set only the comment colour and the font name, so everything else in
        // the expected scheme must keep its default.
        ColourScheme expected = DefaultColourScheme();
        expected.colours[static_cast<std::size_t>(StyleClass::Comment)] = c.commentColour;
        expected.fontName = c.fontName;
        EXPECT_EQ(ReadBytes(work_ / "out.html"), PageOf(demo_, expected));
        // A run must neither create the settings file where there was none nor remove one that was
        // there; the bytes compared below show that it was not rewritten either.
        EXPECT_EQ(fs::exists(work_ / "Tintwell.prefs"), c.ownPrefs != nullptr);
        if (c.ownPrefs) {
            EXPECT_EQ(ReadBytes(work_ / "Tintwell.prefs"), ownBefore);
        }
    }
}

TEST_F(BatchTest, AssemblerOptionComesFromTheFileUnlessGiven) {
    WriteBytes(work_ / "plain.zt", kAsmSource);
    WriteBytes(work_ / "withasm.zt", std::string(kAsmSource) + "; enableasm\r\n");
    // Checks the test's own premise: if the option made no difference to this source, the cases
    // below would pass whatever the program did with it.
    ASSERT_NE(PageOf(work_ / "plain.zt", DefaultColourScheme(), true),
              PageOf(work_ / "plain.zt", DefaultColourScheme(), false));
    struct Case {
        const char* file;
        const char* option;  // nullptr for none
        bool asmExpected;
    };
    const Case cases[] = {
        {"plain.zt", nullptr, false},  {"withasm.zt", nullptr, true},
        {"plain.zt", "--asm", true},   {"withasm.zt", "--no-asm", false},
        {"withasm.zt", "--asm", true}, {"plain.zt", "--no-asm", false},
    };
    // An option on the command line wins over the file in both directions: withasm.zt with
    // --no-asm gives the plain page, and plain.zt with --asm the assembler one. The option is
    // appended after the file name, so it must be accepted there too.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.option ? c.option : "(no option)"));
        QStringList arguments{"--html", "-o", "out.html", c.file};
        if (c.option) arguments.append(c.option);
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The expected page is made with asmExpected passed explicitly, so it does not depend on
        // the scan of the file's trailing options.
        EXPECT_EQ(ReadBytes(work_ / "out.html"),
                  PageOf(work_ / c.file, DefaultColourScheme(), c.asmExpected));
    }
}

// Input from a file and from standard input must give the same bytes, so the output may not depend
// on the source's name. HTML goes to standard output only with "-" as input or as the -o value,
// RTF whenever no output file is named.
TEST_F(BatchTest, StandardInputAndOutput) {
    const std::string page = PageOf(demo_, DefaultColourScheme());
    const std::string rtf = RtfOf(demo_, DefaultColourScheme());
    struct Case {
        QStringList arguments;
        bool fromStandardInput;
        const char* outputFile;  // nullptr: standard output
        // Points to one of the two strings above, which therefore have to outlive the cases.
        const std::string* expected;
    };
    const Case cases[] = {
        {{"--html", "-"}, true, nullptr, &page},
        {{"--html", "-o", "-", "demo.zt"}, false, nullptr, &page},
        {{"--html", "-o", "in.html", "-"}, true, "in.html", &page},
        {{"--rtf", "demo.zt"}, false, nullptr, &rtf},
        {{"--rtf", "-"}, true, nullptr, &rtf},
        {{"--rtf", "--output=demo.rtf", "demo.zt"}, false, "demo.rtf", &rtf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const RunResult result = c.fromStandardInput ? Run(c.arguments, demo_) : Run(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        if (c.outputFile) {
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(ReadBytes(work_ / c.outputFile), *c.expected);
        } else {
            EXPECT_EQ(result.out, *c.expected);
        }
    }
    // Every HTML case here names its output or reads standard input, so the page name derived from
    // demo.zt must never have been used.
    EXPECT_FALSE(fs::exists(work_ / "demo.html"));
}

// The missing file stands between two good ones, so the test shows that the run goes on after a
// failure and still ends with exit code 1.
TEST_F(BatchTest, MissingFileAmongSeveralIsReportedAndTheOthersAreWritten) {
    fs::copy_file(demo_, work_ / "second.zt");
    const RunResult result = Run({"--html", "demo.zt", "missing.zt", "second.zt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tintwell: no such file: missing.zt\n");
    // second.zt is a copy of demo.zt, so one expected page serves for both outputs.
    const std::string page = PageOf(demo_, DefaultColourScheme());
    EXPECT_EQ(ReadBytes(work_ / "demo.html"), page);
    EXPECT_EQ(ReadBytes(work_ / "second.html"), page);
    EXPECT_FALSE(fs::exists(work_ / "missing.html"));
}

TEST_F(BatchTest, OutputsThatCannotBeWrittenFailTheirFileOnly) {
    WriteBytes(work_ / "page.html", "If a<b\r\n");
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--html", "-o", "nofolder/out.html", "demo.zt"},
         "tintwell: cannot write: nofolder/out.html\n"},
        {{"--rtf", "-o", "nofolder/out.rtf", "demo.zt"},
         "tintwell: cannot write: nofolder/out.rtf\n"},
        // Its proposed name is its own name: the source must survive.
        {{"--html", "page.html"}, "tintwell: output would replace the input: page.html\n"},
        {{"--html", "-o", "demo.zt", "demo.zt"},
         "tintwell: output would replace the input: demo.zt\n"},
        {{"--html", "."}, "tintwell: is a folder: .\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.message);
    }
    // Both sources that were named as their own output, one through the derived name and one
    // through -o, must still hold their original bytes.
    EXPECT_EQ(ReadBytes(work_ / "page.html"), "If a<b\r\n");
    EXPECT_EQ(ReadBytes(work_ / "demo.zt"),
              ReadBytes(fs::path(TINTWELL_SOURCE_DIR) / "examples" / "demo.zt"));
}

// Both names lead to demo.html. The second source is refused instead of replacing the page just
// written, and the run ends with 1.
TEST_F(BatchTest, TwoSourcesProposingOnePageKeepTheFirst) {
    WriteBytes(work_ / "demo.zti", kAsmSource);
    const RunResult result = Run({"--html", "demo.zt", "demo.zti"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tintwell: output already written in this run: demo.html\n");
    EXPECT_EQ(ReadBytes(work_ / "demo.html"), PageOf(demo_, DefaultColourScheme()));
}

// The culprit is a piece of text that must occur somewhere in the error message, not the whole
// message.
struct UsageCase {
    QStringList arguments;
    const char* culprit;
};

TEST_F(BatchTest, InvalidUsesExitWithTwoAndNameTheCulprit) {
    const UsageCase cases[] = {
        {{"--bogus", "demo.zt"}, "--bogus"},
        {{"-x", "demo.zt"}, "-x"},
        {{"--html", "--rtf", "demo.zt"}, "--rtf"},
        {{"--html", "--asm", "--no-asm", "demo.zt"}, "--no-asm"},
        {{"--html", "-o", "out.html", "demo.zt", "other.zt"}, "-o"},
        {{"--rtf", "demo.zt", "other.zt"}, "other.zt"},
        {{"--html"}, "FILE"},
        {{"--rtf"}, "FILE"},
        {{"--html", "demo.zt", "-o"}, "-o"},
        {{"--html", "-o", "a.html", "-o", "b.html", "demo.zt"}, "-o"},
        {{"--html=yes", "demo.zt"}, "--html"},
        {{"--html", "-", "-"}, "standard input"},
        {{"-o", "out.html", "demo.zt"}, "-o"},
        {{"--asm", "demo.zt"}, "--asm"},
        {{"--no-asm", "demo.zt"}, "--no-asm"},
        {{"demo.zt", "other.zt"}, "other.zt"},
        {{"--", "demo.zt"}, "--"},
    };
    // The listing taken before the runs is compared with one taken after them, to show that a
    // refused command line leaves no new file behind. other.zt is never created, yet its cases
    // expect 2 and not 1: wrong usage is reported ahead of a missing file.
    const std::vector<std::string> before = FolderEntries(work_);
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the program's name.
        EXPECT_EQ(result.err.rfind("tintwell: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.culprit), std::string::npos) << result.err;
    }
    EXPECT_EQ(FolderEntries(work_), before);
}

TEST_F(BatchTest, HelpAndVersionNeedNoDisplay) {
    const RunResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--html"), std::string::npos);
    EXPECT_NE(help.out.find("--rtf"), std::string::npos);
    EXPECT_NE(help.out.find("--no-asm"), std::string::npos);
    const RunResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("Tintwell ", 0), 0u) << version.out;
    // The short form must print exactly the same help as the long one.
    EXPECT_EQ(Run({"-h"}).out, help.out);
    EXPECT_FALSE(fs::exists(work_ / "Tintwell.prefs"));
}

}  // namespace
}  // namespace tintwell
