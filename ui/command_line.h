// The command line: what the arguments ask for (the desktop program, help, version, an export)
// or the usage error they hold. Parsing only: no I/O, no process exit, nothing global.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tintwell {

// The name that stands for standard input as a FILE and for standard output as OUT.
inline constexpr std::string_view kStandardStream = "-";

enum class ExportFormat { Html, Rtf };
enum class AsmChoice { FromFile, On, Off };

// A batch export as the command line gives it; the files in argument order.
struct ExportJob {
    ExportFormat format = ExportFormat::Html;
    AsmChoice asmChoice = AsmChoice::FromFile;
    std::optional<std::string> output;  // -o: one FILE only; "-" for standard output
    std::vector<std::string> files;     // at least one; "-" (at most once) for standard input

    bool operator==(const ExportJob&) const = default;
};

// No batch option: the desktop program starts with the arguments as given (its first one, if
// any, is the file to show).
struct StartDesktop {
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
// or as the next argument (--output=OUT, --output OUT); short options may be compacted (-hv)
// and take their value from the rest of the argument or the next one (-oOUT, -o=OUT, -o OUT).
// A value is taken whatever it looks like ("-o --html" writes to a file named "--html").
// --help wins over everything else, then --version.
Command ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help and of --version, each ending in a line break.
std::string_view HelpText();
std::string VersionText();

}  // namespace tintwell
