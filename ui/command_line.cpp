// The command line parser: one table of options, a pass that finds them in the arguments, and
// the rules that turn what was found into one command or a usage error.
#include "ui/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>

#ifndef TINTWELL_VERSION
// Turns the arguments into exactly one Command, in two steps. OptionScanner walks them once and
// collects options, values, files and spelling errors in a Found, without judging how they
// combine. ParseCommandLine then goes through the Found in a fixed order of precedence and leaves
// the remaining rules to DesktopCommand or ExportCommand. Errors are returned as a UsageError;
// nothing is printed and no file is looked at here. The numeric value of Option ties the parts
// together, as the index into the option table and into Found's arrays.
#define TINTWELL_VERSION "unknown"
#endif

namespace tintwell {
namespace {

// Nothing checks this text against kOptions or the rules below; a changed option has to be changed
// here by hand.
constexpr std::string_view kHelpText =
    "Usage: tintwell [FILE]\n"
    "       tintwell --html [-o OUT] [--asm | --no-asm] FILE...\n"
    "       tintwell --rtf [-o OUT] [--asm | --no-asm] FILE\n"
    "\n"
    "Without options, starts the desktop program and shows FILE.\n"
    "\n"
    "  --html            write each FILE as a coloured HTML page, under the name the\n"
    "                    Save command proposes (demo.zt gives demo.html)\n"
    "  --rtf             write the RTF text of FILE (to standard output unless -o is given)\n"
    "  -o, --output OUT  write to OUT instead (one FILE only)\n"
    "  --asm             colour assembler keywords\n"
    "  --no-asm          do not colour assembler keywords\n"
    "                    (default: the file's own \"; enableasm\" comment line)\n"
    "  -h, --help        show this help and exit\n"
    "  -v, --version     show the version and exit\n"
    "\n"
    "A FILE or OUT of \"-\" is standard input or standard output; the page of standard input\n"
    "goes to standard output unless -o is given.\n"
    "The colour scheme is the one the desktop program starts with; nothing is asked, no window\n"
    "is opened and the settings file is never written.\n"
    "\n"
    "Exit status: 0 when every file was written, 1 when a file could not be read or written\n"
    "(the others are still done), 2 for a usage error.\n";

enum class Option { Html, Rtf, Output, Asm, NoAsm, Help, Version };
// Goes up with each option added to the enum. Raised to 8 with only seven rows in kOptions, it
// leaves a last row of zeros whose option is 0 and not 7, and the static_assert below fails.
constexpr std::size_t kOptionCount = 7;

struct OptionSpec {
    Option option;
    // Every name is found after "--"; a name of one character also after "-", compacted.
    std::array<std::string_view, 2> names;
    bool takesValue;
};

constexpr std::array<OptionSpec, kOptionCount> kOptions{{
    {Option::Html, {"html"}, false},
    {Option::Rtf, {"rtf"}, false},
    {Option::Output, {"o", "output"}, true},
    {Option::Asm, {"asm"}, false},
    {Option::NoAsm, {"no-asm"}, false},
    {Option::Help, {"h", "help"}, false},
    {Option::Version, {"v", "version"}, false},
}};

constexpr bool OptionsInTableOrder() {
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (static_cast<std::size_t>(kOptions[i].option) != i) return false;
    }
    return true;
}
static_assert(OptionsInTableOrder(), "kOptions is indexed by Option");

// Matches whole names only: "--out" is unknown, not short for "--output". The pointer leads into
// the constant table and stays valid.
const OptionSpec* FindOption(std::string_view name) {
    if (name.empty()) return nullptr;  // the unused second names are empty
    for (const OptionSpec& spec : kOptions) {
        if (std::find(spec.names.begin(), spec.names.end(), name) != spec.names.end()) {
            return &spec;
        }
    }
    return nullptr;
}

// What the first pass found, before any rule about combinations is applied.
struct Found {
    // Both arrays are indexed by Option. An option can be given and still have no value, when the
    // value was missing; lastValueError is set then.
    std::array<bool, kOptionCount> given{};
    std::array<std::vector<std::string>, kOptionCount> values{};
    std::vector<std::string> files;
    std::optional<std::string> firstUnknown;   // as typed
    std::optional<UsageError> lastValueError;  // a missing or unexpected value

    bool Given(Option option) const { return given[static_cast<std::size_t>(option)]; }
    const std::vector<std::string>& Values(Option option) const {
        return values[static_cast<std::size_t>(option)];
    }
};

class OptionScanner {
  public:
    // Keeps a reference: the arguments must live until Scan is done.
    explicit OptionScanner(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    // To be called once per scanner, as the result is moved out at the end.
    Found Scan() {
        bool optionsEnded = false;
        // The position is a member because TakeValue moves it on. For "-o out.html a.zt" it goes
        // from 0 to 1 inside TakeValue, so the loop continues at 2 with a.zt.
        for (next_ = 0; next_ < arguments_.size(); ++next_) {
            const std::string& argument = arguments_[next_];
            // The size test also makes an empty argument a file and keeps argument[1] below within
            // the string.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
                found_.files.push_back(argument);  // "-" alone is a FILE too
            } else if (argument == "--") {
                optionsEnded = true;
            } else if (argument[1] == '-') {
                ScanLong(argument);
            } else {
                ScanShort(argument);
            }
        }
        return std::move(found_);
    }

  private:
    void ScanLong(const std::string& argument) {
        const std::string_view body = std::string_view(argument).substr(2);
        // Cuts at the first "=", so "--output=a=b" has the name "output" and the value "a=b".
        // Without "=", find returns npos and substr keeps everything.
        const std::string_view name = body.substr(0, body.find('='));
        const OptionSpec* spec = FindOption(name);
        // Returns without taking a value: whether an unknown option has one cannot be known, so
        // the next argument is scanned on its own.
        if (spec == nullptr) {
            NoteUnknown("--" + std::string(name));
            return;
        }
        Note(*spec);
        TakeValue(*spec, argument);
    }

    // Compacted short options: each character is an option until one takes a value, which is
    // the rest of the argument (after an optional "=") or else the next argument.
    void ScanShort(const std::string& argument) {
        // Null after the loop when the group ended in an unknown character; there is then no
        // option to take a value for.
        const OptionSpec* last = nullptr;
        for (std::size_t pos = 1; pos < argument.size(); ++pos) {
            last = FindOption(std::string_view(argument).substr(pos, 1));
            if (last == nullptr) {
                NoteUnknown("-" + argument.substr(pos, 1));
                continue;
            }
            Note(*last);
            const bool followedByValue = pos + 1 < argument.size();
            if (last->takesValue) {
                // Nothing is left in this argument, as in "-o" or "-ho", so TakeValue below
                // fetches the next one.
                if (!followedByValue) break;
                if (argument[pos + 1] == '=') ++pos;
                // "-oout" and "-o=out" both give "out". "-o=" gives an empty string, since substr
                // may start at the very end; ExportCommand refuses it.
                ValuesOf(*last).push_back(argument.substr(pos + 1));
                return;
            }
            // Stops here so that TakeValue reports "-h=x" as an unexpected value; going on would
            // look up "=" as an option and call it unknown.
            if (followedByValue && argument[pos + 1] == '=') break;
        }
        if (last != nullptr) TakeValue(*last, argument);
    }

    // The value of an option written as a whole argument: after its "=", else the next
    // argument; an option without value must have no "=".
    void TakeValue(const OptionSpec& spec, const std::string& argument) {
        const std::size_t assign = argument.find('=');
        if (!spec.takesValue) {
            if (assign != std::string::npos) {
                found_.lastValueError = UsageError{"unexpected value", argument.substr(0, assign)};
            }
        } else if (assign != std::string::npos) {
            ValuesOf(spec).push_back(argument.substr(assign + 1));
        } else if (next_ + 1 < arguments_.size()) {
            // Takes the next argument whatever it looks like: "-o --html" writes to a file named
            // "--html" and does not choose the format.
            ValuesOf(spec).push_back(arguments_[++next_]);
        } else {
            found_.lastValueError = UsageError{"missing value", argument};
        }
    }

    void Note(const OptionSpec& spec) {
        found_.given[static_cast<std::size_t>(spec.option)] = true;
    }
    void NoteUnknown(std::string spelling) {
        if (!found_.firstUnknown) found_.firstUnknown = std::move(spelling);
    }
    std::vector<std::string>& ValuesOf(const OptionSpec& spec) {
        return found_.values[static_cast<std::size_t>(spec.option)];
    }

    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
    Found found_;
};

// Called only when neither format was given and help and version are ruled out, so -o, --asm and
// --no-asm are the only options left to refuse. The culprit is "-o" even if "--output" was typed.
Command DesktopCommand(const Found& found, std::size_t argumentCount) {
    constexpr std::string_view kNeedsFormat = "needs --html or --rtf";
    if (found.Given(Option::Output)) return UsageError{std::string(kNeedsFormat), "-o"};
    if (found.Given(Option::Asm)) return UsageError{std::string(kNeedsFormat), "--asm"};
    if (found.Given(Option::NoAsm)) return UsageError{std::string(kNeedsFormat), "--no-asm"};
    if (found.files.size() > 1) {
        return UsageError{"the desktop program takes one FILE", found.files[1]};
    }
    // The desktop program shows its first argument, so that must be the FILE: what else is
    // left is the "--" that ended the options. A lone "--" is that first argument.
    if (argumentCount > 1) {
        return UsageError{"the desktop program takes FILE alone", "--"};
    }
    return StartDesktop{};
}

// Takes its own Found so that the files can be moved into the job. That move comes last, because
// the checks before it still read found.files.
Command ExportCommand(Found found) {
    const bool html = found.Given(Option::Html);
    const bool rtf = found.Given(Option::Rtf);
    if (html && rtf) return UsageError{"choose one output format", "--html and --rtf"};
    if (found.Given(Option::Asm) && found.Given(Option::NoAsm)) {
        return UsageError{"choose one assembler option", "--asm and --no-asm"};
    }
    const std::vector<std::string>& outputs = found.Values(Option::Output);
    if (outputs.size() > 1) return UsageError{"given more than once", "-o"};
    if (found.files.empty()) return UsageError{"no FILE given", html ? "--html" : "--rtf"};
    // Names the first surplus file. Standing before the same check for -o, it leaves that one to
    // HTML alone.
    if (rtf && found.files.size() > 1) return UsageError{"--rtf takes one FILE", found.files[1]};

    ExportJob job;
    job.format = html ? ExportFormat::Html : ExportFormat::Rtf;
    if (!outputs.empty()) {
        if (found.files.size() > 1) return UsageError{"-o takes one FILE", found.files[1]};
        if (outputs.front().empty()) return UsageError{"empty output name", "-o"};
        job.output = outputs.front();
    }
    // The stream can be read to its end only once, so a second "-" would find it empty.
    if (std::count(found.files.begin(), found.files.end(), kStandardStream) > 1) {
        return UsageError{"standard input given more than once", std::string(kStandardStream)};
    }
    // Both together were refused above, so the order of these two lines does not matter. With
    // neither, the job keeps its default choice.
    if (found.Given(Option::Asm)) job.asmChoice = AsmChoice::On;
    if (found.Given(Option::NoAsm)) job.asmChoice = AsmChoice::Off;
    job.files = std::move(found.files);
    return job;
}

}  // namespace

// Skips the program's name in argv[0] and copies the strings, so the result does not depend on
// argv. An argc of 0 gives an empty list.
std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

Command ParseCommandLine(const std::vector<std::string>& arguments) {
    // Errors come before help: "--help --foo" reports "--foo". Help comes before the rules on
    // combinations, so "--html --help" shows the help although no FILE is given. No arguments at
    // all pass every test and start the desktop program.
    Found found = OptionScanner(arguments).Scan();
    // Unknown options are named first, wherever they stand; then the last bad value.
    if (found.firstUnknown) return UsageError{"unknown option", *found.firstUnknown};
    if (found.lastValueError) return *found.lastValueError;
    if (found.Given(Option::Help)) return ShowHelp{};
    if (found.Given(Option::Version)) return ShowVersion{};
    if (!found.Given(Option::Html) && !found.Given(Option::Rtf)) {
        return DesktopCommand(found, arguments.size());
    }
    return ExportCommand(std::move(found));
}

std::string_view HelpText() {
    return kHelpText;
}

// The three literals are joined at compile time, so TINTWELL_VERSION must be defined as a quoted
// string.
std::string VersionText() {
    return "Tintwell " TINTWELL_VERSION "\n";
}

}  // namespace tintwell
