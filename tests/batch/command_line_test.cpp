// Tests of the command line parser (every accepted form and every usage error) and of the
// message lines the batch export prints.
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/batch_export.h"

namespace tintwell {
namespace {

using Arguments = std::vector<std::string>;

// Runs tables of argument lists through ParseCommandLine and compares each whole result, then
// checks argument conversion, the fixed texts and the quoting in MessageLine. A row pairs its
// input with the expected command or message, and a trace names the row, so a failure inside a
// loop can be placed and the remaining rows still run. Here the brackets keep empty arguments and
// spaces visible: {"--html", ""} becomes "[--html] [] ".
std::string Joined(const Arguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += "[" + argument + "] ";
    return text;
}

// Leaving out output means no -o was given, which differs from an empty name; rows that set only
// asmChoice pass {} to keep it so. The arguments are taken by value and moved into the job.
ExportJob Job(ExportFormat format, Arguments files, std::optional<std::string> output = {},
              AsmChoice asmChoice = AsmChoice::FromFile) {
    ExportJob job;
    job.format = format;
    job.files = std::move(files);
    job.output = std::move(output);
    job.asmChoice = asmChoice;
    return job;
}

constexpr ExportFormat kHtml = ExportFormat::Html;
constexpr ExportFormat kRtf = ExportFormat::Rtf;

// Order of precedence matters as much as spelling here. Help beats version, and both beat faults
// of combination: "--html --rtf -h" shows help although two formats conflict. "--h" is help even
// though "--html" begins the same way. A value option takes what follows, whatever it looks like:
// in "--rtf -o --html demo.zt" the output is named "--html" and the format stays RTF.
TEST(CommandLine, AcceptedForms) {
    struct Case {
        Arguments arguments;
        // Holds whichever result type the row gives; the comparison below then covers both the
        // kind of command and its contents.
        Command expected;
    };
    const Case cases[] = {
        // The desktop program: no argument or one FILE, shown as given.
        {{}, StartDesktop{}},
        {{"demo.zt"}, StartDesktop{}},
        {{"-"}, StartDesktop{}},
        {{""}, StartDesktop{}},
        {{"--"}, StartDesktop{}},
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        EXPECT_EQ(ParseCommandLine(c.arguments), c.expected);
    }
}

// Pins which fault is reported when several are present. An unknown option comes before a bad
// value, and both come before help: "-hx" and "-h=1" are errors despite the h. A missing value for
// -o also comes before the missing FILE.
TEST(CommandLine, UsageErrorsNameTheCulpritAsTyped) {
    struct Case {
        Arguments arguments;
        const char* what;
        const char* culprit;
    };
    // The culprit depends on the fault. Letters behind a single dash are read one by one, so
    // "-asm" fails at "-a", while a missing value names the whole group, "-ho". An unexpected
    // value is cut off: "--html=yes" is reported as "--html". An empty output name is reported as
    // "-o" even when typed as "--output=".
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
        {{"--html", "-o", "out.html", "demo.zt", "other.zt"}, "-o takes one FILE", "other.zt"},
        {{"--html", "-o", "", "demo.zt"}, "empty output name", "-o"},
        {{"--html", "--output=", "demo.zt"}, "empty output name", "-o"},
        {{"--rtf", "demo.zt", "other.zt"}, "--rtf takes one FILE", "other.zt"},
        {{"--html"}, "no FILE given", "--html"},
        {{"--rtf", "-o", "x"}, "no FILE given", "--rtf"},
        {{"--html", "-", "a.zt", "-"}, "standard input given more than once", "-"},
        // Batch options without a format.
        {{"-o", "out.html", "demo.zt"}, "needs --html or --rtf", "-o"},
        {{"--asm", "demo.zt"}, "needs --html or --rtf", "--asm"},
        {{"--no-asm", "demo.zt"}, "needs --html or --rtf", "--no-asm"},
        // The desktop program takes its FILE as the first and only argument.
        {{"demo.zt", "other.zt"}, "the desktop program takes one FILE", "other.zt"},
        {{"--", "demo.zt"}, "the desktop program takes FILE alone", "--"},
        {{"demo.zt", "--"}, "the desktop program takes FILE alone", "--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        // The error is wrapped in Command because a variant does not compare with one of its
        // alternatives directly.
        EXPECT_EQ(ParseCommandLine(c.arguments), Command(UsageError{c.what, c.culprit}));
    }
}

TEST(CommandLine, ArgumentsAreBytesAfterTheProgramName) {
    // Byte E9 followed by a newline is not valid UTF-8, so the name shows that arguments pass
    // through without decoding or cleaning. The strings are named variables because argv needs
    // writable characters that outlive the calls.
    std::string program = "tintwell", html = "--html", file = "caf\xE9\n.zt";
    char* argv[] = {program.data(), html.data(), file.data(), nullptr};
    EXPECT_EQ(ArgumentsOf(3, argv), (Arguments{"--html", "caf\xE9\n.zt"}));
    // With a count of 0 there is not even a program name to skip, and the null argv must not be
    // read.
    EXPECT_EQ(ArgumentsOf(0, nullptr), Arguments{});
    EXPECT_EQ(ParseCommandLine(ArgumentsOf(3, argv)), Command(Job(kHtml, {"caf\xE9\n.zt"})));
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionNamesTheProgram) {
    // "Exit status" is no option but a phrase the help must contain too; the streamed option tells
    // which one is absent.
    for (const char* option : {"--html", "--rtf", "-o, --output", "--asm", "--no-asm", "--help",
                               "--version", "Exit status"}) {
        EXPECT_NE(HelpText().find(option), std::string_view::npos) << option;
    }
    // Searching backwards from position 0 can match only at the start, so this tests the prefix; a
    // match further on would give npos.
    EXPECT_EQ(VersionText().rfind("Tintwell ", 0), 0u);
    EXPECT_EQ(VersionText().back(), '\n');
}

// A name without control characters or double quotes is shown unchanged, including backslashes and
// bytes above 7F. Otherwise the whole name is quoted and escaped, so a newline in it cannot start
// a second line that looks like a message of its own.
TEST(MessageLine, ControlCharactersInNamesCannotForgeALine) {
    struct Case {
        std::string culprit;
        const char* shown;
    };
    // The NUL row passes its length, 3 + 1 + 4 = 8, since a plain literal would end at the NUL. In
    // the row with both a backslash and a newline, doubling the backslash keeps the typed "\n" of
    // the folder name apart from the escaped line break.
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
        {"C:\\new\nline", "\"C:\\\\new\\nline\""},  // quoted: backslashes are escaped too
        {"say \"hi\"", "\"say \\\"hi\\\"\""},       // a quote in the name quotes it
    };
    for (const Case& c : cases) {
        // Traces the escaped form, so a failure does not send the raw control characters to the
        // terminal.
        SCOPED_TRACE(c.shown);
        // The whole line is compared, so its closing newline is checked as well.
        EXPECT_EQ(MessageLine("no such file", c.culprit),
                  "tintwell: no such file: " + std::string(c.shown) + "\n");
    }
}

}  // namespace
}  // namespace tintwell
