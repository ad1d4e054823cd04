// Tests of the command line parser (every accepted form and every usage error) and of the
// message lines the batch export prints.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_export.h"

namespace tintwell {
namespace {

using Arguments = std::vector<std::string>;

// Puts brackets around each argument so that an empty one, or one with blanks, still shows in a
// failure message: {"-o", "", "x"} reads "[-o] [] [x] ".
std::string Joined(const Arguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += "[" + argument + "] ";
    return text;
}

// What a job holds beyond its format, files, output and assembler option.
struct More {
    // True in the rows where -o names a folder, which takes several FILEs or -r. With a single
    // FILE and no -r, the same -o names a file and this stays false.
    bool outputIsFolder = false;
    bool recursive = false;
    // 0 means that -j was not given. The parser refuses 0 as a value, taking 1 to 1024, so the two
    // cannot be confused.
    unsigned jobs = 0;
    bool lineNumbers = false;
    AnsiColours ansiColours = AnsiColours::TrueColour;
    EncodingChoice encoding = EncodingChoice::Automatic;
};

// Builds the job a command line should parse to. It sets just the members listed here. The others
// keep the defaults of ExportJob, and the test of the layouts fills those in by name after calling
// this.
ExportJob Job(ExportFormat format, Arguments files, std::optional<std::string> output = {},
              AsmChoice asmChoice = AsmChoice::FromFile, More more = {}) {
    ExportJob job;
    job.format = format;
    job.files = std::move(files);
    job.output = std::move(output);
    job.asmChoice = asmChoice;
    job.outputIsFolder = more.outputIsFolder;
    job.recursive = more.recursive;
    job.jobs = more.jobs;
    job.lineNumbers = more.lineNumbers;
    job.ansiColours = more.ansiColours;
    job.encoding = more.encoding;
    return job;
}

// The defaults describe a start without options, so Desktop("demo.zt") is what "demo.zt" alone
// should give, and "--encoding=auto" as well.
StartDesktop Desktop(std::optional<std::string> file, std::optional<std::uint64_t> line = {},
                     AsmChoice asmChoice = AsmChoice::FromFile,
                     EncodingChoice encoding = EncodingChoice::Automatic) {
    // The values are matched to the members of StartDesktop by position, so their order here must
    // follow its declaration.
    return StartDesktop{std::move(file), line, asmChoice, encoding};
}

constexpr ExportFormat kHtml = ExportFormat::Html;
constexpr ExportFormat kRtf = ExportFormat::Rtf;
constexpr ExportFormat kAnsi = ExportFormat::Ansi;
// Rows that need the last parameter of Job or Desktop have to pass the assembler choice before it.
// This is the value it would have had by default.
constexpr AsmChoice kFromFile = AsmChoice::FromFile;

TEST(CommandLine, AcceptedForms) {
    struct Case {
        Arguments arguments;
        // A row may give any of the results a parse can end in, a StartDesktop, ShowHelp,
        // ShowVersion or ExportJob, and it is converted to Command.
        Command expected;
    };
    // Rows worth tracing: "-ooh" is -o with the value "oh", as -o takes the rest of its cluster.
    // In "-rj", "0002" the j stands last, so it takes the next argument and gives 2.
    // "--output=a=b" is split at the first "=" and leaves "a=b". In "--ansi", "256" the number is
    // a FILE, for want of the "=". Repeating a format or --asm is allowed, unlike repeating an
    // option with a value. Encoding names match in upper or lower case.
    const Case cases[] = {
        // The desktop program: no argument or one FILE, shown as given (FILE:LINE is told apart
        // when it starts, from the files there are), with its own options.
        {{}, StartDesktop{}},
        {{"demo.zt"}, Desktop("demo.zt")},
        {{"demo.zt:12"}, Desktop("demo.zt:12")},
        {{"-"}, Desktop("-")},
        {{""}, Desktop("")},
        {{"--"}, StartDesktop{}},
        {{"--", "-odd.zt"}, Desktop("-odd.zt")},
        {{"demo.zt", "--"}, Desktop("demo.zt")},
        {{"--line", "12", "demo.zt"}, Desktop("demo.zt", 12)},
        {{"demo.zt", "--line=99999999"}, Desktop("demo.zt", 99999999)},
        {{"--asm", "demo.zt"}, Desktop("demo.zt", {}, AsmChoice::On)},
        {{"--no-asm"}, Desktop({}, {}, AsmChoice::Off)},
        {{"--encoding", "utf-8", "demo.zt"},
         Desktop("demo.zt", {}, kFromFile, EncodingChoice::Utf8)},
        {{"--encoding=Windows-1252", "demo.zt"},
         Desktop("demo.zt", {}, kFromFile, EncodingChoice::Windows1252)},
        {{"--encoding=auto", "demo.zt"}, Desktop("demo.zt")},
        // Help and version win over everything that parses.
        {{"--help"}, ShowHelp{}},
        {{"-h"}, ShowHelp{}},
        {{"--h"}, ShowHelp{}},
        {{"--version", "--help"}, ShowHelp{}},
        {{"--html", "--rtf", "-h"}, ShowHelp{}},
        {{"-vh"}, ShowHelp{}},
        {{"--version"}, ShowVersion{}},
        {{"-v"}, ShowVersion{}},
        {{"--v"}, ShowVersion{}},
        {{"demo.zt", "other.zt", "-v"}, ShowVersion{}},
        // Exports: options and files in any order.
        {{"--html", "demo.zt"}, Job(kHtml, {"demo.zt"})},
        {{"demo.zt", "--html", "b.zt"}, Job(kHtml, {"demo.zt", "b.zt"})},
        {{"--html", "--html", "demo.zt"}, Job(kHtml, {"demo.zt"})},
        {{"--rtf", "demo.zt"}, Job(kRtf, {"demo.zt"})},
        {{"--html", "-"}, Job(kHtml, {"-"})},
        {{"--rtf", "--asm", "demo.zt"}, Job(kRtf, {"demo.zt"}, {}, AsmChoice::On)},
        {{"--no-asm", "--html", "demo.zt"}, Job(kHtml, {"demo.zt"}, {}, AsmChoice::Off)},
        {{"--asm", "--asm", "--html", "x"}, Job(kHtml, {"x"}, {}, AsmChoice::On)},
        {{"--html", "--encoding", "utf-8", "x"},
         Job(kHtml, {"x"}, {}, kFromFile, {.encoding = EncodingChoice::Utf8})},
        {{"--rtf", "--encoding=UTF-8", "x"},
         Job(kRtf, {"x"}, {}, kFromFile, {.encoding = EncodingChoice::Utf8})},
        {{"--ansi", "--encoding", "windows-1252", "x"},
         Job(kAnsi, {"x"}, {}, kFromFile, {.encoding = EncodingChoice::Windows1252})},
        // Every way to give OUT.
        {{"--html", "-o", "out.html", "demo.zt"}, Job(kHtml, {"demo.zt"}, "out.html")},
        {{"--html", "-oout.html", "demo.zt"}, Job(kHtml, {"demo.zt"}, "out.html")},
        {{"--html", "-o=out.html", "demo.zt"}, Job(kHtml, {"demo.zt"}, "out.html")},
        {{"--html", "--output", "out.html", "demo.zt"}, Job(kHtml, {"demo.zt"}, "out.html")},
        {{"--html", "--output=out.html", "demo.zt"}, Job(kHtml, {"demo.zt"}, "out.html")},
        {{"--html", "--o=out.html", "demo.zt"}, Job(kHtml, {"demo.zt"}, "out.html")},
        {{"--html", "--output=a=b", "demo.zt"}, Job(kHtml, {"demo.zt"}, "a=b")},
        {{"demo.zt", "--html", "-o", "-"}, Job(kHtml, {"demo.zt"}, "-")},
        {{"--rtf", "-o", "--html", "demo.zt"}, Job(kRtf, {"demo.zt"}, "--html")},
        {{"--html", "-o", "--", "demo.zt"}, Job(kHtml, {"demo.zt"}, "--")},
        // Compacted short options: the one that takes a value takes the rest, or the next.
        {{"--html", "-ho", "x"}, ShowHelp{}},
        {{"--html", "-vox", "demo.zt"}, ShowVersion{}},
        {{"--rtf", "-o-", "demo.zt"}, Job(kRtf, {"demo.zt"}, "-")},
        {{"--rtf", "-ooh", "demo.zt"}, Job(kRtf, {"demo.zt"}, "oh")},
        // "--" ends the options; "-" and everything after "--" are files.
        {{"--html", "--", "-h", "--rtf"}, Job(kHtml, {"-h", "--rtf"})},
        {{"--html", "--", "--", "-"}, Job(kHtml, {"--", "-"})},
        {{"--rtf", "-", "--"}, Job(kRtf, {"-"})},
        // Terminal text: 24-bit unless =256 follows; a value only after "=".
        {{"--ansi", "demo.zt"}, Job(kAnsi, {"demo.zt"})},
        {{"--ansi=256", "a.zt", "b.zt"},
         Job(kAnsi, {"a.zt", "b.zt"}, {}, kFromFile, {.ansiColours = AnsiColours::Palette256})},
        {{"--ansi", "256"}, Job(kAnsi, {"256"})},
        {{"--ansi", "-o", "demo.txt", "demo.zt"}, Job(kAnsi, {"demo.zt"}, "demo.txt")},
        {{"--ansi", "-r", "src"}, Job(kAnsi, {"src"}, {}, kFromFile, {.recursive = true})},
        // Line numbers with pages and terminal text.
        {{"--html", "-n", "x"}, Job(kHtml, {"x"}, {}, kFromFile, {.lineNumbers = true})},
        {{"--line-numbers", "--ansi", "x"},
         Job(kAnsi, {"x"}, {}, kFromFile, {.lineNumbers = true})},
        // Trees, and -o naming a folder for several FILEs or -r.
        {{"--html", "-r", "src"}, Job(kHtml, {"src"}, {}, kFromFile, {.recursive = true})},
        {{"--html", "-rn", "src", "-"},
         Job(kHtml, {"src", "-"}, {}, kFromFile, {.recursive = true, .lineNumbers = true})},
        {{"--html", "--recursive", "-o", "out", "src"},
         Job(kHtml, {"src"}, "out", kFromFile, {.outputIsFolder = true, .recursive = true})},
        {{"--html", "-o", "out", "a.zt", "b/c.zt"},
         Job(kHtml, {"a.zt", "b/c.zt"}, "out", kFromFile, {.outputIsFolder = true})},
        {{"--rtf", "-o", "out", "a.zt", "b.zt"},
         Job(kRtf, {"a.zt", "b.zt"}, "out", kFromFile, {.outputIsFolder = true})},
        {{"--rtf", "-ro", "out", "src"},
         Job(kRtf, {"src"}, "out", kFromFile, {.outputIsFolder = true, .recursive = true})},
        // The number of files at a time.
        {{"--html", "-j", "4", "a"}, Job(kHtml, {"a"}, {}, kFromFile, {.jobs = 4})},
        {{"--html", "-j4", "a"}, Job(kHtml, {"a"}, {}, kFromFile, {.jobs = 4})},
        {{"--html", "--jobs=1", "a"}, Job(kHtml, {"a"}, {}, kFromFile, {.jobs = 1})},
        {{"--html", "--jobs", "1024", "a"}, Job(kHtml, {"a"}, {}, kFromFile, {.jobs = 1024})},
        {{"--html", "-rj", "0002", "s"},
         Job(kHtml, {"s"}, {}, kFromFile, {.recursive = true, .jobs = 2})},
    };
    for (const Case& c : cases) {
        // The rows share one EXPECT_EQ line, so a failure could not be told apart by its line
        // number. The trace adds the arguments of the row to the message.
        SCOPED_TRACE(Joined(c.arguments));
        // EXPECT rather than ASSERT, so that one failing row does not hide those after it.
        EXPECT_EQ(ParseCommandLine(c.arguments), c.expected);
    }
}

TEST(CommandLine, UsageErrorsNameTheCulpritAsTyped) {
    struct Case {
        Arguments arguments;
        // The wording is compared in full, so rewording a message in the parser means changing its
        // rows here.
        const char* what;
        // The argument, option or value the message blames. When the bad value is empty there is
        // nothing to show, and the option is named instead: "--line=" gives "--line" and "--jobs="
        // gives "-j".
        const char* culprit;
    };
    // Shared by the rows where an option that belongs to an export is given without a format. The
    // list of formats in it has to grow with the parser's.
    const char* const kNeedsFormat =
        "needs an output format (--html, --rtf, --ansi, --bbcode, --svg or --latex)";
    // Two stages show in the culprits. Errors in reading the arguments keep the spelling typed,
    // without its value: "--output" at the end is named "--output", and "-asm" fails at its first
    // letter as "-a". Later checks use one fixed name for an option, so "--output=" is reported as
    // "-o" and "--jobs=2" without a format as "-j". Conflicting formats are named in a fixed order
    // as well: "--ansi", "--rtf", "--html" gives "--html and --rtf". Help does not rescue
    // arguments that fail to parse, so "-h=1" stays an error.
    const Case cases[] = {
        {{"--bogus", "demo.zt"}, "unknown option", "--bogus"},
        {{"--bogus=1", "demo.zt"}, "unknown option", "--bogus"},
        {{"-x", "demo.zt"}, "unknown option", "-x"},
        {{"--x"}, "unknown option", "--x"},
        {{"--html", "-hx"}, "unknown option", "-x"},
        {{"--=x"}, "unknown option", "--"},
        {{"---html"}, "unknown option", "---html"},
        {{"-asm"}, "unknown option", "-a"},
        {{"-5"}, "unknown option", "-5"},
        // The first unknown option is named, even after a bad value.
        {{"--html", "-o"}, "missing value", "-o"},
        {{"--html=1", "--bogus", "-y"}, "unknown option", "--bogus"},
        {{"--html", "demo.zt", "-o"}, "missing value", "-o"},
        {{"--html", "demo.zt", "--output"}, "missing value", "--output"},
        {{"--html", "demo.zt", "-ho"}, "missing value", "-ho"},
        {{"--html=yes", "demo.zt"}, "unexpected value", "--html"},
        {{"--html", "--no-asm=", "demo.zt"}, "unexpected value", "--no-asm"},
        {{"--html", "-h=1"}, "unexpected value", "-h"},
        // Of several bad values the last is named.
        {{"--html=1", "--rtf=2", "x"}, "unexpected value", "--rtf"},
        {{"--html", "--rtf", "demo.zt"}, "choose one output format", "--html and --rtf"},
        {{"--html", "--asm", "--no-asm", "demo.zt"},
         "choose one assembler option",
         "--asm and --no-asm"},
        {{"--html", "-o", "a.html", "-o", "b.html", "demo.zt"}, "given more than once", "-o"},
        {{"--html", "-o", "", "demo.zt"}, "empty output name", "-o"},
        {{"--html", "--output=", "demo.zt"}, "empty output name", "-o"},
        {{"--rtf", "demo.zt", "other.zt"}, "--rtf takes one FILE", "other.zt"},
        {{"--html"}, "no FILE given", "--html"},
        {{"--rtf", "-o", "x"}, "no FILE given", "--rtf"},
        {{"--html", "-", "a.zt", "-"}, "standard input given more than once", "-"},
        // Batch options without a format.
        {{"-o", "out.html", "demo.zt"}, kNeedsFormat, "-o"},
        {{"-r", "src"}, kNeedsFormat, "-r"},
        {{"--jobs=2", "demo.zt"}, kNeedsFormat, "-j"},
        {{"demo.zt", "-n"}, kNeedsFormat, "-n"},
        // Terminal text.
        {{"--html", "--ansi", "x"}, "choose one output format", "--html and --ansi"},
        {{"--ansi", "--rtf", "x"}, "choose one output format", "--rtf and --ansi"},
        {{"--ansi", "--rtf", "--html", "x"}, "choose one output format", "--html and --rtf"},
        {{"--ansi=16", "x"}, "--ansi takes no value but 256", "--ansi=16"},
        {{"--ansi=", "x"}, "--ansi takes no value but 256", "--ansi="},
        {{"--ansi", "-o", "out", "a.zt", "b.zt"},
         "--ansi writes one text to -o, not a folder",
         "-o"},
        {{"--ansi", "-r", "-o", "out", "src"}, "--ansi writes one text to -o, not a folder", "-o"},
        // Trees and output folders.
        {{"--html", "-r"}, "no FILE given", "--html"},
        {{"--html", "-r", "-"}, "-r needs a FILE that is a folder", "-r"},
        {{"--rtf", "-r", "src"}, "--rtf -r needs -o DIR", "-r"},
        {{"--html", "-o", "out", "a.zt", "-"},
         "standard input has no name in an output folder",
         "-"},
        {{"--html", "-o", "-", "a.zt", "b.zt"}, "-o - takes one FILE", "b.zt"},
        {{"--rtf", "-r", "-o", "-", "src"}, "-o - takes one FILE", "-r"},
        // Line numbers.
        {{"--rtf", "-n", "x"}, "-n needs --html or --ansi", "-n"},
        {{"--rtf", "--line-numbers", "-o", "out", "a", "b"}, "-n needs --html or --ansi", "-n"},
        // The number of files at a time.
        {{"--html", "-j", "0", "x"}, "-j takes a number from 1 to 1024", "0"},
        {{"--html", "-j1025", "x"}, "-j takes a number from 1 to 1024", "1025"},
        {{"--html", "-j", "-3", "x"}, "-j takes a number from 1 to 1024", "-3"},
        {{"--html", "--jobs=two", "x"}, "-j takes a number from 1 to 1024", "two"},
        {{"--html", "--jobs=", "x"}, "-j takes a number from 1 to 1024", "-j"},
        {{"--html", "-j", "+4", "x"}, "-j takes a number from 1 to 1024", "+4"},
        {{"--html", "-j2", "-j", "2", "x"}, "given more than once", "-j"},
        {{"--html", "x", "-j"}, "missing value", "-j"},
        // The layouts for other places, and what each option applies to.
        {{"--css", "x"}, kNeedsFormat, "--css"},
        {{"--mark-lines", "3", "x"}, kNeedsFormat, "--mark-lines"},
        {{"--rtf", "--css", "x"}, "--css needs --html", "--css"},
        {{"--html", "--stylesheet", "s.css", "x"}, "--stylesheet needs --css", "--stylesheet"},
        {{"--html", "--dark-scheme=d.prefs", "x"}, "--dark-scheme needs --css", "--dark-scheme"},
        {{"--svg", "--fragment", "x"}, "--fragment needs --html or --latex", "--fragment"},
        {{"--latex", "--mark-lines", "2", "x"},
         "--mark-lines needs --html, --ansi or --svg",
         "--mark-lines"},
        {{"--html", "--width", "40", "x"}, "--width needs --svg or --latex", "--width"},
        {{"--bbcode", "--lines", "1-2", "x"}, "--lines needs --svg or --latex", "--lines"},
        {{"--svg", "--cut", "x"}, "--cut needs --width", "--cut"},
        {{"--bbcode", "-n", "x"}, "-n needs --html or --ansi", "-n"},
        {{"--html", "--mark-lines", "5-3", "x"}, "--mark-lines takes lines such as 3-5,9", "5-3"},
        {{"--html", "--mark-lines=0", "x"}, "--mark-lines takes lines such as 3-5,9", "0"},
        {{"--html", "--mark-lines", "1,,2", "x"}, "--mark-lines takes lines such as 3-5,9", "1,,2"},
        {{"--svg", "--width", "0", "x"}, "--width takes a number from 1 to 100000", "0"},
        {{"--svg", "--width=100001", "x"}, "--width takes a number from 1 to 100000", "100001"},
        {{"--latex", "--lines", "2-4,6", "x"},
         "--lines takes A-B or A, line numbers from 1",
         "2-4,6"},
        {{"--html", "--mark-lines", "1", "--mark-lines", "2", "x"},
         "given more than once",
         "--mark-lines"},
        {{"--html", "--css", "--stylesheet", "", "x"}, "empty file name", "--stylesheet"},
        {{"--html", "--css", "--dark-scheme=", "x"}, "empty file name", "--dark-scheme"},
        {{"--html", "--bbcode", "x"}, "choose one output format", "--html and --bbcode"},
        {{"--svg", "--latex", "x"}, "choose one output format", "--svg and --latex"},
        {{"--bbcode", "-o", "out", "a.zt", "b.zt"},
         "--bbcode writes one text to -o, not a folder",
         "-o"},
        // The desktop program takes one FILE and its own options.
        {{"demo.zt", "other.zt"}, "the desktop program takes one FILE", "other.zt"},
        {{"--asm", "--no-asm", "demo.zt"}, "choose one assembler option", "--asm and --no-asm"},
        {{"--line", "0", "demo.zt"}, "--line takes a line number from 1", "0"},
        {{"--line=-3", "demo.zt"}, "--line takes a line number from 1", "-3"},
        {{"--line=", "demo.zt"}, "--line takes a line number from 1", "--line"},
        {{"--line", "1e3", "demo.zt"}, "--line takes a line number from 1", "1e3"},
        {{"--line", "2", "--line", "3", "demo.zt"}, "given more than once", "--line"},
        {{"demo.zt", "--line"}, "missing value", "--line"},
        {{"--html", "--line", "3", "demo.zt"}, "--line is for the desktop program", "--line"},
        // The encoding, for both.
        {{"--encoding", "latin-1", "demo.zt"},
         "--encoding takes auto, utf-8 or windows-1252",
         "latin-1"},
        {{"--html", "--encoding=", "x"},
         "--encoding takes auto, utf-8 or windows-1252",
         "--encoding"},
        {{"--rtf", "--encoding=utf-8", "--encoding=auto", "x"},
         "given more than once",
         "--encoding"},
        {{"--encoding", "auto", "--encoding", "auto"}, "given more than once", "--encoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        // Both the wording and the culprit must match, so a row also settles which error is
        // reported when its arguments hold several.
        EXPECT_EQ(ParseCommandLine(c.arguments), Command(UsageError{c.what, c.culprit}));
    }
}

// Each layout's options reach the job.
TEST(CommandLine, LayoutsForOtherPlacesTakeTheirOptions) {
    // Starts from a plain page job and sets by name the members that Job has no parameter for.
    ExportJob page = Job(kHtml, {"a.zt"});
    page.classes = true;
    page.stylesheet = "site/s.css";
    page.darkScheme = "dark.prefs";
    page.fragment = true;
    page.lineNumbers = true;
    // The command line below gives the same lines as "9,3-5", so this also checks that the order
    // of the parts makes no difference to the marks. The result of Parse is dereferenced
    // unchecked, so the text here has to be valid.
    page.marks = *LineMarks::Parse("3-5,9");
    // Mixes values given as the next argument with one given after "=", so both ways are covered
    // for these options.
    EXPECT_EQ(ParseCommandLine({"--html", "--css", "--stylesheet", "site/s.css", "--fragment",
                                "--dark-scheme=dark.prefs", "-n", "--mark-lines", "9,3-5", "a.zt"}),
              Command(page));
    ExportJob picture = Job(ExportFormat::Svg, {"a.zt"});
    picture.width = 72;
    picture.firstLine = 2;
    picture.lastLine = 9;
    picture.cut = true;
    picture.marks = *LineMarks::Parse("4");
    EXPECT_EQ(ParseCommandLine(
                  {"--svg", "--width=72", "--lines", "2-9", "--cut", "--mark-lines", "4", "a.zt"}),
              Command(picture));
    ExportJob latex = Job(ExportFormat::Latex, {"a.zt"});
    // A single number is a range of one line, so "--lines=7" sets both ends to 7.
    latex.firstLine = latex.lastLine = 7;
    latex.fragment = true;
    EXPECT_EQ(ParseCommandLine({"--latex", "--lines=7", "--fragment", "a.zt"}), Command(latex));
    // A format given without options must leave the job at its defaults.
    EXPECT_EQ(ParseCommandLine({"--bbcode", "a.zt"}), Command(Job(ExportFormat::Bbcode, {"a.zt"})));
}

TEST(CommandLine, ArgumentsAreBytesAfterTheProgramName) {
    // The name holds the byte 0xE9, which is not valid UTF-8 before a newline, and the newline
    // itself. Both must come through unchanged, as file names may hold any such bytes. MessageLine
    // makes them fit to print later.
    std::string program = "tintwell", html = "--html", file = "caf\xE9\n.zt";
    // Laid out as main receives it: writable strings and a null pointer at the end that the count
    // of 3 leaves out. The strings are named variables because argv just points into them.
    char* argv[] = {program.data(), html.data(), file.data(), nullptr};
    EXPECT_EQ(ArgumentsOf(3, argv), (Arguments{"--html", "caf\xE9\n.zt"}));
    // A program can be started without even its own name. Skipping the first argument must not
    // then read from the null array or count below zero.
    EXPECT_EQ(ArgumentsOf(0, nullptr), Arguments{});
    // The same bytes have to survive the parser too, from argv to the file list of the job.
    EXPECT_EQ(ParseCommandLine(ArgumentsOf(3, argv)), Command(Job(kHtml, {"caf\xE9\n.zt"})));
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionNamesTheProgram) {
    // The short and long names are looked up together, such as "-o, --output", so the pair must
    // stand in the help in just this form.
    for (const char* option : {"--html", "--rtf", "--ansi", "--ansi=256", "-o, --output",
                               "-r, --recursive", "-j, --jobs", "-n, --line-numbers", "--asm",
                               "--no-asm", "--help", "--version", "Exit status"}) {
        EXPECT_NE(HelpText().find(option), std::string_view::npos) << option;
    }
    // It fits a terminal of 80 columns.
    std::string_view help = HelpText();
    // The text is cut from the front line by line, so the position of the next newline is also the
    // length in bytes of the current line. A line of 79 passes and one of 80 fails, which leaves
    // the last column free.
    for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
        EXPECT_LE(end, 79u) << help.substr(0, end);
        // Drops the line and its newline, so that the next search counts from 0 again.
        help.remove_prefix(end + 1);
    }
    // Searching backwards from position 0 can match at the start alone, so this tests for a prefix
    // without scanning the rest.
    EXPECT_EQ(VersionText().rfind("Tintwell ", 0), 0u);
    EXPECT_EQ(VersionText().back(), '\n');
}

// Reads a file of the source tree. TINTWELL_SOURCE_DIR has to be defined as a string literal by
// the build. A file that cannot be opened gives an empty text, which the callers catch by
// asserting that it has lines.
std::string ReadSourceFile(const std::string& name) {
    std::ifstream file(std::string(TINTWELL_SOURCE_DIR) + "/" + name, std::ios::binary);
    // The empty braces are the end-of-stream iterator. Reading in binary mode keeps the bytes as
    // they are in the file.
    return {std::istreambuf_iterator<char>(file), {}};
}

// Splits at newlines and drops them. Empty lines are kept, but a newline at the end adds none:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text a line of roff shows: its escapes (\-, \e, \fX) resolved, and a font macro's arguments
// joined as roff joins them (.B and .I with blanks; .BR, .RB, .IR and the like alternate fonts
// without blanks). Quoted arguments keep their blanks.
std::string RoffText(const std::string& line) {
    // Escapes are resolved over the whole line first, and the macro and its arguments are split
    // off afterwards. For example, .BR \-o ", " \-\-output becomes .BR -o ", " --output and then
    // "-o, --output".
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept, which also keeps the look
        // at the next character inside the line.
        if (line[i] != '\\' || i + 1 == line.size()) {
            text += line[i];
        } else if (line[i + 1] == 'f') {
            i += 2;  // a font change shows nothing
        } else {
            // \e stands for a backslash. Other escapes show the character after the backslash, so
            // \- gives "-".
            text += line[i + 1] == 'e' ? '\\' : line[i + 1];
            ++i;
        }
    }
    // A line that does not start with a dot is plain text and has no arguments to join.
    if (text.empty() || text[0] != '.') return text;
    const std::size_t space = text.find(' ');
    // For a macro without arguments space is npos. The length is then far too large and substr
    // stops at the end of the line, so ".B" gives "B".
    const std::string macro = text.substr(1, space - 1);
    std::vector<std::string> arguments;
    // The test for npos is needed because npos + 1 wraps to 0, which would take the whole line,
    // macro name included, as arguments.
    std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
    // Each branch moves the position forward, so the loop ends: past a blank, past a closing
    // quote, or to the end of a word.
    for (std::size_t at = 0; at < rest.size();) {
        if (rest[at] == ' ') {
            ++at;
        } else if (rest[at] == '"') {
            // If the closing quote is missing, the argument runs to the end of the line, and the
            // position is set there to stop the loop.
            const std::size_t close = rest.find('"', at + 1);
            arguments.push_back(rest.substr(at + 1, close - at - 1));
            at = close == std::string::npos ? rest.size() : close + 1;
        } else {
            // The last word has no blank after it. Taking the smaller value turns npos into the
            // length of the text.
            const std::size_t end = std::min(rest.find(' ', at), rest.size());
            arguments.push_back(rest.substr(at, end - at));
            at = end;
        }
    }
    std::string joined;
    for (const std::string& argument : arguments) {
        // A macro name of one letter, .B or .I, sets its arguments in one font with blanks
        // between. The names of two letters alternate fonts and join directly, so any blank they
        // show must come from a quoted argument.
        if (!joined.empty() && macro.size() == 1) joined += ' ';
        joined += argument;
    }
    return joined;
}

// The lines of the README's indented block that starts with the line first ("    " + first).
std::vector<std::string> ReadmeBlockFrom(const std::vector<std::string>& readme,
                                         const std::string& first) {
    std::vector<std::string> block;
    // If the line is not found, the block comes back empty and the comparison with the expected
    // lines fails.
    auto line = std::find(readme.begin(), readme.end(), "    " + first);
    // The block ends at the first line without the four blanks, so an empty line ends it too.
    // Usages and options must each stand in the README without gaps.
    for (; line != readme.end() && line->starts_with("    "); ++line)
        block.push_back(line->substr(4));
    return block;
}

// The usages and the option list stand in the README and the manual page as --help shows them,
// which makes them from the parser's own table: a change to one that the others do not follow
// fails here.
TEST(OptionDocs, ReadmeAndManualPageShowTheOptionsOfTheTable) {
    const std::vector<std::string_view> usageViews = Usages();
    // Copied to strings so that the list can be compared directly with the blocks read from the
    // files.
    const std::vector<std::string> usages(usageViews.begin(), usageViews.end());
    const std::vector<std::string> forms = OptionForms();
    const std::vector<std::string> list = LinesOf(OptionList());
    // These two lines are typed out here, not taken from the table, so the test has a fixed point
    // that does not change along with the parser. They are asserted because the first usage is
    // used below to find its block in the README.
    ASSERT_EQ(usages.front(), "tintwell [--line N] [--asm|--no-asm] [--encoding E] [FILE[:LINE]]");
    ASSERT_EQ(forms.front(), "--html");
    // The help is those parts.
    std::string usageLines;
    // "Usage: " and the seven blanks are equally wide, so the usages stand under each other.
    for (const std::string& usage : usages)
        usageLines += (usageLines.empty() ? "Usage: " : "       ") + usage + "\n";
    EXPECT_TRUE(std::string(HelpText()).starts_with(usageLines));
    EXPECT_NE(HelpText().find("\n\n" + OptionList() + "\n"), std::string_view::npos);
    for (std::size_t k = 0; k < forms.size(); ++k) {
        // The two blanks on either side make the form match as a whole. Without them "--ansi"
        // would also be found inside "--ansi=256".
        EXPECT_NE(OptionList().find("  " + forms[k] + "  "), std::string::npos) << forms[k];
    }

    const std::vector<std::string> readme = LinesOf(ReadSourceFile("README.md"));
    ASSERT_FALSE(readme.empty());
    EXPECT_EQ(ReadmeBlockFrom(readme, usages.front()), usages) << "the README's usages";
    std::vector<std::string> listInReadme;
    // The list is indented by two blanks in the help. They are dropped because ReadmeBlockFrom
    // removes the README's own indent. A line shorter than two characters would make substr throw.
    for (const std::string& line : list)
        listInReadme.push_back(line.substr(2));
    EXPECT_EQ(ReadmeBlockFrom(readme, listInReadme.front()), listInReadme)
        << "the README's option list";

    // The manual page: the lines of its synopsis (.br ends each) and the tags of its options
    // (the line after each .TP).
    const std::vector<std::string> manual = LinesOf(ReadSourceFile("docs/tintwell.1"));
    // Stops here when the page could not be read, so that the failure is not mistaken for a
    // difference in the text.
    ASSERT_FALSE(manual.empty());
    std::string section;
    // The synopsis starts with one empty usage for the first lines to go into, as .br opens the
    // next one. A page with three usages therefore has two .br, and a further one at the end would
    // leave an empty usage that fails the comparison.
    std::vector<std::string> synopsis{""}, tags;
    for (std::size_t i = 0; i < manual.size(); ++i) {
        const std::string& line = manual[i];
        if (line.starts_with(".SH ")) {
            // Takes the rest of the line as it stands, so the headings must be written without
            // quotes to match the names tested below.
            section = line.substr(4);
        } else if (section == "SYNOPSIS" && line == ".br") {
            synopsis.emplace_back();
        } else if (section == "SYNOPSIS") {
            std::string& usage = synopsis.back();
            // A long usage may be spread over several lines of the page. They are joined with one
            // blank, as roff fills them.
            usage += (usage.empty() ? "" : " ") + RoffText(line);
        } else if (section == "OPTIONS" && line == ".TP" && i + 1 < manual.size()) {
            // The tag is read ahead from the next line. The loop then visits that line itself and
            // passes over it, since it is not a .TP.
            tags.push_back(RoffText(manual[i + 1]));
        }
    }
    // Compared as whole lists, so a missing, additional or reordered entry fails as well as a
    // changed one.
    EXPECT_EQ(synopsis, usages) << "the manual page's synopsis";
    EXPECT_EQ(tags, forms) << "the manual page's options";
}

TEST(MessageLine, ControlCharactersInNamesCannotForgeALine) {
    struct Case {
        // A std::string with its own length, because one name holds a NUL: "nul", the NUL and
        // "byte" make 8 bytes, where a plain literal would end after 3.
        std::string culprit;
        const char* shown;
    };
    // A name with nothing to hide is shown bare, even with blanks or backslashes. A control
    // character or a quote puts the whole name in quotes and escapes it: \n, \r and \t by letter,
    // others as two hex digits, so 0x1B becomes \x1b. Some literals are split in two because a hex
    // escape takes all the hex digits that follow, and "\x9B2" would be read as one number.
    const Case cases[] = {
        {"demo.zt", "demo.zt"},
        {"dir/sub dir/caf\xE9 \xE2\x82\xAC.zt", "dir/sub dir/caf\xE9 \xE2\x82\xAC.zt"},
        {"C:\\Sources\\demo.zt", "C:\\Sources\\demo.zt"},  // separators stay as they are
        {"", ""},
        {"no\nsuch: fake error.zt", "\"no\\nsuch: fake error.zt\""},
        {"a\r\tb", "\"a\\r\\tb\""},
        {"\x1b[31mred", "\"\\x1b[31mred\""},
        {std::string("nul\0byte", 8), "\"nul\\x00byte\""},
        {"del\x7f", "\"del\\x7f\""},
        {"csi\xC2\x9Bm", "\"csi\\xc2\\x9bm\""},      // a C1 control in UTF-8 too
        {"\xC2\xA0nbsp \xC2", "\xC2\xA0nbsp \xC2"},  // not a C1 control
        // A raw byte from 0x80 to 0x9F is a C1 control to a terminal that does not read UTF-8
        // (0x9B is CSI); inside a UTF-8 character it is a part of a letter.
        {"raw\x9B"
         "2Jcsi.zt",
         "\"raw\\x9b2Jcsi.zt\""},
        {"\x85next line", "\"\\x85next line\""},
        {"\xE2\x9B"
         "31m",
         "\"\xE2\\x9b31m\""},  // a cut sequence: its lead stays as it is
        {"\xC3\x9B \xE2\x80\x9B \xF0\x9F\x98\x80", "\xC3\x9B \xE2\x80\x9B \xF0\x9F\x98\x80"},
        {"\xC0\x9B overlong", "\"\xC0\\x9b overlong\""},
        {"C:\\new\nline", "\"C:\\\\new\\nline\""},  // quoted: backslashes are escaped too
        {"say \"hi\"", "\"say \\\"hi\\\"\""},       // a quote in the name quotes it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The newline added at the end must be the only one in the line, whatever the name holds.
        // That is what keeps one message on one line.
        EXPECT_EQ(MessageLine("no such file", c.culprit),
                  "tintwell: no such file: " + std::string(c.shown) + "\n");
    }
}

}  // namespace
}  // namespace tintwell
