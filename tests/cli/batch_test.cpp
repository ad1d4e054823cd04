// The command line, run as the real program in a scratch working folder without any display:
// exit codes, streams and files, and a table of hostile targets, settings files and limits. On
// Windows (under Wine too) the cases that need what only POSIX systems give a test are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "document/output_names.h"
#include "document/read_source.h"
#include "document/rtf_render.h"
#include "document/trailing_options.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"
#include "toolkit/text/rtf_reader.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TINTWELL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINTWELL_UNDER_ASAN 1
#endif
#endif

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;
using Arguments = std::vector<std::string>;

std::string Joined(const Arguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

// What only POSIX systems give a test: FIFOs, device files, readiness of a descriptor, a file
// system of its own. On Windows the cases that need them are skipped before they use them.
#ifdef _WIN32
constexpr bool kPosix = false;
constexpr const char* kNotHere = "not on Windows";

std::optional<std::string> MakeNode(const fs::path&, unsigned) {
    return kNotHere;
}
std::optional<std::string> MakeFifo(const fs::path&) {
    return kNotHere;
}
int OpenForReading(const fs::path&) {
    return -1;
}
void CloseDescriptor(int) {}
bool ReadableWithin(int, int) {
    return false;
}
// What the descriptor gives now, -1 at its end or on a failure.
std::ptrdiff_t ReadSome(int, char*, std::size_t) {
    return -1;
}
std::optional<std::string> MountSmallFileSystem(const fs::path&) {
    return kNotHere;
}
void Unmount(const fs::path&) {}
#else
constexpr bool kPosix = true;

std::optional<std::string> MakeNode(const fs::path& at, unsigned minor) {
    if (::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) return std::nullopt;
    return "making a device node needs privileges this run does not have";
}

std::optional<std::string> MakeFifo(const fs::path& at) {
    if (::mkfifo(at.c_str(), 0644) == 0) return std::nullopt;
    return "cannot make a FIFO here";
}

// Without waiting for a writer: a FIFO opened so gives what comes, and its end once none is left.
int OpenForReading(const fs::path& at) {
    return ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

void CloseDescriptor(int fd) {
    ::close(fd);
}

bool ReadableWithin(int fd, int milliseconds) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, milliseconds) == 1;
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}

std::optional<std::string> MountSmallFileSystem(const fs::path& at) {
    if (::geteuid() != 0) return "mounting a small file system needs root";
    fs::create_directories(at);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=256k") != 0) {
        return "this machine does not let the test mount a file system";
    }
    return std::nullopt;
}

void Unmount(const fs::path& at) {
    ::umount2(at.c_str(), MNT_DETACH);
}
#endif

// The text with each CR LF a line break alone.
std::string WithLfLineEnds(const std::string& text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
    }
    return lines;
}

// A text as a stream in text mode writes it: each line break CR LF on Windows.
std::string AsText(const std::string& text) {
    if (kPosix) return text;
    std::string written;
    for (const char c : text)
        written += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return written;
}

// A path as the program shows it: with the platform's separators.
std::string Native(std::string path) {
    if (!kPosix) std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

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

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// What the desktop program writes for the file: the page the Save command would write after
// loading it with its own assembler option (or the given one) in the given scheme, titled with
// the file's name. The page of standard input, which has no name, has no title.
std::string PageOf(const fs::path& source, const ColourScheme& scheme,
                   std::optional<bool> asmEnabled = std::nullopt, bool titled = true) {
    LoadKeywordTables();
    std::optional<SourceDocument> document = ReadSourceDocument(source.string());
    if (!document) return "(unreadable)";
    const bool useAsm = asmEnabled.value_or(
        ScanTrailingOptions(document->sourceBytes.data(), document->sourceBytes.size() - 1));
    ClassifySource(*document, useAsm);
    const fs::path page = source.parent_path() / "expected.page";
    const std::string title = titled ? PageTitleOf(source.string()) : std::string();
    if (!WriteHtmlFile(page.string(), *document, scheme, title)) return "(not written)";
    std::string bytes = ReadBytes(page);
    fs::remove(page);
    return bytes;
}

// The page of the file's bytes given on standard input.
std::string PageOfInput(const fs::path& source) {
    return PageOf(source, DefaultColourScheme(), std::nullopt, false);
}

std::string RtfOf(const fs::path& source, const ColourScheme& scheme) {
    LoadKeywordTables();
    std::optional<SourceDocument> document = ReadSourceDocument(source.string());
    if (!document) return "(unreadable)";
    ClassifySource(*document, ScanTrailingOptions(document->sourceBytes.data(),
                                                  document->sourceBytes.size() - 1));
    return BuildRtfText(*document, scheme, RtfAudience::OtherPrograms);
}

class BatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        work_ = root_.path() / "work";
        fs::create_directories(work_);
        demo_ = work_ / "demo.zt";
        fs::copy_file(fs::path(TINTWELL_SOURCE_DIR) / "examples" / "demo.zt", demo_);
    }

    struct RunOptions : test::ProcessOptions {
        // Called once the program runs, before the wait for its end.
        std::function<void(test::ChildProcess&)> whileRunning;
    };

    RunResult Run(const Arguments& arguments, const std::optional<fs::path>& input = {}) {
        RunOptions options;
        options.inputFile = input;
        return Run(arguments, options);
    }

    // Runs the program in the work folder with no display at all: a batch run that tried to
    // create a GUI application would fail instead of passing by accident. A run that has not
    // ended by the deadline is killed and fails the test.
    RunResult Run(const Arguments& arguments, RunOptions options) {
        options.workingFolder = work_;
        options.removedEnvironment.insert(options.removedEnvironment.end(),
                                          {"DISPLAY", "WAYLAND_DISPLAY"});
        // A desktop program started anyway would look for a display on the X platform, and find
        // none.
        const std::vector<std::string>& removed = options.removedEnvironment;
        if (std::find(removed.begin(), removed.end(), "QT_QPA_PLATFORM") == removed.end()) {
            options.environment.insert(options.environment.begin(), "QT_QPA_PLATFORM=xcb");
        }
        test::ChildProcess process;
        if (process.Start(TINTWELL_EXE, arguments, options) && options.whileRunning) {
            options.whileRunning(process);
        }
        const test::ProcessResult ran = process.Wait(std::chrono::seconds(20));
        RunResult result;
        if (!ran.started) {
            ADD_FAILURE() << ran.startError;
        } else if (!ran.ended) {
            ADD_FAILURE() << "tintwell " << Joined(arguments)
                          << " did not end within 20 s and was killed";
        } else {
            result = {ran.exitCode, ran.out, ran.err};
            // Messages are text: on Windows every line of them ends in CR LF, compared as LF.
            if (!kPosix) {
                EXPECT_EQ(AsText(WithLfLineEnds(ran.err)), ran.err)
                    << "a message line not ended in CR LF";
                result.err = WithLfLineEnds(ran.err);
            }
        }
        return result;
    }

    test::TempFolder root_{"tintwell-batch"};
    fs::path work_;
    fs::path demo_;
};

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

TEST_F(BatchTest, UsesTheSchemeStartUpWouldChooseWithoutWritingSettings) {
    for (const SchemeCase& c : kSchemeCases) {
        SCOPED_TRACE(c.name);
        fs::remove(work_ / "Tintwell.prefs");
        fs::remove_all(work_ / "ide");
        fs::remove(work_.parent_path() / "Zanthic.prefs");
        if (c.ownPrefs) WriteBytes(work_ / "Tintwell.prefs", c.ownPrefs);
        if (c.idePrefsPath) {
            const fs::path ide = work_ / c.idePrefsPath;
            fs::create_directories(ide.parent_path());
            WriteBytes(ide, "[Editor]\r\nCommentColor = 65280\r\nEditorFontName = IdeFont\r\n");
        }
        const std::string ownBefore = c.ownPrefs ? c.ownPrefs : "";

        const RunResult result = Run({"--html", "-o", "out.html", "demo.zt"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        ColourScheme expected = DefaultColourScheme();
        expected.colours[static_cast<std::size_t>(StyleClass::Comment)] = c.commentColour;
        expected.fontName = c.fontName;
        EXPECT_EQ(ReadBytes(work_ / "out.html"), PageOf(demo_, expected));
        EXPECT_EQ(fs::exists(work_ / "Tintwell.prefs"), c.ownPrefs != nullptr);
        if (c.ownPrefs) {
            EXPECT_EQ(ReadBytes(work_ / "Tintwell.prefs"), ownBefore);
        }
    }
}

TEST_F(BatchTest, AssemblerOptionComesFromTheFileUnlessGiven) {
    WriteBytes(work_ / "plain.zt", kAsmSource);
    WriteBytes(work_ / "withasm.zt", std::string(kAsmSource) + "; enableasm\r\n");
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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.option ? c.option : "(no option)"));
        Arguments arguments{"--html", "-o", "out.html", c.file};
        if (c.option) arguments.push_back(c.option);
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ReadBytes(work_ / "out.html"),
                  PageOf(work_ / c.file, DefaultColourScheme(), c.asmExpected));
    }
}

TEST_F(BatchTest, StandardInputAndOutput) {
    const std::string page = PageOf(demo_, DefaultColourScheme());
    const std::string pageOfInput = PageOfInput(demo_);
    const std::string rtf = RtfOf(demo_, DefaultColourScheme());
    struct Case {
        Arguments arguments;
        bool fromStandardInput;
        const char* outputFile;  // nullptr: standard output
        const std::string* expected;
    };
    const Case cases[] = {
        {{"--html", "-"}, true, nullptr, &pageOfInput},
        {{"--html", "-o", "-", "demo.zt"}, false, nullptr, &page},
        {{"--html", "-o", "in.html", "-"}, true, "in.html", &pageOfInput},
        {{"--rtf", "demo.zt"}, false, nullptr, &rtf},
        {{"--rtf", "-"}, true, nullptr, &rtf},
        {{"--rtf", "--output=demo.rtf", "demo.zt"}, false, "demo.rtf", &rtf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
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
    EXPECT_FALSE(fs::exists(work_ / "demo.html"));
}

TEST_F(BatchTest, MissingFileAmongSeveralIsReportedAndTheOthersAreWritten) {
    fs::copy_file(demo_, work_ / "second.zt");
    const RunResult result = Run({"--html", "demo.zt", "missing.zt", "second.zt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tintwell: no such file: missing.zt\n");
    const std::string page = PageOf(demo_, DefaultColourScheme());
    EXPECT_EQ(ReadBytes(work_ / "demo.html"), page);
    EXPECT_EQ(ReadBytes(work_ / "second.html"), PageOf(work_ / "second.zt", DefaultColourScheme()));
    EXPECT_FALSE(fs::exists(work_ / "missing.html"));
}

TEST_F(BatchTest, OutputsThatCannotBeWrittenFailTheirFileOnly) {
    WriteBytes(work_ / "page.html", "If a<b\r\n");
    struct Case {
        Arguments arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--html", "-o", "nofolder/out.html", "demo.zt"},
         "tintwell: cannot write (no such file or directory): " + Native("nofolder/out.html") +
             "\n"},
        {{"--rtf", "-o", "nofolder/out.rtf", "demo.zt"},
         "tintwell: cannot write (no such file or directory): " + Native("nofolder/out.rtf") +
             "\n"},
        // Its proposed name is its own name: the source must survive.
        {{"--html", "page.html"}, "tintwell: output would replace the input: page.html\n"},
        {{"--html", "-o", "demo.zt", "demo.zt"},
         "tintwell: output would replace the input: demo.zt\n"},
        {{"--html", "."}, "tintwell: is a folder: .\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.message);
    }
    EXPECT_EQ(ReadBytes(work_ / "page.html"), "If a<b\r\n");
    EXPECT_EQ(ReadBytes(work_ / "demo.zt"),
              ReadBytes(fs::path(TINTWELL_SOURCE_DIR) / "examples" / "demo.zt"));
}

TEST_F(BatchTest, TwoSourcesProposingOnePageKeepTheFirst) {
    WriteBytes(work_ / "demo.zti", kAsmSource);
    const RunResult result = Run({"--html", "demo.zt", "demo.zti"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tintwell: output already written in this run: demo.html\n");
    EXPECT_EQ(ReadBytes(work_ / "demo.html"), PageOf(demo_, DefaultColourScheme()));
}

// The parser's table is in the batch library's tests; here the process: exit 2, both lines on
// standard error, nothing on standard output, nothing written.
TEST_F(BatchTest, UsageErrorsExitWithTwoOnStandardErrorAndWriteNothing) {
    struct Case {
        Arguments arguments;
        const char* firstLine;
    };
    const Case cases[] = {
        {{"--bogus", "demo.zt"}, "tintwell: unknown option: --bogus\n"},
        {{"--html", "demo.zt", "-o"}, "tintwell: missing value: -o\n"},
        {{"demo.zt", "other.zt"}, "tintwell: the desktop program takes one FILE: other.zt\n"},
        {{"--ansi", "-o", "out", "demo.zt", "other.zt"},
         "tintwell: --ansi writes one text to -o, not a folder: -o\n"},
        {{"--html", "-j", "0", "demo.zt"}, "tintwell: -j takes a number from 1 to 1024: 0\n"},
        {{"--html", "-r", "demo.zt"}, "tintwell: -r needs a FILE that is a folder: -r\n"},
    };
    const std::vector<std::string> before = FolderEntries(work_);
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  std::string(c.firstLine) + "Try 'tintwell --help' for more information.\n");
    }
    EXPECT_EQ(FolderEntries(work_), before);
}

TEST_F(BatchTest, TerminalTextOfTheDemoIsItsExpectedFile) {
    const std::vector<std::string> before = FolderEntries(work_);
    const RunResult result = Run({"--ansi", "demo.zt"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out == ReadBytes(fs::path(TINTWELL_SOURCE_DIR) / "tests" / "fixtures" /
                                        "ansi" / "demo.ansi"))
        << "differs from tests/fixtures/ansi/demo.ansi";
    EXPECT_EQ(FolderEntries(work_), before) << "only standard output is written";
}

// Every byte, ESC and the other control bytes among them, in any order and pair: what reaches
// the terminal holds no raw control byte but LF, tab and the CR of a CR LF.
TEST_F(BatchTest, NoControlByteOfASourceReachesTheTerminal) {
    std::string text;
    for (int first = 0; first < 256; ++first) {
        for (const int second : {first, 0x1B, 0x0D, 0x0A, 0x9B, int{'x'}}) {
            text += static_cast<char>(first);
            text += static_cast<char>(second);
        }
    }
    WriteBytes(work_ / "controls.zt", text + "\r\nIf a = 1 ; comment \x1b[2J\r\n");
    for (const Arguments& arguments :
         {Arguments{"--ansi", "controls.zt"}, Arguments{"--ansi=256", "-n", "controls.zt"}}) {
        SCOPED_TRACE(Joined(arguments));
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        ASSERT_FALSE(result.out.empty());
        for (std::size_t i = 0; i < result.out.size(); ++i) {
            const auto byte = static_cast<unsigned char>(result.out[i]);
            if (byte == '\x1b') {
                // Only the writer's own SGR sequences: ESC [ digits and semicolons m.
                const std::size_t end = result.out.find_first_not_of("0123456789;", i + 2);
                ASSERT_TRUE(result.out.compare(i, 2, "\x1b[") == 0 && end != std::string::npos &&
                            result.out[end] == 'm')
                    << "escape sequence not the writer's at byte " << i;
                i = end;
            } else if (byte == '\r') {
                ASSERT_EQ(result.out.substr(i + 1, 1), "\n") << "lone CR at byte " << i;
            } else {
                ASSERT_TRUE(byte >= 0x20 || byte == '\n' || byte == '\t')
                    << int(byte) << " at " << i;
                ASSERT_NE(byte, 0x7F) << "DEL at byte " << i;
            }
        }
    }
}

TEST_F(BatchTest, HelpAndVersionNeedNoDisplay) {
    const RunResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, AsText(std::string(HelpText())));
    EXPECT_EQ(help.err, "");
    const RunResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, AsText(VersionText()));
    EXPECT_EQ(Run({"-h"}).out, help.out);
    EXPECT_FALSE(fs::exists(work_ / "Tintwell.prefs"));
}

TEST_F(BatchTest, HelpThatCannotBeWrittenFails) {
    if (!kPosix) GTEST_SKIP() << "needs /dev/full, which Windows does not have";
    RunOptions options;
    options.outputFile = "/dev/full";
    const RunResult result = Run({"--help"}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tintwell: cannot write: standard output\n");
}

#ifdef __GLIBC__
constexpr bool kLoaderTraces = true;
#else
constexpr bool kLoaderTraces = false;
#endif

// The dynamic loader says which libraries it loads: batch runs none of Qt, the desktop program
// its own library and Qt with it, with the exit code the desktop gives without a display.
TEST_F(BatchTest, OnlyTheDesktopProgramLoadsQt) {
    if (!kLoaderTraces) GTEST_SKIP() << "needs the trace of glibc's dynamic loader (LD_DEBUG)";
    RunOptions traced;
    traced.environment = {"LD_DEBUG=libs"};
    for (const Arguments& arguments :
         {Arguments{"--version"}, Arguments{"--html", "-o", "out.html", "demo.zt"},
          Arguments{"--bogus"}}) {
        SCOPED_TRACE(Joined(arguments));
        const RunResult result = Run(arguments, traced);
        EXPECT_NE(result.exitCode, -1);
        EXPECT_NE(result.err.find("libstdc++"), std::string::npos) << "no loader trace";
        EXPECT_EQ(result.err.find("libQt6"), std::string::npos);
        EXPECT_EQ(result.err.find("libtintwell_desktop"), std::string::npos);
    }
    traced.removedEnvironment = {"QT_QPA_PLATFORM"};
    const RunResult desktop = Run({"demo.zt"}, traced);
    EXPECT_EQ(desktop.exitCode, 1);
    EXPECT_NE(desktop.err.find("libtintwell_desktop"), std::string::npos);
    EXPECT_NE(desktop.err.find("libQt6Widgets"), std::string::npos);
    EXPECT_NE(desktop.err.find("tintwell: no display is available\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(work_ / "Tintwell.prefs"));
}

// --- Hostile targets, settings files and limits ---------------------------------------------

// What a hostile case may set up and look at afterwards.
struct HostileContext {
    fs::path work;
    int reader = -1;   // a FIFO's read end, opened before the run
    std::string page;  // the demo's page and RTF text in the default scheme
    std::string rtf;
    std::string ownSchemePage;      // with the own file's CommentColor 255
    std::optional<fs::path> input;  // what the run reads as standard input
    std::string received;           // what the FIFO gave while the program ran
    fs::path mounted;               // a file system mounted for the case, unmounted after it
};

struct HostileCase {
    const char* name;
    // What the case needs that only POSIX systems give a test (on Windows it is skipped), or
    // nothing.
    const char* needs;
    // Prepares the work folder; a reason when this machine cannot (the case is skipped then).
    std::function<std::optional<std::string>(HostileContext&)> setUp;
    Arguments arguments;
    std::uint64_t addressSpace;  // 0: no limit
    std::uint64_t fileSize;      // 0: no limit
    int exitCode;
    std::string err;  // all of standard error
    std::function<void(HostileContext&, const RunResult&)> check;
    std::vector<int> closed = {};  // descriptors the program starts without
    bool withoutOverride = false;  // permissions apply as to an ordinary user
    std::function<void(HostileContext&, test::ChildProcess&)> whileRunning = {};
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr std::uint64_t kMiB = 1 << 20;

// The err of a case whose messages depend on the run (its check compares them).
const std::string kCheckedByTheCase = "(checked file by file)";

// What the cases need that only POSIX systems give a test.
constexpr const char* kPortable = nullptr;
constexpr const char* kFifos = "FIFOs";
constexpr const char* kDevices = "device files";
constexpr const char* kDevFiles = "the files of /dev";
constexpr const char* kSystemFiles = "the files of /sys and /proc";
constexpr const char* kLimits = "resource limits";
constexpr const char* kLinks = "symbolic links";
constexpr const char* kByteNames = "names whose backslash is a byte, not a separator";
constexpr const char* kPermissions = "POSIX permissions";
constexpr const char* kMounts = "a file system of its own";
constexpr const char* kLongPaths = "Linux's limit of paths, 4,096 bytes";

// A source whose texts are many times its size: every byte switches between two classes, and
// one of them needs a hex escape in RTF and the other an entity in HTML.
std::optional<std::string> MakeBigSource(HostileContext& context) {
    std::string text;
    text.reserve(16 * kMiB);
    while (text.size() < 16 * kMiB)
        text += "<\xE9";
    WriteBytes(context.work / "big.zt", text);
    return std::nullopt;
}

// A source whose page and RTF text are well beyond 16 KiB, and an old output of each.
std::optional<std::string> MakeSourceAndOldOutputs(HostileContext& context) {
    std::string text;
    const std::string demo = ReadBytes(context.work / "demo.zt");
    for (int i = 0; i < 20; ++i)
        text += demo;
    WriteBytes(context.work / "long.zt", text);
    WriteBytes(context.work / "page.html", "old page");
    WriteBytes(context.work / "page.rtf", "old text");
    return std::nullopt;
}

// The text the view's own reader reads from an RTF text; "(unreadable)" when it takes not all.
std::string TextReadFromRtf(const std::string& rtf) {
    RtfReader reader;
    const std::size_t taken =
        reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    reader.Finish();
    if (taken != rtf.size() || !reader.Finished()) return "(unreadable)";
    return reader.TakeContent().text;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A link in the work folder to a file of the system that gives fewer bytes than its size says
// (sysfs files are 4096 bytes by their size), as a file cut short while it is read does.
std::optional<std::string> LinkToFileCutShort(HostileContext& context) {
    for (const char* candidate :
         {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(candidate, error);
        if (error || size == 0 || ReadBytes(candidate).size() >= size) continue;
        fs::create_symlink(candidate, context.work / "short.zt");
        WriteBytes(context.work / "page.html", "old page");
        return std::nullopt;
    }
    return "no system file here gives fewer bytes than its size";
}

// A link to a file that gives more bytes than its size says (0 for the process's own command
// line), as a file grown while it is read does.
std::optional<std::string> LinkToFileGrown(HostileContext& context) {
    const char* const file = "/proc/self/cmdline";
    std::error_code error;
    if (fs::file_size(file, error) != 0 || error || ReadBytes(file).empty()) {
        return "no system file here gives more bytes than its size";
    }
    fs::create_symlink(file, context.work / "grown.zt");
    WriteBytes(context.work / "page.html", "old page");
    return std::nullopt;
}

// Zero bytes give a terminal text eleven times their size.
std::optional<std::string> MakeZeroBytes(HostileContext& context) {
    WriteBytes(context.work / "zeros.zt", std::string(4 * kMiB, '\0'));
    return std::nullopt;
}

std::optional<std::string> BigSourceAsInput(HostileContext& context) {
    MakeBigSource(context);
    context.input = context.work / "big.zt";
    return std::nullopt;
}

constexpr char kOwnPrefsWithIde[] =
    "[Style]\r\nMyStyle = 0\r\nZanthicPrefs = ide\\Zanthic.prefs\r\n"
    "[Editor]\r\nCommentColor = 255\r\n";

std::optional<std::string> IdeSettingsAs(
    HostileContext& context,
    const std::function<std::optional<std::string>(const fs::path&)>& make) {
    WriteBytes(context.work / "Tintwell.prefs", kOwnPrefsWithIde);
    fs::create_directories(context.work / "ide");
    return make(context.work / "ide" / "Zanthic.prefs");
}

std::optional<std::string> LinkToDevZero(const fs::path& at) {
    fs::create_symlink("/dev/zero", at);
    return std::nullopt;
}

// A settings file just under the size bound, of the shortest lines the reader keeps, after the
// group and key that the export takes its comment colour from.
std::optional<std::string> MakeShortLineSettings(const fs::path& at) {
    std::string text = "[Style]\r\nMyStyle = 1\r\n[Editor]\r\nCommentColor = 255\r\n";
    const std::size_t size = 64 * kMiB - 4096;
    text.reserve(size);
    while (text.size() + 2 <= size)
        text += "a\n";
    WriteBytes(at, text);
    return std::nullopt;
}

void ExpectCharacterDevice(const fs::path& at) {
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(at))) << at << " was replaced";
}

void ExpectFifo(const fs::path& at) {
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(at))) << at << " was replaced";
}

// --- Hostile names, links, descriptors and file systems --------------------------------------

std::optional<std::string> Nothing(HostileContext&) {
    return std::nullopt;
}

// The file with its folders made as needed.
void WriteIn(const fs::path& to, const std::string& bytes) {
    fs::create_directories(to.parent_path());
    WriteBytes(to, bytes);
}

void CopyDemo(const HostileContext& context, const fs::path& to) {
    WriteIn(to, ReadBytes(context.work / "demo.zt"));
}

void ExpectLink(const fs::path& at, const std::string& target) {
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(at))) << at << " is no longer a link";
    EXPECT_EQ(fs::read_symlink(at).string(), target);
}

// A tree "t" twelve folders deep with "t/l" a link to its bottom, and a source whose name, read
// with a backslash as a separator, climbs out through the link: ups ".." after "l".
std::string ClimbingName(int ups) {
    std::string name = "l";
    for (int i = 0; i < ups; ++i)
        name += "\\..";
    return name + "\\victim\\index.zt";
}

std::optional<std::string> MakeClimbingTree(HostileContext& c, int ups) {
    fs::path bottom = c.work / "t";
    std::string link;
    for (int i = 0; i < 12; ++i) {
        bottom /= "d";
        link += i == 0 ? "d" : "/d";
    }
    fs::create_directories(bottom);
    fs::create_symlink(link, c.work / "t" / "l");
    CopyDemo(c, c.work / "t" / ClimbingName(ups));
    // What the name meant when read as a path: a victim's source and page outside the tree and
    // the output folder (reached from the tree, or from an output folder's "l").
    WriteIn(c.work / "victim" / "index.html", "the victim's page");
    WriteIn(c.work / "victim" / "index.zt", "If a\r\n");
    WriteIn(bottom.parent_path().parent_path() / "victim" / "index.zt", "If a\r\n");
    return std::nullopt;
}

std::string ClimbingPage(int ups) {
    std::string page = ClimbingName(ups);
    return page.replace(page.size() - 2, 2, "html");
}

void ExpectNothingOutsideTheTree(const HostileContext& c) {
    EXPECT_EQ(ReadBytes(c.work / "victim" / "index.html"), "the victim's page");
    EXPECT_EQ(FolderEntries(c.work / "victim"),
              (std::vector<std::string>{"index.html", "index.zt"}));
}

// The source's page, as the desktop program would write it.
std::string PageOfFile(const fs::path& source) {
    return PageOf(source, DefaultColourScheme());
}

// A path longer than the system takes (4096 bytes on Linux), of names it does take, made step by
// step from the work folder, with a copy of the demo at its end.
constexpr int kLongDepth = 45;
std::string LongFolder() {
    std::string path = "long";
    for (int i = 0; i < kLongDepth; ++i)
        path += "/" + std::string(100, 'n');
    return path;
}

std::optional<std::string> MakeLongPath(HostileContext& c) {
    const fs::path previous = fs::current_path();
    fs::current_path(c.work);
    fs::create_directory("long");
    fs::current_path("long");
    for (int i = 0; i < kLongDepth; ++i) {
        fs::create_directory(std::string(100, 'n'));
        fs::current_path(std::string(100, 'n'));
    }
    WriteBytes("f.zt", ReadBytes(c.work / "demo.zt"));
    fs::current_path(previous);
    return std::nullopt;
}

// Removed from the inside out, each step relative: the whole path is too long for the system.
void RemoveLongPath(const HostileContext& c) {
    const fs::path previous = fs::current_path();
    fs::current_path(c.work / "long");
    for (int i = 0; i < kLongDepth; ++i)
        fs::current_path(std::string(100, 'n'));
    for (int i = 0; i < kLongDepth; ++i) {
        for (const auto& entry : fs::directory_iterator("."))
            fs::remove(entry.path());
        fs::current_path("..");
        fs::remove(std::string(100, 'n'));
    }
    fs::current_path(previous);
    fs::remove(c.work / "long");
}

// A folder whose mode bars an ordinary user, with a source in it.
std::optional<std::string> MakeLockedFolder(HostileContext& c, const fs::path& folder,
                                            fs::perms mode) {
    CopyDemo(c, folder / "a.zt");
    fs::permissions(folder, mode);
    return std::nullopt;
}

// Sources of about 100 KB of page each for a file system of 256 KiB.
constexpr int kFullDiskFiles = 8;

std::optional<std::string> MakeFullDisk(HostileContext& c) {
    if (auto reason = MountSmallFileSystem(c.work / "full")) return reason;
    c.mounted = c.work / "full";
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += ReadBytes(c.work / "demo.zt");
    for (int k = 0; k < kFullDiskFiles; ++k)
        WriteBytes(c.work / ("f" + std::to_string(k) + ".zt"), text + std::to_string(k));
    return std::nullopt;
}

Arguments FullDiskArguments() {
    Arguments arguments{"--html", "-j", "5", "-o", "full"};
    for (int k = 0; k < kFullDiskFiles; ++k)
        arguments.push_back("f" + std::to_string(k) + ".zt");
    return arguments;
}

// Each page either written whole or reported, in the order of the files; no temporary file left.
void ExpectWholePagesOrReports(HostileContext& c, const RunResult& r) {
    std::string expectedErr;
    for (int k = 0; k < kFullDiskFiles; ++k) {
        const std::string name = "f" + std::to_string(k);
        const fs::path page = c.work / "full" / (name + ".html");
        if (fs::exists(page)) {
            EXPECT_TRUE(ReadBytes(page) == PageOfFile(c.work / (name + ".zt"))) << page;
        } else {
            expectedErr +=
                "tintwell: cannot write (no space left on device): full/" + name + ".html\n";
        }
    }
    EXPECT_EQ(r.err, expectedErr);
    for (const std::string& name : FolderEntries(c.work / "full")) {
        EXPECT_NE(name.front(), '.') << "a temporary file was left: " << name;
    }
}

// The standard input's page goes to standard output, which the caller closed; another file's
// page goes into a FIFO that the test reads only once the standard input's page is done.
std::optional<std::string> MakeStandardInputAndFifoPage(HostileContext& c) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += ReadBytes(c.work / "demo.zt");
    WriteBytes(c.work / "long.zt", text);
    if (auto reason = MakeFifo(c.work / "long.html")) return reason;
    c.reader = OpenForReading(c.work / "long.html");
    return std::nullopt;
}

// What the FIFO gives until every writer has closed it; false when nothing more came in 10 s.
bool ReadFifoToTheEnd(int reader, std::string& got) {
    char buffer[65536];
    for (;;) {
        if (!ReadableWithin(reader, 10000)) return false;
        const std::ptrdiff_t count = ReadSome(reader, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count > 0) got.append(buffer, static_cast<std::size_t>(count));
    }
}

void FeedStandardInputWhileThePageIsHeld(HostileContext& c, test::ChildProcess& process) {
    // The other page is being written into the FIFO, which is full and not read yet.
    ASSERT_TRUE(ReadableWithin(c.reader, 10000)) << "the FIFO's page did not start";
    EXPECT_TRUE(process.WriteInput(ReadBytes(c.work / "demo.zt")));
    process.CloseInput();
    // The standard input's page is done once its failure shows; had an output taken standard
    // output's descriptor, the page would be waiting in the FIFO instead: a while is given.
    process.WaitForError("standard output", std::chrono::seconds(5));
    EXPECT_TRUE(ReadFifoToTheEnd(c.reader, c.received));
}

const std::vector<HostileCase>& HostileCases() {
    static const std::vector<HostileCase> cases = {
        {"FifoTargetGetsTheText",
         kFifos,
         [](HostileContext& c) -> std::optional<std::string> {
             if (auto reason = MakeFifo(c.work / "pipe")) return reason;
             // Open before the run, so that the program finds a reader; the text fits the pipe.
             c.reader = OpenForReading(c.work / "pipe");
             return std::nullopt;
         },
         {"--rtf", "-o", "pipe", "demo.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             ExpectFifo(c.work / "pipe");
             std::string got;
             char buffer[65536];
             std::ptrdiff_t count = 0;
             while ((count = ReadSome(c.reader, buffer, sizeof buffer)) > 0)
                 got.append(buffer, static_cast<std::size_t>(count));
             EXPECT_EQ(got, c.rtf);
         }},
        {"DeviceTargetIsWrittenThroughNotReplaced",
         kDevices,
         [](HostileContext& c) { return MakeNode(c.work / "null", 3); },
         {"--rtf", "-o", "null", "demo.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) { ExpectCharacterDevice(c.work / "null"); }},
        {"FullDeviceCannotTakeThePage",
         kDevices,
         [](HostileContext& c) { return MakeNode(c.work / "full", 7); },
         {"--html", "-o", "full", "demo.zt"},
         0,
         0,
         1,
         "tintwell: cannot write (no space left on device): full\n",
         [](HostileContext& c, const RunResult&) { ExpectCharacterDevice(c.work / "full"); }},
        {"FullDeviceCannotTakeTheRtfText",
         kDevices,
         [](HostileContext& c) { return MakeNode(c.work / "full", 7); },
         {"--rtf", "-o", "full", "demo.zt"},
         0,
         0,
         1,
         "tintwell: cannot write (no space left on device): full\n",
         [](HostileContext& c, const RunResult&) { ExpectCharacterDevice(c.work / "full"); }},
        {"PageToDevStdout",
         kDevFiles,
         [](HostileContext&) { return std::optional<std::string>(); },
         {"--html", "-o", "/dev/stdout", "demo.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult& r) { EXPECT_EQ(r.out, c.page); }},
        {"RtfTextToDevStdout",
         kDevFiles,
         [](HostileContext&) { return std::optional<std::string>(); },
         {"--rtf", "-o", "/dev/stdout", "demo.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult& r) { EXPECT_EQ(r.out, c.rtf); }},
        {"FifoSettingsFileIsMissing",
         kFifos,
         [](HostileContext& c) { return MakeFifo(c.work / "Tintwell.prefs"); },
         {"--html", "-o", "out.html", "demo.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             ExpectFifo(c.work / "Tintwell.prefs");
             EXPECT_EQ(ReadBytes(c.work / "out.html"), c.page);
         }},
        {"SettingsFileLinkedToDevZeroIsMissing",
         kDevFiles,
         [](HostileContext& c) { return LinkToDevZero(c.work / "Tintwell.prefs"); },
         {"--html", "-o", "out.html", "demo.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.work / "Tintwell.prefs")));
             EXPECT_EQ(ReadBytes(c.work / "out.html"), c.page);
         }},
        {"FifoIdeSettingsFileIsMissing",
         kFifos,
         [](HostileContext& c) { return IdeSettingsAs(c, MakeFifo); },
         {"--html", "-o", "out.html", "demo.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             ExpectFifo(c.work / "ide" / "Zanthic.prefs");
             EXPECT_EQ(ReadBytes(c.work / "out.html"), c.ownSchemePage);
         }},
        {"IdeSettingsFileLinkedToDevZeroIsMissing",
         kDevFiles,
         [](HostileContext& c) { return IdeSettingsAs(c, LinkToDevZero); },
         {"--html", "-o", "out.html", "demo.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "out.html"), c.ownSchemePage);
         }},
        // Reading a settings file costs a few times its size at most, the own and the IDE's.
        {"OwnSettingsOfShortLinesFitInAFewTimesTheirSize",
         kLimits,
         [](HostileContext& c) { return MakeShortLineSettings(c.work / "Tintwell.prefs"); },
         {"--html", "-o", "out.html", "demo.zt"},
         256 * kMiB,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "out.html"), c.ownSchemePage);
         }},
        {"IdeSettingsOfShortLinesFitInAFewTimesTheirSize",
         kLimits,
         [](HostileContext& c) { return IdeSettingsAs(c, MakeShortLineSettings); },
         {"--html", "-o", "out.html", "demo.zt"},
         256 * kMiB,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "out.html"), c.ownSchemePage);
         }},
        // Outputs many times the size of their source go out in pieces as they are built, so
        // that memory holds the source and little more. (One thread: each further one would
        // reserve its stack from the address space.)
        {"RtfTextOfABigSourceIsWrittenInPieces",
         kLimits,
         MakeBigSource,
         {"--rtf", "-j", "1", "-o", "big.rtf", "big.zt"},
         64 * kMiB,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             EXPECT_TRUE(ReadBytes(c.work / "big.rtf") ==
                         RtfOf(c.work / "big.zt", DefaultColourScheme()));
         }},
        {"PageOfABigSourceGoesOutInPieces",
         kLimits,
         MakeBigSource,
         {"--html", "-j", "1", "-o", "-", "big.zt"},
         64 * kMiB,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult& r) {
             EXPECT_TRUE(r.out == PageOf(c.work / "big.zt", DefaultColourScheme()));
         }},
        {"TerminalTextOfZeroBytesGoesOutInPieces",
         kLimits,
         MakeZeroBytes,
         {"--ansi", "-j", "1", "zeros.zt"},
         64 * kMiB,
         0,
         0,
         "",
         [](HostileContext&, const RunResult& r) {
             EXPECT_EQ(r.out.size(), 4 * kMiB * std::string_view("\x1b[7m^@\x1b[27m").size());
             EXPECT_EQ(r.out.substr(0, 22), "\x1b[7m^@\x1b[27m\x1b[7m^@\x1b[27m");
         }},
        // Standard input is set aside in a temporary file and then read as a file, so that it
        // is held in memory once, and one that never ends fills no memory.
        {"StandardInputIsHeldOnce",
         kLimits,
         BigSourceAsInput,
         {"--html", "-j", "1", "-o", "big.html", "-"},
         56 * kMiB,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             EXPECT_TRUE(ReadBytes(c.work / "big.html") == PageOfInput(c.work / "big.zt"));
         }},
        {"EndlessStandardInputStopsAtTheDisk",
         kLimits,
         [](HostileContext& c) -> std::optional<std::string> {
             c.input = "/dev/zero";
             return std::nullopt;
         },
         {"--html", "-o", "out.html", "-"},
         256 * kMiB,
         8 * kMiB,
         1,
         "tintwell: cannot make a temporary copy: standard input\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_FALSE(fs::exists(c.work / "out.html"));
         }},
        // A source that changes while it is read is an error: its page would be part old, part
        // new, or padded where the text was cut off.
        {"SourceCutShortWhileReadKeepsTheOldPage",
         kSystemFiles,
         LinkToFileCutShort,
         {"--html", "-o", "page.html", "short.zt"},
         0,
         0,
         1,
         "tintwell: changed while reading: short.zt\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "page.html"), "old page");
         }},
        {"SourceGrownWhileReadKeepsTheOldPage",
         kSystemFiles,
         LinkToFileGrown,
         {"--html", "-o", "page.html", "grown.zt"},
         0,
         0,
         1,
         "tintwell: changed while reading: grown.zt\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "page.html"), "old page");
         }},
        // The RTF text for other programs keeps every byte: a lone CR ends a line, as word
        // processors read old Mac files, and a zero byte shows.
        {"RtfKeepsTheLinesOfAFileWithCrLineEnds",
         kPortable,
         [](HostileContext& c) -> std::optional<std::string> {
             WriteBytes(c.work / "mac.zt", "Procedure a\rGlobal b\r\r; end\r");
             return std::nullopt;
         },
         {"--rtf", "mac.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext&, const RunResult& r) {
             EXPECT_EQ(TextReadFromRtf(r.out), "Procedure a\nGlobal b\n\n; end\n");
         }},
        {"RtfShowsEveryZeroByte",
         kPortable,
         [](HostileContext& c) -> std::optional<std::string> {
             WriteBytes(c.work / "zeros.zt", std::string(1000, '\0') + std::string("a\0b", 3));
             return std::nullopt;
         },
         {"--rtf", "zeros.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext&, const RunResult& r) {
             EXPECT_EQ(CountOf(r.out, "\\u9216 ?"), 1001u);
             EXPECT_EQ(TextReadFromRtf(r.out), std::string(1000, '?') + "a?b");
         }},
        {"SourceTooLargeToHoldAndTheNextIsWritten",
         kLimits,
         MakeBigSource,
         {"--html", "big.zt", "demo.zt"},
         24 * kMiB,
         0,
         1,
         "tintwell: cannot read: big.zt\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_FALSE(fs::exists(c.work / "big.html"));
             EXPECT_EQ(ReadBytes(c.work / "demo.html"), c.page);
         }},
        {"RtfWriteFailingMidwayKeepsTheOldText",
         kLimits,
         MakeSourceAndOldOutputs,
         {"--rtf", "-o", "page.rtf", "long.zt"},
         0,
         16 * 1024,
         1,
         "tintwell: cannot write (file too large): page.rtf\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "page.rtf"), "old text");
         }},
        {"PageWriteFailingMidwayKeepsTheOldPage",
         kLimits,
         MakeSourceAndOldOutputs,
         {"--html", "-o", "page.html", "long.zt"},
         0,
         16 * 1024,
         1,
         "tintwell: cannot write (file too large): page.html\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "page.html"), "old page");
         }},
        {"NameWithALineBreakStaysOnOneLine",
         kPortable,
         [](HostileContext&) { return std::optional<std::string>(); },
         {"--html", "no\nsuch: fake error.zt"},
         0,
         0,
         1,
         "tintwell: no such file: \"no\\nsuch: fake error.zt\"\n",
         [](HostileContext&, const RunResult&) {}},
        {"BackslashInANameIsAByteOfIt",
         kByteNames,
         [](HostileContext& c) {
             CopyDemo(c, c.work / "foo\\bar.zt");
             // What the name meant when a backslash was taken for a separator.
             WriteIn(c.work / "foo" / "bar.zt", kAsmSource);
             return std::optional<std::string>();
         },
         {"--html", "foo\\bar.zt"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "foo\\bar.html"), PageOfFile(c.work / "foo\\bar.zt"));
             EXPECT_EQ(FolderEntries(c.work / "foo"), std::vector<std::string>{"bar.zt"});
         }},
        {"MissingNameWithABackslashIsShownAsGiven",
         kPortable,
         Nothing,
         {"--html", "no\\such.zt"},
         0,
         0,
         1,
         "tintwell: no such file: no\\such.zt\n",
         [](HostileContext&, const RunResult&) {}},
        {"BackslashNameCannotClimbOutOfATreeThroughALink",
         kByteNames,
         [](HostileContext& c) { return MakeClimbingTree(c, 13); },
         {"--html", "-r", "t"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             ExpectNothingOutsideTheTree(c);
             EXPECT_EQ(ReadBytes(c.work / "t" / ClimbingPage(13)),
                       PageOfFile(c.work / "t" / ClimbingName(13)))
                 << "beside its source";
         }},
        {"BackslashNameCannotClimbOutOfTheOutputFolder",
         kByteNames,
         [](HostileContext& c) { return MakeClimbingTree(c, 2); },
         {"--html", "-r", "-o", "out", "t"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             ExpectNothingOutsideTheTree(c);
             EXPECT_EQ(ReadBytes(c.work / "out" / ClimbingPage(2)),
                       PageOfFile(c.work / "t" / ClimbingName(2)))
                 << "in the folder";
         }},
        {"PageLinkedToASourceIsRefused",
         kLinks,
         [](HostileContext& c) {
             CopyDemo(c, c.work / "t" / "a.zt");
             CopyDemo(c, c.work / "t" / "b.zt");
             fs::create_symlink("a.zt", c.work / "t" / "b.html");
             return std::optional<std::string>();
         },
         {"--html", "-r", "t"},
         0,
         0,
         1,
         "tintwell: output would replace another input: t/b.html\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "t" / "a.zt"), ReadBytes(c.work / "demo.zt"));
             EXPECT_EQ(ReadBytes(c.work / "t" / "a.html"), PageOfFile(c.work / "t" / "a.zt"))
                 << "the others are done";
             ExpectLink(c.work / "t" / "b.html", "a.zt");
         }},
        {"PageLinkedOutOfItsFolderIsRefused",
         kLinks,
         [](HostileContext& c) {
             CopyDemo(c, c.work / "t" / "c.zt");
             WriteIn(c.work / "outside" / "profile", "PATH=/bin\n");
             fs::create_symlink("../outside/profile", c.work / "t" / "c.html");
             return std::optional<std::string>();
         },
         {"--html", "-r", "t"},
         0,
         0,
         1,
         "tintwell: output leads out of its folder through a link: t/c.html\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "outside" / "profile"), "PATH=/bin\n");
             ExpectLink(c.work / "t" / "c.html", "../outside/profile");
         }},
        {"PageLinkedInsideItsFolderReplacesTheLinkNotItsTarget",
         kLinks,
         [](HostileContext& c) {
             CopyDemo(c, c.work / "t" / "d.zt");
             WriteIn(c.work / "t" / "sub" / "x.html", "another page");
             fs::create_symlink("sub/x.html", c.work / "t" / "d.html");
             return std::optional<std::string>();
         },
         {"--html", "-r", "t"},
         0,
         0,
         0,
         "",
         [](HostileContext& c, const RunResult&) {
             EXPECT_FALSE(fs::is_symlink(fs::symlink_status(c.work / "t" / "d.html")));
             EXPECT_EQ(ReadBytes(c.work / "t" / "d.html"), PageOfFile(c.work / "t" / "d.zt"));
             EXPECT_EQ(ReadBytes(c.work / "t" / "sub" / "x.html"), "another page");
         }},
        {"OutputFolderLinkedOutOfItIsRefused",
         kLinks,
         [](HostileContext& c) {
             CopyDemo(c, c.work / "src" / "lib" / "x.zt");
             CopyDemo(c, c.work / "src" / "y.zt");
             fs::create_directories(c.work / "out");
             fs::create_directories(c.work / "elsewhere");
             fs::create_directory_symlink("../elsewhere", c.work / "out" / "lib");
             return std::optional<std::string>();
         },
         {"--html", "-r", "-o", "out", "src"},
         0,
         0,
         1,
         "tintwell: output leads out of its folder through a link: out/lib/x.html\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_TRUE(FolderEntries(c.work / "elsewhere").empty());
             EXPECT_EQ(ReadBytes(c.work / "out" / "y.html"), PageOfFile(c.work / "src" / "y.zt"));
         }},
        {"LaterSourceIsNotReplacedByAnEarlierPage",
         kPortable,
         [](HostileContext& c) {
             WriteBytes(c.work / "a.zt", ReadBytes(c.work / "demo.zt"));
             WriteBytes(c.work / "a.html", "If a<b\r\n");
             return std::optional<std::string>();
         },
         {"--html", "a.zt", "a.html", "demo.zt"},
         0,
         0,
         1,
         "tintwell: output would replace another input: a.html\n"
         "tintwell: output would replace the input: a.html\n",
         [](HostileContext& c, const RunResult&) {
             EXPECT_EQ(ReadBytes(c.work / "a.html"), "If a<b\r\n");
             EXPECT_EQ(ReadBytes(c.work / "demo.html"), c.page);
         }},
        {"StandardInputPageNeverLandsInAnotherOutput",
         kFifos,
         MakeStandardInputAndFifoPage,
         {"--html", "-j", "2", "-", "long.zt"},
         0,
         0,
         1,
         "tintwell: cannot write: standard output\n",
         [](HostileContext& c, const RunResult&) {
             ExpectFifo(c.work / "long.html");
             EXPECT_TRUE(c.received == PageOfFile(c.work / "long.zt"))
                 << "the FIFO got " << c.received.size() << " bytes, not the page alone";
         },
         {1},
         false,
         FeedStandardInputWhileThePageIsHeld},
        {"RawCsiByteInANameIsQuoted",
         kLinks,
         [](HostileContext& c) {
             fs::create_directories(c.work / "t");
             fs::create_symlink("gone", c.work / "t" /
                                            "\x9b"
                                            "2J.zt");
             return std::optional<std::string>();
         },
         {"--html", "-r", "t"},
         0,
         0,
         1,
         "tintwell: no such file: \"t/\\x9b2J.zt\"\n",
         [](HostileContext&, const RunResult&) {}},
        {"FullDiskFailsWholeFilesOnlyAndSaysWhy", kMounts, MakeFullDisk, FullDiskArguments(), 0, 0,
         1, kCheckedByTheCase, ExpectWholePagesOrReports},
        {"FolderWithoutSearchPermissionSaysSo",
         kPermissions,
         [](HostileContext& c) {
             return MakeLockedFolder(c, c.work / "locked",
                                     fs::perms::owner_read | fs::perms::owner_write);
         },
         {"--html", "locked/a.zt", "demo.zt"},
         0,
         0,
         1,
         "tintwell: cannot read (permission denied): locked/a.zt\n",
         [](HostileContext& c, const RunResult&) {
             fs::permissions(c.work / "locked", fs::perms::all);
             EXPECT_EQ(ReadBytes(c.work / "demo.html"), c.page);
         },
         {},
         true},
        {"FolderThatCannotBeListedSaysWhy",
         kPermissions,
         [](HostileContext& c) {
             CopyDemo(c, c.work / "t" / "ok.zt");
             return MakeLockedFolder(c, c.work / "t" / "locked", fs::perms::none);
         },
         {"--html", "-r", "t"},
         0,
         0,
         1,
         "tintwell: cannot read the folder (permission denied): t/locked\n",
         [](HostileContext& c, const RunResult&) {
             fs::permissions(c.work / "t" / "locked", fs::perms::all);
             EXPECT_EQ(ReadBytes(c.work / "t" / "ok.html"), PageOfFile(c.work / "t" / "ok.zt"));
         },
         {},
         true},
        {"PathLongerThanTheSystemsLimitSaysSo",
         kLongPaths,
         MakeLongPath,
         {"--html", LongFolder() + "/f.zt", "demo.zt"},
         0,
         0,
         1,
         "tintwell: cannot read (file name too long): " + LongFolder() + "/f.zt\n",
         [](HostileContext& c, const RunResult&) {
             RemoveLongPath(c);
             EXPECT_EQ(ReadBytes(c.work / "demo.html"), c.page);
         }},
        {"OutputPathLongerThanTheSystemsLimitSaysSo",
         kLongPaths,
         MakeLongPath,
         {"--html", "-o", LongFolder() + "/f.html", "demo.zt"},
         0,
         0,
         1,
         "tintwell: cannot write (file name too long): " + LongFolder() + "/f.html\n",
         [](HostileContext& c, const RunResult&) { RemoveLongPath(c); }},
        {"OptionWithATerminalSequenceIsShownEscaped",
         kPortable,
         [](HostileContext&) { return std::optional<std::string>(); },
         {"--html", "--\x1b[2J", "demo.zt"},
         0,
         0,
         2,
         "tintwell: unknown option: \"--\\x1b[2J\"\nTry 'tintwell --help' for more information.\n",
         [](HostileContext&, const RunResult&) {}},
    };
    return cases;
}

class HostileBatchTest : public BatchTest, public ::testing::WithParamInterface<HostileCase> {
  protected:
    void TearDown() override {
        if (context_.reader >= 0) CloseDescriptor(context_.reader);
        if (!context_.mounted.empty()) Unmount(context_.mounted);
        BatchTest::TearDown();
    }
    HostileContext context_;
};

TEST_P(HostileBatchTest, EndsWithAClearMessageAndLosesNothing) {
    const HostileCase& c = GetParam();
#ifdef TINTWELL_UNDER_ASAN
    if (c.addressSpace != 0) {
        GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit";
    }
#endif
    if (!kPosix && c.needs != kPortable) {
        GTEST_SKIP() << "needs " << c.needs << ", which Windows does not give a test";
    }
    context_.work = work_;
    ColourScheme own = DefaultColourScheme();
    own.colours[static_cast<std::size_t>(StyleClass::Comment)] = 255;
    context_.page = PageOf(demo_, DefaultColourScheme());
    context_.ownSchemePage = PageOf(demo_, own);
    context_.rtf = RtfOf(demo_, DefaultColourScheme());
    if (const std::optional<std::string> reason = c.setUp(context_)) GTEST_SKIP() << *reason;
    const bool hadSettings = fs::exists(fs::symlink_status(work_ / "Tintwell.prefs"));

    RunOptions options;
    options.inputFile = context_.input;
    options.addressSpaceLimit = c.addressSpace;
    options.fileSizeLimit = c.fileSize;
    options.closedDescriptors = c.closed;
    options.withoutOverride = c.withoutOverride;
    if (c.whileRunning) {
        options.inputFromTest = true;
        options.whileRunning = [&](test::ChildProcess& process) {
            c.whileRunning(context_, process);
        };
    }
    const RunResult result = Run(c.arguments, options);
    EXPECT_EQ(result.exitCode, c.exitCode);
    if (c.err != kCheckedByTheCase) {
        EXPECT_EQ(result.err, c.err);
    }
    c.check(context_, result);
    EXPECT_EQ(fs::exists(fs::symlink_status(work_ / "Tintwell.prefs")), hadSettings);
    for (const std::string& name : FolderEntries(work_)) {
        EXPECT_NE(name.front(), '.') << "a temporary file was left: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileBatchTest, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tintwell
