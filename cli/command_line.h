// The command line: what the arguments ask for (the desktop program, help, version, an export)
// or the usage error they hold. Parsing only: no I/O, no process exit, nothing global.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/ansi_text.h"
#include "document/line_marks.h"
#include "document/text_encoding.h"

namespace tintwell {

// The name that stands for standard input as a FILE and for standard output as OUT.
inline constexpr std::string_view kStandardStream = "-";

enum class ExportFormat { Html, Rtf, Ansi, Bbcode, Svg, Latex };
enum class AsmChoice { FromFile, On, Off };

// The most files exported at a time that -j accepts.
inline constexpr unsigned kMaxJobs = 1024;

// A batch export as the command line gives it; the files in argument order.
struct ExportJob {
    ExportFormat format = ExportFormat::Html;
    AsmChoice asmChoice = AsmChoice::FromFile;
    // -o: the output of the one FILE ("-" for standard output), or with outputIsFolder the folder
    // that receives the outputs of several FILEs or of -r.
    std::optional<std::string> output;
    bool outputIsFolder = false;
    std::vector<std::string> files;  // at least one; "-" (at most once) for standard input
    bool recursive = false;          // -r: a FILE that is a folder stands for its sources
    unsigned jobs = 0;               // -j: files exported at a time; 0 for one per processor
    bool lineNumbers = false;        // -n, with --html and --ansi
    AnsiColours ansiColours = AnsiColours::TrueColour;  // --ansi=256: Palette256
    bool classes = false;                               // --css, with --html: the page with classes
    bool fragment = false;  // --fragment, with --html and --latex: the part for pasting
    std::optional<std::string> stylesheet;  // --stylesheet FILE, with --css: linked, written there
    std::optional<std::string> darkScheme;  // --dark-scheme FILE, with --css
    LineMarks marks;                        // --mark-lines, with --html, --ansi and --svg
    std::size_t width = 0;                  // --width N, with --svg and --latex; 0 the writer's
    std::size_t firstLine = 1, lastLine = 0;  // --lines A-B, with --svg and --latex; 0 the end
    bool cut = false;                         // --cut: long lines are cut, not wrapped
    EncodingChoice encoding = EncodingChoice::Automatic;  // --encoding

    bool operator==(const ExportJob&) const = default;
};

// No batch option: the desktop program starts, showing the FILE given, if any.
struct StartDesktop {
    // As given: FILE:LINE is told from a file of that name only when the program starts.
    std::optional<std::string> file;
    std::optional<std::uint64_t> line;  // --line N, from 1
    AsmChoice asmChoice = AsmChoice::FromFile;
    EncodingChoice encoding = EncodingChoice::Automatic;

    bool operator==(const StartDesktop&) const = default;
};
struct ShowHelp {
    bool operator==(const ShowHelp&) const = default;
};
struct ShowVersion {
    bool operator==(const ShowVersion&) const = default;
};
// Reported as "tintwell: <what>: <culprit>"; the culprit is the argument (or option) at fault,
// as the user typed it.
struct UsageError {
    std::string what;
    std::string culprit;

    bool operator==(const UsageError&) const = default;
};

using Command = std::variant<StartDesktop, ShowHelp, ShowVersion, ExportJob, UsageError>;

// The arguments after the program's name, as bytes.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// What the arguments (after the program's name) ask for. Options and files may come in any
// order; "--" ends the options and "-" alone is a FILE. Long options take their value after "="
// or as the next argument (--output=OUT, --output OUT), except --ansi, whose value can only follow
// "=" (--ansi=256); short options may be compacted (-rn) and take their value from the rest of the
// argument or the next one (-oOUT, -o=OUT, -o OUT, -j4). A value is taken whatever it looks like
// ("-o --html" writes to a file named "--html"). Whether a FILE is a folder is not known here:
// the export decides that.
// --help wins over everything else, then --version.
Command ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help and of --version, each ending in a line break.
std::string_view HelpText();
std::string VersionText();

// The parts of the help that the manual page and the README show too: its usages ("tintwell
// [FILE]", ...), the forms of each row of its option list with the row's value ("--html",
// "-o, --output OUT", "--ansi=256"), and that list as the help writes it (each row two spaces in,
// its description wrapped in a column of its own).
std::vector<std::string_view> Usages();
std::vector<std::string> OptionForms();
std::string OptionList();

}  // namespace tintwell
