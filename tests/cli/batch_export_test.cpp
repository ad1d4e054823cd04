// Tests of the batch export in process: whole trees into an output folder, runs side by side that
// print and write exactly what a run of one file after another does, the terminal text of several
// files, and the work in order underneath.
#include "cli/batch_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "document/ansi_text.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/trailing_options.h"
#include "tests/support/test_files.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    // Every file and link below the folder after the run, by its path, with its bytes (a link as
    // "-> target").
    std::map<std::string, std::string> files;

    bool operator==(const Outcome&) const = default;
};

std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
        const std::string name = fs::relative(it->path(), folder).generic_string();
        if (it->is_symlink()) {
            files[name] = "-> " + fs::read_symlink(it->path()).generic_string();
            it.disable_recursion_pending();
        } else if (it->is_directory()) {
            files[name + "/"] = "";
        } else {
            files[name] = ReadBytes(it->path());
        }
    }
    return files;
}

ExportJob JobOf(const std::vector<std::string>& arguments) {
    const Command command = ParseCommandLine(arguments);
    const auto* job = std::get_if<ExportJob>(&command);
    EXPECT_NE(job, nullptr) << "not an export";
    return job != nullptr ? *job : ExportJob{};
}

// The run of the arguments in folder (the working directory for the run), its streams captured.
Outcome RunIn(const fs::path& folder, const std::vector<std::string>& arguments) {
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    Outcome outcome;
    std::mutex streamsMutex;  // the streams are only ever written one at a time; checked here
    BatchStreams streams{
        [&](std::string_view text) {
            const std::unique_lock<std::mutex> lock(streamsMutex, std::try_to_lock);
            EXPECT_TRUE(lock.owns_lock()) << "standard output written twice at once";
            outcome.out += text;
            return true;
        },
        [&](std::string_view text) {
            const std::unique_lock<std::mutex> lock(streamsMutex, std::try_to_lock);
            EXPECT_TRUE(lock.owns_lock()) << "standard error written twice at once";
            outcome.err += text;
            return true;
        }};
    outcome.status = RunExport(JobOf(arguments), streams);
    fs::current_path(previous);
    outcome.files = Snapshot(folder);
    return outcome;
}

class BatchExport : public ::testing::Test {
  protected:
    // The working folders sit one level down, so that the IDE's "..\Zanthic.prefs" start-up
    // looks for stays inside this test's own folder.
    fs::path Fresh(const std::string& name) {
        const fs::path folder = root_.path() / name / "work";
        fs::create_directories(folder);
        return folder;
    }

    // A copy of the folder, links kept as links.
    fs::path CopyOf(const fs::path& folder, const std::string& name) {
        const fs::path copy = root_.path() / name / "work";
        fs::create_directories(copy.parent_path());
        fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        return copy;
    }

    // A link; false where this system cannot make one (Windows without the privilege).
    static bool Link(const fs::path& target, const fs::path& at, bool folder) {
        std::error_code error;
        if (folder) {
            fs::create_directory_symlink(target, at, error);
        } else {
            fs::create_symlink(target, at, error);
        }
        return !error;
    }

    test::TempFolder root_{"tintwell-batch"};
};

// The page of a source named title, which it names in its title as Save as HTML does.
std::string PageOf(const std::string& text, std::string_view title, const ColourScheme& scheme,
                   bool numbered = false) {
    LoadKeywordTables();
    SourceDocument document = MakeSourceDocument(text);
    ClassifySource(document, ScanTrailingOptions(document.sourceBytes.data(), text.size()));
    return BuildHtmlPage(document, scheme, HtmlPageOptions{title, numbered});
}

TEST_F(BatchExport, TreeIntoAnOutputFolderMirrorsItsSourcesAndWritesNothingElse) {
    const fs::path work = Fresh("tree");
    const std::string demo = ReadBytes(fs::path(TINTWELL_SOURCE_DIR) / "examples" / "demo.zt");
    const std::string other = GenerateZanthicSource(5000, 3);
    fs::create_directories(work / "src" / "lib" / "deep");
    fs::create_directories(work / "src" / "empty");
    fs::create_directories(work / "src" / ".git");
    fs::create_directories(work / "src" / "folder.zt");
    WriteBytes(work / "src" / "main.zt", demo);
    WriteBytes(work / "src" / "lib" / "util.zti", other);
    WriteBytes(work / "src" / "lib" / "deep" / "core.zt", other + demo);
    WriteBytes(work / "src" / "folder.zt" / "inner.zt", demo);
    WriteBytes(work / "src" / "lib" / "notes.txt", "not a source");
    WriteBytes(work / "src" / "lib" / "util.html", "an old page beside its source");
    WriteBytes(work / "src" / ".git" / "hidden.zt", demo);
    WriteBytes(work / "src" / ".hidden.zt", demo);
    WriteBytes(work / "plain.zt", other);
    const bool linked = Link(work / "src", work / "src" / "lib" / "loop", true) &&
                        Link(fs::path("..") / "main.zt", work / "src" / "lib" / "alias.zt", false);
    const auto before = Snapshot(work);

    const Outcome html = RunIn(work, {"--html", "-r", "-o", "out/pages", "src", "plain.zt"});
    EXPECT_EQ(html.status, 0) << html.err;
    EXPECT_EQ(html.err, "");
    EXPECT_EQ(html.out, "");
    const ColourScheme scheme = DefaultColourScheme();
    std::map<std::string, std::string> expected = before;
    expected["out/"] = expected["out/pages/"] = expected["out/pages/lib/"] =
        expected["out/pages/lib/deep/"] = expected["out/pages/folder.zt/"] = "";
    expected["out/pages/main.html"] = PageOf(demo, "main.zt", scheme);
    expected["out/pages/lib/util.html"] = PageOf(other, "util.zti", scheme);
    expected["out/pages/lib/deep/core.html"] = PageOf(other + demo, "core.zt", scheme);
    expected["out/pages/folder.zt/inner.html"] = PageOf(demo, "inner.zt", scheme);
    expected["out/pages/plain.html"] = PageOf(other, "plain.zt", scheme);
    if (linked) expected["out/pages/lib/alias.html"] = PageOf(demo, "alias.zt", scheme);
    EXPECT_EQ(html.files, expected);

    // The RTF texts are named .rtf; with line numbers the pages have them.
    const Outcome rtf = RunIn(work, {"--rtf", "-o", "texts", "-r", "src/lib/deep"});
    EXPECT_EQ(rtf.status, 0) << rtf.err;
    EXPECT_EQ(rtf.files.count("texts/core.rtf"), 1u);
    const Outcome numbered = RunIn(work, {"--html", "-rn", "-o", "numbered", "src/lib/deep"});
    EXPECT_EQ(numbered.files.at("numbered/core.html"),
              PageOf(other + demo, "core.zt", scheme, true));
}

TEST_F(BatchExport, RecursiveNeedsAFolderUnlessAFileIsMissing) {
    const fs::path work = Fresh("no-folder");
    WriteBytes(work / "a.zt", "x");
    const Outcome plainFiles = RunIn(work, {"--html", "-r", "a.zt"});
    EXPECT_EQ(plainFiles.status, 2);
    EXPECT_EQ(plainFiles.err,
              "tintwell: -r needs a FILE that is a folder: -r\n"
              "Try 'tintwell --help' for more information.\n");
    EXPECT_FALSE(fs::exists(work / "a.html"));
    const Outcome mistyped = RunIn(work, {"--html", "-r", "srcc"});
    EXPECT_EQ(mistyped.status, 1);
    EXPECT_EQ(mistyped.err, "tintwell: no such file: srcc\n");
}

// The same arguments, one file after another and side by side, in fresh copies of one folder:
// the same files, bytes, messages and exit status. Among the FILEs: a missing one, two that
// propose one page, another spelling of one of them, and a page that is also a later FILE.
TEST_F(BatchExport, SideBySideGivesWhatOneAfterAnotherGives) {
    const fs::path original = Fresh("original");
    for (int k = 0; k < 24; ++k) {
        const fs::path folder =
            original / "src" / ("part" + std::to_string(k % 5)) / (k % 2 == 0 ? "a" : "b");
        fs::create_directories(folder);
        // Sizes differ a lot, so that files finish out of order.
        const std::size_t size = k % 7 == 0 ? 400000 : 1000 + 997 * static_cast<std::size_t>(k);
        WriteBytes(folder / ("f" + std::to_string(k) + (k % 3 == 0 ? ".zti" : ".zt")),
                   GenerateZanthicSource(size, static_cast<std::uint32_t>(k + 1)));
    }
    WriteBytes(original / "dup.zt", GenerateZanthicSource(3000, 77));
    WriteBytes(original / "dup.zti", GenerateZanthicSource(3000, 78));
    WriteBytes(original / "page.zt", GenerateZanthicSource(2000, 79));
    const std::vector<std::string> files = {"src",      "missing.zt", "dup.zt",    "dup.zti",
                                            "./dup.zt", "page.zt",    "page.html", "src/part1"};
    struct Mode {
        const char* name;
        std::vector<std::string> options;
    };
    const Mode modes[] = {
        {"pages beside their sources", {"--html", "-r"}},
        {"pages into a folder", {"--html", "-r", "-o", "out"}},
        {"terminal text", {"--ansi=256", "-n", "-r"}},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        std::vector<std::string> arguments = mode.options;
        arguments.insert(arguments.end(), files.begin(), files.end());
        std::vector<std::string> sequential = arguments;
        sequential.push_back("-j1");
        const Outcome expected =
            RunIn(CopyOf(original, std::string("one-") + mode.name), sequential);
        EXPECT_EQ(expected.status, 1);
        EXPECT_NE(expected.err.find("tintwell: no such file: missing.zt\n"), std::string::npos)
            << expected.err;
        for (int run = 0; run < 3; ++run) {
            std::vector<std::string> parallel = arguments;
            parallel.push_back("-j" + std::to_string(3 + 5 * run));
            const Outcome got = RunIn(
                CopyOf(original, std::string("side-") + mode.name + std::to_string(run)), parallel);
            EXPECT_EQ(got.status, expected.status);
            EXPECT_EQ(got.err, expected.err);
            EXPECT_TRUE(got.out == expected.out) << "standard output differs";
            EXPECT_TRUE(got.files == expected.files) << "the files written differ";
        }
    }
}

// Standard output is written by the file whose turn it is as its text is built; the files after
// it hold theirs meanwhile, beyond a MiB in a temporary file, until their turn has come.
TEST_F(BatchExport, TerminalTextOfSeveralFilesFollowsTheirOrder) {
    const fs::path work = Fresh("ansi");
    std::string expected;
    std::vector<std::string> arguments{"--ansi", "-j", "4"};
    LoadKeywordTables();
    for (int k = 0; k < 12; ++k) {
        // The large ones give terminal texts of more than a MiB.
        const std::string text = GenerateZanthicSource(k % 4 == 0 ? 600000 : 900, k + 1u);
        const std::string name = "t" + std::to_string(k) + ".zt";
        WriteBytes(work / name, text);
        arguments.push_back(name);
        SourceDocument document = MakeSourceDocument(text);
        ClassifySource(document, ScanTrailingOptions(document.sourceBytes.data(), text.size()));
        expected += BuildAnsiText(document, DefaultColourScheme());
    }
    ASSERT_GT(expected.size(), std::size_t{3} << 20);
    const Outcome outcome = RunIn(work, arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out == expected);
    EXPECT_EQ(outcome.files.size(), 12u) << "nothing written but to standard output";
}

// Every file whose text does not reach standard output says so, whether it was written as it was
// built or held until its turn; the files written elsewhere are not concerned.
TEST_F(BatchExport, StandardOutputThatFailsFailsTheFilesWritingToIt) {
    const fs::path work = Fresh("failing");
    for (const char* name : {"a.zt", "b.zt", "c.zt"})
        WriteBytes(work / name, GenerateZanthicSource(300000, 5));
    for (const char* jobs : {"-j1", "-j3"}) {
        SCOPED_TRACE(jobs);
        const fs::path previous = fs::current_path();
        fs::current_path(work);
        std::string err;
        std::size_t taken = 0;
        const BatchStreams streams{[&taken](std::string_view text) {
                                       // A pipe whose reader goes away after the first 100 KB.
                                       taken += text.size();
                                       return taken <= 100000;
                                   },
                                   [&err](std::string_view text) {
                                       err += text;
                                       return true;
                                   }};
        const int status = RunExport(JobOf({"--ansi", jobs, "a.zt", "b.zt", "c.zt"}), streams);
        fs::current_path(previous);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err,
                  "tintwell: cannot write: standard output\n"
                  "tintwell: cannot write: standard output\n"
                  "tintwell: cannot write: standard output\n");
    }
}

// The layouts for other places from the command line: a linked style sheet written once and
// linked by its address from each page below -o DIR, BBCode to standard output, the picture and
// the LaTeX text beside their sources, each the writer's own output.
TEST_F(BatchExport, LayoutsForOtherPlacesAreWrittenWhereTheirOptionsSay) {
    const fs::path work = Fresh("layouts");
    fs::create_directories(work / "src" / "lib");
    WriteBytes(work / "src" / "a.zt", "If x [b] ; c\r\n");
    WriteBytes(work / "src" / "lib" / "b.zt", "EndIf\r\n");
    const Outcome pages = RunIn(work, {"--html", "--css", "--stylesheet", "site/css/s.css", "-r",
                                       "-o", "site", "-j", "1", "src"});
    ASSERT_EQ(pages.status, 0) << pages.err;
    EXPECT_EQ(pages.files.at("site/css/s.css"), BuildStylesheet(DefaultColourScheme(), nullptr));
    EXPECT_NE(pages.files.at("site/a.html").find("<link rel=stylesheet href=\"css/s.css\">"),
              std::string::npos);
    EXPECT_NE(pages.files.at("site/lib/b.html").find("<link rel=stylesheet href=\"../css/s.css\">"),
              std::string::npos);

    const Outcome bbcode = RunIn(work, {"--bbcode", "src/a.zt"});
    ASSERT_EQ(bbcode.status, 0) << bbcode.err;
    EXPECT_EQ(bbcode.out,
              "[font=Courier New][color=#006666][b]If[/b] [/color]x [[i][/i]b] "
              "[color=#00AAAA]; c\r\n[/color][/font]");

    const Outcome pictures =
        RunIn(work, {"--svg", "--lines", "1", "--width", "4", "--cut", "src/a.zt"});
    ASSERT_EQ(pictures.status, 0) << pictures.err;
    EXPECT_NE(pictures.files.at("src/a.svg").find("<svg"), std::string::npos);
    const Outcome latex = RunIn(work, {"--latex", "--fragment", "src/a.zt"});
    ASSERT_EQ(latex.status, 0) << latex.err;
    EXPECT_NE(latex.files.at("src/a.tex").find("\\begin{Verbatim}"), std::string::npos);
}

// A dark scheme that cannot be read, and a style sheet that would replace a source, stop the run
// before anything is written.
TEST_F(BatchExport, SchemeAndStyleSheetFailuresWriteNothing) {
    const fs::path work = Fresh("refused");
    WriteBytes(work / "a.zt", "If\r\n");
    const auto before = Snapshot(work);
    const Outcome missing = RunIn(work, {"--html", "--css", "--dark-scheme", "none.prefs", "a.zt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "tintwell: no such file: none.prefs\n");
    EXPECT_EQ(missing.files, before);
    const Outcome onSource = RunIn(work, {"--html", "--css", "--stylesheet", "a.zt", "a.zt"});
    EXPECT_EQ(onSource.status, 1);
    EXPECT_EQ(onSource.err, "tintwell: output would replace the input: a.zt\n");
    EXPECT_EQ(onSource.files, before);
}

}  // namespace
}  // namespace tintwell
