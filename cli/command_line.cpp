// The command line parser: one table of options, a pass that finds them in the arguments, and
// the rules that turn what was found into one command or a usage error.
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#ifndef TINTWELL_VERSION
#define TINTWELL_VERSION "unknown"
#endif

namespace tintwell {
namespace {

constexpr std::string_view kHelpText =
    "Usage: tintwell [FILE]\n"
    "       tintwell --html [-n] [-r] [-j N] [-o OUT|DIR] [--asm|--no-asm] FILE...\n"
    "       tintwell --rtf [-o OUT] [--asm|--no-asm] FILE\n"
    "       tintwell --rtf -o DIR [-r] [-j N] [--asm|--no-asm] FILE...\n"
    "       tintwell --ansi[=256] [-n] [-r] [-j N] [-o OUT] [--asm|--no-asm] FILE...\n"
    "\n"
    "Without options, starts the desktop program and shows FILE.\n"
    "\n"
    "  --html              write each FILE as a coloured HTML page, under the name\n"
    "                      the Save command proposes (demo.zt gives demo.html)\n"
    "  --rtf               write the RTF text of FILE, to standard output unless -o\n"
    "                      is given\n"
    "  --ansi              write the coloured text of each FILE to standard output,\n"
    "                      for a terminal or less -R, in 24-bit colour\n"
    "  --ansi=256          the same in the 256 colours most terminals have\n"
    "  -o, --output OUT    write to OUT instead (one FILE only)\n"
    "  -o, --output DIR    with several FILEs or -r: write the pages, or the RTF\n"
    "                      texts (named .rtf), into DIR, in the folders the sources\n"
    "                      have below the FILE given; folders are made as needed\n"
    "  -r, --recursive     a FILE that is a folder stands for every *.zt and *.zti\n"
    "                      below it, in sorted order; hidden entries and linked\n"
    "                      folders are skipped\n"
    "  -j, --jobs N        export N files at a time (default: one per processor);\n"
    "                      messages and exit status are those of one after another\n"
    "                      (on a full disk, other files may fail, each in whole)\n"
    "  -n, --line-numbers  number the lines (--html and --ansi); a page's numbers\n"
    "                      are a column of their own that copying leaves out\n"
    "  --asm               colour assembler keywords\n"
    "  --no-asm            do not colour assembler keywords\n"
    "                      (default: the file's own \"; enableasm\" comment line)\n"
    "  -h, --help          show this help and exit\n"
    "  -v, --version       show the version and exit\n"
    "\n"
    "A FILE or OUT of \"-\" is standard input or standard output; the page of\n"
    "standard input goes to standard output unless -o is given. The colour scheme\n"
    "is the one the desktop program starts with; nothing is asked, no window is\n"
    "opened and the settings file is never written.\n"
    "\n"
    "Exit status: 0 when every file was written, 1 when a file could not be read\n"
    "or written (the others are still done), 2 for a usage error.\n";

enum class Option {
    Html,
    Rtf,
    Ansi,
    Output,
    Recursive,
    Jobs,
    LineNumbers,
    Asm,
    NoAsm,
    Help,
    Version
};
constexpr std::size_t kOptionCount = 11;

// Whether an option takes a value: never, always (after "=" or as the next argument), or only
// after "=" (so that the next argument stays a FILE).
enum class Takes { Nothing, Value, ValueAfterEquals };

struct OptionForm {
    Option option;
    // Every name is found after "--"; a name of one character also after "-", compacted.
    std::array<std::string_view, 2> names;
    Takes takes;
};

constexpr std::array<OptionForm, kOptionCount> kOptions{{
    {Option::Html, {"html"}, Takes::Nothing},
    {Option::Rtf, {"rtf"}, Takes::Nothing},
    {Option::Ansi, {"ansi"}, Takes::ValueAfterEquals},
    {Option::Output, {"o", "output"}, Takes::Value},
    {Option::Recursive, {"r", "recursive"}, Takes::Nothing},
    {Option::Jobs, {"j", "jobs"}, Takes::Value},
    {Option::LineNumbers, {"n", "line-numbers"}, Takes::Nothing},
    {Option::Asm, {"asm"}, Takes::Nothing},
    {Option::NoAsm, {"no-asm"}, Takes::Nothing},
    {Option::Help, {"h", "help"}, Takes::Nothing},
    {Option::Version, {"v", "version"}, Takes::Nothing},
}};

// The formats, in the order a conflict names them.
constexpr std::array<std::pair<Option, ExportFormat>, 3> kFormats{{
    {Option::Html, ExportFormat::Html},
    {Option::Rtf, ExportFormat::Rtf},
    {Option::Ansi, ExportFormat::Ansi},
}};

std::string SpellingOf(Option option) {
    const OptionForm& form = kOptions[static_cast<std::size_t>(option)];
    return form.names[0].size() == 1 ? "-" + std::string(form.names[0])
                                     : "--" + std::string(form.names[0]);
}

constexpr bool OptionsInTableOrder() {
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (static_cast<std::size_t>(kOptions[i].option) != i) return false;
    }
    return true;
}
static_assert(OptionsInTableOrder(), "kOptions is indexed by Option");

const OptionForm* FindOption(std::string_view name) {
    if (name.empty()) return nullptr;  // the unused second names are empty
    for (const OptionForm& form : kOptions) {
        if (std::find(form.names.begin(), form.names.end(), name) != form.names.end()) {
            return &form;
        }
    }
    return nullptr;
}

// What the first pass found, before any rule about combinations is applied.
struct Found {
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
    explicit OptionScanner(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    Found Scan() {
        bool optionsEnded = false;
        for (next_ = 0; next_ < arguments_.size(); ++next_) {
            const std::string& argument = arguments_[next_];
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
        const std::string_view name = body.substr(0, body.find('='));
        const OptionForm* form = FindOption(name);
        if (form == nullptr) {
            NoteUnknown("--" + std::string(name));
            return;
        }
        Note(*form);
        TakeValue(*form, argument);
    }

    // Compacted short options: each character is an option until one takes a value, which is
    // the rest of the argument (after an optional "=") or else the next argument.
    void ScanShort(const std::string& argument) {
        const OptionForm* last = nullptr;
        for (std::size_t pos = 1; pos < argument.size(); ++pos) {
            last = FindOption(std::string_view(argument).substr(pos, 1));
            if (last == nullptr) {
                NoteUnknown("-" + argument.substr(pos, 1));
                continue;
            }
            Note(*last);
            const bool followedByValue = pos + 1 < argument.size();
            if (last->takes == Takes::Value) {
                if (!followedByValue) break;
                if (argument[pos + 1] == '=') ++pos;
                ValuesOf(*last).push_back(argument.substr(pos + 1));
                return;
            }
            if (followedByValue && argument[pos + 1] == '=') break;
        }
        if (last != nullptr) TakeValue(*last, argument);
    }

    // The value of an option written as a whole argument: after its "=", else the next
    // argument where it takes one; an option without value must have no "=".
    void TakeValue(const OptionForm& form, const std::string& argument) {
        const std::size_t assign = argument.find('=');
        if (form.takes == Takes::Nothing) {
            if (assign != std::string::npos) {
                found_.lastValueError = UsageError{"unexpected value", argument.substr(0, assign)};
            }
        } else if (assign != std::string::npos) {
            ValuesOf(form).push_back(argument.substr(assign + 1));
        } else if (form.takes == Takes::ValueAfterEquals) {
            // Given without a value.
        } else if (next_ + 1 < arguments_.size()) {
            ValuesOf(form).push_back(arguments_[++next_]);
        } else {
            found_.lastValueError = UsageError{"missing value", argument};
        }
    }

    void Note(const OptionForm& form) {
        found_.given[static_cast<std::size_t>(form.option)] = true;
    }
    void NoteUnknown(std::string spelling) {
        if (!found_.firstUnknown) found_.firstUnknown = std::move(spelling);
    }
    std::vector<std::string>& ValuesOf(const OptionForm& form) {
        return found_.values[static_cast<std::size_t>(form.option)];
    }

    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
    Found found_;
};

Command DesktopCommand(const Found& found, std::size_t argumentCount) {
    // The batch options that mean nothing without a format, in the order they are named.
    for (const Option option : {Option::Output, Option::Recursive, Option::Jobs,
                                Option::LineNumbers, Option::Asm, Option::NoAsm}) {
        if (found.Given(option)) {
            return UsageError{"needs --html, --rtf or --ansi", SpellingOf(option)};
        }
    }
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

// -j N: a whole number from 1 to kMaxJobs, in decimal digits only.
std::optional<unsigned> JobCount(const std::string& value) {
    if (value.empty() || value.size() > 4 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const auto count = static_cast<unsigned>(std::stoul(value));
    if (count < 1 || count > kMaxJobs) return std::nullopt;
    return count;
}

Command ExportCommand(Found found) {
    std::vector<Option> formats;
    for (const auto& [option, format] : kFormats) {
        if (found.Given(option)) formats.push_back(option);
    }
    if (formats.size() > 1) {
        return UsageError{"choose one output format",
                          SpellingOf(formats[0]) + " and " + SpellingOf(formats[1])};
    }
    ExportJob job;
    for (const auto& [option, format] : kFormats) {
        if (option == formats.front()) job.format = format;
    }
    const std::string formatName = SpellingOf(formats.front());
    const bool rtf = job.format == ExportFormat::Rtf;
    if (found.Given(Option::Asm) && found.Given(Option::NoAsm)) {
        return UsageError{"choose one assembler option", "--asm and --no-asm"};
    }
    const std::vector<std::string>& outputs = found.Values(Option::Output);
    if (outputs.size() > 1) return UsageError{"given more than once", "-o"};
    const std::vector<std::string>& jobs = found.Values(Option::Jobs);
    if (jobs.size() > 1) return UsageError{"given more than once", "-j"};
    if (!jobs.empty()) {
        const std::optional<unsigned> count = JobCount(jobs.front());
        if (!count) {
            return UsageError{"-j takes a number from 1 to " + std::to_string(kMaxJobs),
                              jobs.front().empty() ? "-j" : jobs.front()};
        }
        job.jobs = *count;
    }
    for (const std::string& depth : found.Values(Option::Ansi)) {
        if (depth != "256") return UsageError{"--ansi takes no value but 256", "--ansi=" + depth};
        job.ansiColours = AnsiColours::Palette256;
    }
    if (found.files.empty()) return UsageError{"no FILE given", formatName};
    job.recursive = found.Given(Option::Recursive);
    if (job.recursive && std::all_of(found.files.begin(), found.files.end(),
                                     [](const auto& f) { return f == kStandardStream; })) {
        return UsageError{"-r needs a FILE that is a folder", "-r"};
    }
    job.lineNumbers = found.Given(Option::LineNumbers);
    if (job.lineNumbers && rtf) return UsageError{"-n needs --html or --ansi", "-n"};

    const bool several = found.files.size() > 1 || job.recursive;
    if (!outputs.empty()) {
        const std::string& output = outputs.front();
        if (output.empty()) return UsageError{"empty output name", "-o"};
        if (several && output == kStandardStream) {
            return UsageError{"-o - takes one FILE",
                              found.files.size() > 1 ? found.files[1] : std::string("-r")};
        }
        if (several && job.format == ExportFormat::Ansi) {
            return UsageError{"--ansi writes one text to -o, not a folder", "-o"};
        }
        if (several && std::find(found.files.begin(), found.files.end(), kStandardStream) !=
                           found.files.end()) {
            return UsageError{"standard input has no name in an output folder",
                              std::string(kStandardStream)};
        }
        job.output = output;
        job.outputIsFolder = several;
    } else if (rtf && found.files.size() > 1) {
        return UsageError{"--rtf takes one FILE", found.files[1]};
    } else if (rtf && job.recursive) {
        return UsageError{"--rtf -r needs -o DIR", "-r"};
    }
    if (std::count(found.files.begin(), found.files.end(), kStandardStream) > 1) {
        return UsageError{"standard input given more than once", std::string(kStandardStream)};
    }
    if (found.Given(Option::Asm)) job.asmChoice = AsmChoice::On;
    if (found.Given(Option::NoAsm)) job.asmChoice = AsmChoice::Off;
    job.files = std::move(found.files);
    return job;
}

}  // namespace

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

Command ParseCommandLine(const std::vector<std::string>& arguments) {
    Found found = OptionScanner(arguments).Scan();
    // Unknown options are named first, wherever they stand; then the last bad value.
    if (found.firstUnknown) return UsageError{"unknown option", *found.firstUnknown};
    if (found.lastValueError) return *found.lastValueError;
    if (found.Given(Option::Help)) return ShowHelp{};
    if (found.Given(Option::Version)) return ShowVersion{};
    if (std::none_of(kFormats.begin(), kFormats.end(),
                     [&found](const auto& format) { return found.Given(format.first); })) {
        return DesktopCommand(found, arguments.size());
    }
    return ExportCommand(std::move(found));
}

std::string_view HelpText() {
    return kHelpText;
}

std::string VersionText() {
    return "Tintwell " TINTWELL_VERSION "\n";
}

}  // namespace tintwell
