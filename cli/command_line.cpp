// The command line parser: one table of options (the help is made from it), a pass that finds
// them in the arguments, and the rules that turn what was found into one command or a usage
// error.
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifndef TINTWELL_VERSION
// The fallback for a build that defines no version: VersionText then gives "Tintwell unknown". A
// value given by the build must be a string literal too, quotes included, because it is joined to
// the literals beside it.
#define TINTWELL_VERSION "unknown"
#endif

namespace tintwell {
namespace {

// The enumerators double as indexes into kOptions and into the two arrays of Found. A new option
// needs an enumerator, a row at the same place in kOptions, a larger kOptionCount and at least one
// row in kOptionHelp; the static_asserts below stop the build when the order or the help row is
// wrong.
enum class Option {
    Html,
    Rtf,
    Ansi,
    Bbcode,
    Svg,
    Latex,
    Output,
    Recursive,
    Jobs,
    LineNumbers,
    Css,
    Stylesheet,
    DarkScheme,
    Fragment,
    MarkLines,
    Width,
    Lines,
    Cut,
    Asm,
    NoAsm,
    Encoding,
    Line,
    Help,
    Version
};
// Must equal the number of enumerators. Too small, and kOptions has more rows than its array
// holds; too large, and the spare rows are zero-filled, which reads as Option::Html at a wrong
// index and fails the order check.
constexpr std::size_t kOptionCount = 24;

// Whether an option takes a value: never, always (after "=" or as the next argument), or only
// after "=" (so that the next argument stays a FILE).
enum class Takes { Nothing, Value, ValueAfterEquals };

// One option as the scanner recognises it. The names carry no dashes; an option with a single name
// leaves the second one empty, which FindOption and FormsOf have to allow for.
struct OptionForm {
    Option option;
    // Every name is found after "--"; a name of one character also after "-", compacted.
    std::array<std::string_view, 2> names;
    // Decides in the scanner whether the next argument is used up as a value or stays a FILE.
    Takes takes;
};

// Row i must describe the enumerator of value i, since SpellingOf and FormsOf index the table
// directly. Where there is a short name it stands first, because SpellingOf takes the first name
// for error messages.
constexpr std::array<OptionForm, kOptionCount> kOptions{{
    {Option::Html, {"html"}, Takes::Nothing},
    {Option::Rtf, {"rtf"}, Takes::Nothing},
    {Option::Ansi, {"ansi"}, Takes::ValueAfterEquals},
    {Option::Bbcode, {"bbcode"}, Takes::Nothing},
    {Option::Svg, {"svg"}, Takes::Nothing},
    {Option::Latex, {"latex"}, Takes::Nothing},
    {Option::Output, {"o", "output"}, Takes::Value},
    {Option::Recursive, {"r", "recursive"}, Takes::Nothing},
    {Option::Jobs, {"j", "jobs"}, Takes::Value},
    {Option::LineNumbers, {"n", "line-numbers"}, Takes::Nothing},
    {Option::Css, {"css"}, Takes::Nothing},
    {Option::Stylesheet, {"stylesheet"}, Takes::Value},
    {Option::DarkScheme, {"dark-scheme"}, Takes::Value},
    {Option::Fragment, {"fragment"}, Takes::Nothing},
    {Option::MarkLines, {"mark-lines"}, Takes::Value},
    {Option::Width, {"width"}, Takes::Value},
    {Option::Lines, {"lines"}, Takes::Value},
    {Option::Cut, {"cut"}, Takes::Nothing},
    {Option::Asm, {"asm"}, Takes::Nothing},
    {Option::NoAsm, {"no-asm"}, Takes::Nothing},
    {Option::Encoding, {"encoding"}, Takes::Value},
    {Option::Line, {"line"}, Takes::Value},
    {Option::Help, {"h", "help"}, Takes::Nothing},
    {Option::Version, {"v", "version"}, Takes::Nothing},
}};

// The help: its usages, then its option list, each row an option of kOptions (which gives its
// forms) with the name of its value, if any, and what it does. A description is wrapped to the
// help's width; a '\n' in it starts a new line wherever it stands.
constexpr std::string_view kUsages[] = {
    "tintwell [--line N] [--asm|--no-asm] [--encoding E] [FILE[:LINE]]",
    "tintwell --html [-n] [-r] [-j N] [-o OUT|DIR] [--asm|--no-asm] FILE...",
    "tintwell --html --css [--stylesheet FILE] [--dark-scheme FILE] FILE...",
    "tintwell --html [--css] --fragment [--mark-lines LINES] [...] FILE...",
    "tintwell --rtf [-o OUT] [--asm|--no-asm] FILE",
    "tintwell --rtf -o DIR [-r] [-j N] [--asm|--no-asm] FILE...",
    "tintwell --ansi[=256] [-n] [-r] [-j N] [-o OUT] [--asm|--no-asm] FILE...",
    "tintwell --bbcode [-r] [-j N] [-o OUT] [--asm|--no-asm] FILE...",
    "tintwell --svg|--latex [--lines A-B] [--width N] [--cut] [...] FILE...",
    "tintwell --help | --version",
};

// One row of the printed option list. An option may have several rows, one for each kind of value
// (-o OUT and -o DIR), so this table is searched or walked and not indexed by Option.
struct OptionHelp {
    Option option;
    std::string_view value;  // "OUT", "N"; after "=" for an option whose value follows it
    std::string_view description;
};

// The order here is the order of the printed list. The dashes and names are not written here but
// come from kOptions through FormsOf, so a renamed option changes in the parser and the help
// together; only names mentioned inside the descriptions need editing by hand.
constexpr OptionHelp kOptionHelp[] = {
    {Option::Html, "",
     "write each FILE as a coloured HTML page, under the name the Save command proposes (demo.zt "
     "gives demo.html)"},
    {Option::Rtf, "", "write the RTF text of FILE, to standard output unless -o is given"},
    {Option::Ansi, "",
     "write the coloured text of each FILE to standard output, for a terminal or less -R, in "
     "24-bit colour"},
    {Option::Ansi, "256", "the same in the 256 colours most terminals have"},
    {Option::Bbcode, "",
     "write the BBCode of each FILE for forums to standard output ([color] and [b] in [font])"},
    {Option::Svg, "", "write each FILE as an SVG picture whose text stays text (name.svg)"},
    {Option::Latex, "", "write each FILE as a LaTeX document for pdflatex (name.tex)"},
    {Option::Output, "OUT", "write to OUT instead (one FILE only)"},
    {Option::Output, "DIR",
     "with several FILEs or -r: write the pages, RTF texts, pictures or LaTeX texts (named .html, "
     ".rtf, .svg, .tex) into DIR, in the folders the sources have below the FILE given; folders "
     "are made as needed"},
    {Option::Recursive, "",
     "a FILE that is a folder stands for every *.zt and *.zti below it, in sorted order; hidden "
     "entries and linked folders are skipped"},
    {Option::Jobs, "N",
     "export N files at a time (default: one per processor); messages and exit status are those "
     "of one after another (on a full disk, other files may fail, each in whole)"},
    {Option::LineNumbers, "",
     "number the lines (--html and --ansi); a page's numbers are a column of their own that "
     "copying leaves out, each a link to its line (#L42)"},
    {Option::Css, "",
     "with --html: the page with a CSS class for each style class (tw-kw, tw-cm, ...) and its "
     "style sheet in its head"},
    {Option::Stylesheet, "FILE",
     "with --css: write the style sheet to FILE and link it from the pages"},
    {Option::DarkScheme, "FILE",
     "with --css: the colours of the settings file FILE for readers who prefer a dark colour "
     "scheme"},
    {Option::Fragment, "",
     "with --html: the text's block alone, for pasting into a page; with --latex: a part to "
     "\\input"},
    {Option::MarkLines, "LINES", "mark lines such as 3-5,9 (--html, --ansi and --svg)"},
    {Option::Width, "N",
     "with --svg and --latex: N columns (1 to 100000); longer lines are wrapped"},
    {Option::Lines, "A-B", "with --svg and --latex: only the lines A to B (or A alone)"},
    {Option::Cut, "", "with --width: cut longer lines instead of wrapping them"},
    {Option::Asm, "", "colour assembler keywords"},
    {Option::NoAsm, "",
     "do not colour assembler keywords\n(default: the file's own \"; enableasm\" comment line)"},
    {Option::Encoding, "E",
     "the characters of each FILE: auto (the default: UTF-8 for a file that begins with its "
     "byte-order mark or is valid UTF-8 with characters beyond ASCII, otherwise windows-1252), "
     "utf-8 or windows-1252"},
    {Option::Line, "N",
     "the desktop program opens FILE on line N; FILE:LINE does the same when no file of that "
     "whole name exists"},
    {Option::Help, "", "show this help and exit"},
    {Option::Version, "", "show the version and exit"},
};

// Copied into the help as it stands, without AppendWrapped, so its line breaks have to be written
// by hand.
constexpr std::string_view kHelpIntroduction =
    "Without a format, starts the desktop program and shows FILE.\n";
// Like the introduction, this is not wrapped by code: keep each line within kHelpWidth when
// editing. The exit statuses named here are those RunCommand returns and must change with them.
constexpr std::string_view kHelpClosing =
    "A FILE or OUT of \"-\" is standard input or standard output; the page of\n"
    "standard input goes to standard output unless -o is given. The colour scheme\n"
    "is the one the desktop program starts with; nothing is asked, no window is\n"
    "opened and the settings file is never written.\n"
    "\n"
    "Exit status: 0 when every file was written, 1 when a file could not be read\n"
    "or written (the others are still done), 2 for a usage error.\n";

// The help's width, and where the descriptions of its option list begin.
constexpr std::size_t kHelpWidth = 78;
// Counted from 0 and including the two spaces of indent. Forms of up to 20 characters with their
// indent fit before it with a gap of two: "  -n, --line-numbers" is exactly 20.
constexpr std::size_t kDescriptionColumn = 22;

// Evaluated at compile time by the static_assert below, so an option added to kOptions without a
// help row does not build. It looks for one row at least; it does not count them.
constexpr bool EveryOptionHasHelp() {
    for (const OptionForm& form : kOptions) {
        // Using this algorithm in a constant expression needs C++20, where std::none_of became
        // constexpr.
        if (std::none_of(std::begin(kOptionHelp), std::end(kOptionHelp),
                         [&form](const OptionHelp& row) { return row.option == form.option; })) {
            return false;
        }
    }
    return true;
}
static_assert(EveryOptionHasHelp(), "every option has a row in the help");

// The formats, in the order a conflict names them.
constexpr std::array<std::pair<Option, ExportFormat>, 6> kFormats{{
    {Option::Html, ExportFormat::Html},
    {Option::Rtf, ExportFormat::Rtf},
    {Option::Ansi, ExportFormat::Ansi},
    {Option::Bbcode, ExportFormat::Bbcode},
    {Option::Svg, ExportFormat::Svg},
    {Option::Latex, ExportFormat::Latex},
}};

// The option as error messages name it: the first name of its row, with one dash when that is a
// single character and two otherwise. Output gives "-o" although "--output" may have been typed;
// Css gives "--css".
std::string SpellingOf(Option option) {
    const OptionForm& form = kOptions[static_cast<std::size_t>(option)];
    return form.names[0].size() == 1 ? "-" + std::string(form.names[0])
                                     : "--" + std::string(form.names[0]);
}

// An option row's forms as the help writes them, with its value: "-o, --output OUT", "--ansi=256".
std::string FormsOf(const OptionHelp& row) {
    // A direct index, valid because OptionsInTableOrder is checked at compile time.
    const OptionForm& form = kOptions[static_cast<std::size_t>(row.option)];
    std::string forms;
    for (const std::string_view name : form.names) {
        // The second name of an option with one name is empty; without this test the help would
        // show "--css, --".
        if (name.empty()) continue;
        if (!forms.empty()) forms += ", ";
        forms += (name.size() == 1 ? "-" : "--") + std::string(name);
    }
    if (!row.value.empty()) {
        // The help must show the equals sign where it is required: "--ansi 256" would be read as
        // --ansi and a FILE named 256.
        forms += form.takes == Takes::ValueAfterEquals ? "=" : " ";
        forms += row.value;
    }
    return forms;
}

// Appends the description's words, wrapped to the help's width, to text, whose last line ends at
// the description's column; each further line begins at that column.
void AppendWrapped(std::string& text, std::string_view description) {
    // Counts bytes written on the current line, so the wrapping is right for ASCII descriptions; a
    // character of several bytes would count more than once.
    std::size_t column = kDescriptionColumn;
    // Resetting the column to the start is also what marks the new line as empty: the tests below
    // then put no space before its first word.
    const auto newLine = [&] {
        text += '\n';
        text.append(kDescriptionColumn, ' ');
        column = kDescriptionColumn;
    };
    for (;;) {
        // For the last word this is npos, and the substr below then takes all that remains.
        const std::size_t end = description.find_first_of(" \n");
        const std::string_view word = description.substr(0, end);
        // Breaks before a word that would pass the width, counting the space before it. At column
        // 70 a word of 7 ends at 78 and stays; a word of 8 would end at 79 and moves down. The
        // first word of a line is never moved, so an overlong word stands alone and overruns
        // instead of causing empty lines.
        if (column > kDescriptionColumn && column + 1 + word.size() > kHelpWidth) newLine();
        // Tested again on purpose: newLine may just have reset the column, and a line's first word
        // gets no space.
        if (column > kDescriptionColumn) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        // Has to come before the next two lines, which use end as an index into the description.
        if (end == std::string_view::npos) break;
        // A forced break, as in the description of --no-asm. The word after it finds the column at
        // its start and is written without a space.
        if (description[end] == '\n') newLine();
        description.remove_prefix(end + 1);
    }
    text += '\n';
}

// The compile-time guard for every place that casts an Option to an index. Swapping two rows of
// kOptions would otherwise give one option the other's names in messages.
constexpr bool OptionsInTableOrder() {
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (static_cast<std::size_t>(kOptions[i].option) != i) return false;
    }
    return true;
}
static_assert(OptionsInTableOrder(), "kOptions is indexed by Option");

// Looks up a name without its dashes, for long and short options alike, and needs the whole name:
// abbreviations such as "out" are not found. The pointer is into the constant table, so it stays
// valid; null means an unknown option.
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
    // Kept apart from the values because an option can be given without one: plain --ansi sets
    // this flag and adds no value.
    std::array<bool, kOptionCount> given{};
    // Every value in the order given, duplicates included, so that the rules can report an option
    // given twice instead of letting one value silently win.
    std::array<std::vector<std::string>, kOptionCount> values{};
    std::vector<std::string> files;
    std::optional<std::string> firstUnknown;   // as typed
    std::optional<UsageError> lastValueError;  // a missing or unexpected value

    // True as soon as the option was seen, whether or not a value came with it.
    bool Given(Option option) const { return given[static_cast<std::size_t>(option)]; }
    const std::vector<std::string>& Values(Option option) const {
        return values[static_cast<std::size_t>(option)];
    }
};

// The first pass over the arguments. It only records what is there; whether options fit together
// is decided later from the Found it returns. Scan moves that result out, so one scanner serves
// one call.
class OptionScanner {
  public:
    // Keeps a reference and no copy: the vector has to outlive the scanner.
    explicit OptionScanner(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    Found Scan() {
        bool optionsEnded = false;
        // The index is a member because TakeValue moves it on when an option uses up the next
        // argument, so that this loop does not see the value as an argument of its own.
        for (next_ = 0; next_ < arguments_.size(); ++next_) {
            const std::string& argument = arguments_[next_];
            // The size test comes before the look at the first character, so an empty argument is
            // not indexed; it is stored as a FILE with an empty name.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
                found_.files.push_back(argument);  // "-" alone is a FILE too
            } else if (argument == "--") {
                // The "--" itself is dropped. What follows it is a FILE whatever it looks like:
                // "-- -n" names a file called -n. A second "--" is a FILE as well.
                optionsEnded = true;
            } else if (argument[1] == '-') {
                ScanLong(argument);
            } else {
                ScanShort(argument);
            }
        }
        // The explicit move is needed because a member is not moved from on return by itself;
        // without it the whole result would be copied.
        return std::move(found_);
    }

  private:
    void ScanLong(const std::string& argument) {
        const std::string_view body = std::string_view(argument).substr(2);
        // Without "=" the find gives npos and the name is the whole rest. "--width=80" gives
        // "width".
        const std::string_view name = body.substr(0, body.find('='));
        const OptionForm* form = FindOption(name);
        if (form == nullptr) {
            // Named without its value: "--foo=bar" is reported as "--foo". The scan goes on, but
            // an argument that follows is not taken as the unknown option's value.
            NoteUnknown("--" + std::string(name));
            return;
        }
        Note(*form);
        // Receives the whole argument, not just the name, since it looks for the "=" itself.
        TakeValue(*form, argument);
    }

    // Compacted short options: each character is an option until one takes a value, which is
    // the rest of the argument (after an optional "=") or else the next argument.
    void ScanShort(const std::string& argument) {
        // The option last looked up, whose value is still to be settled after the loop. It is null
        // when the last character was unknown, and TakeValue is then skipped.
        const OptionForm* last = nullptr;
        for (std::size_t pos = 1; pos < argument.size(); ++pos) {
            last = FindOption(std::string_view(argument).substr(pos, 1));
            if (last == nullptr) {
                // An unknown character does not end the group: the options after it are still
                // noted, though the unknown one is what gets reported.
                NoteUnknown("-" + argument.substr(pos, 1));
                continue;
            }
            Note(*last);
            const bool followedByValue = pos + 1 < argument.size();
            if (last->takes == Takes::Value) {
                // The value option is the last character, as in "-no": leave the loop, and
                // TakeValue fetches the next argument.
                if (!followedByValue) break;
                // Skips one "=", so "-oout" and "-o=out" both give "out". "-o=" leaves an empty
                // value, which the export rules refuse.
                if (argument[pos + 1] == '=') ++pos;
                ValuesOf(*last).push_back(argument.substr(pos + 1));
                // The rest of the argument was the value, so its characters must not be read as
                // options, nor TakeValue called for a second value.
                return;
            }
            // An "=" after an option that takes no value in this form ends the group, so that "="
            // is not itself reported as an unknown option. For "-n=5" TakeValue then reports an
            // unexpected value, naming "-n".
            if (followedByValue && argument[pos + 1] == '=') break;
        }
        if (last != nullptr) TakeValue(*last, argument);
    }

    // The value of an option written as a whole argument: after its "=", else the next
    // argument where it takes one; an option without value must have no "=".
    void TakeValue(const OptionForm& form, const std::string& argument) {
        // The first "=" splits, so a value may hold others: "--output=a=b" gives "a=b".
        const std::size_t assign = argument.find('=');
        if (form.takes == Takes::Nothing) {
            if (assign != std::string::npos) {
                // Overwrites an earlier error, so the last one is what is reported. The text
                // before the "=" is named as typed: "--css=x" gives "--css", "-rn=5" gives "-rn".
                found_.lastValueError = UsageError{"unexpected value", argument.substr(0, assign)};
            }
        } else if (assign != std::string::npos) {
            // An empty value is kept as a value: "--ansi=" stores an empty string, which the rule
            // about 256 then refuses, unlike plain --ansi.
            ValuesOf(form).push_back(argument.substr(assign + 1));
        } else if (form.takes == Takes::ValueAfterEquals) {
            // Given without a value.
        } else if (next_ + 1 < arguments_.size()) {
            // Taken whatever it looks like, which is what makes "-o -" work; it also means that
            // "--output --css" names an output "--css". The increment comes first, so the scan
            // goes on after the value.
            ValuesOf(form).push_back(arguments_[++next_]);
        } else {
            // The whole argument is named as typed, so a group such as "-no" at the end is
            // reported as "-no".
            found_.lastValueError = UsageError{"missing value", argument};
        }
    }

    void Note(const OptionForm& form) {
        found_.given[static_cast<std::size_t>(form.option)] = true;
    }
    void NoteUnknown(std::string spelling) {
        // Keeps the first and ignores later ones, the opposite of lastValueError.
        if (!found_.firstUnknown) found_.firstUnknown = std::move(spelling);
    }
    std::vector<std::string>& ValuesOf(const OptionForm& form) {
        return found_.values[static_cast<std::size_t>(form.option)];
    }

    const std::vector<std::string>& arguments_;
    // Index of the argument being scanned, or of the value last taken from the arguments.
    std::size_t next_ = 0;
    Found found_;
};

// --line N: a whole number from 1, in decimal digits only.
std::optional<std::uint64_t> LineNumber(const std::string& value) {
    // At most 18 digits always fit in 64 bits, so the conversion below cannot throw for range. The
    // digit test also keeps out signs and spaces, which std::stoull would accept.
    if (value.empty() || value.size() > 18 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const std::uint64_t line = std::stoull(value);
    // Refuses "0" and "000", which pass the digit test.
    if (line < 1) return std::nullopt;
    return line;
}

// The rules of the options that the desktop program and an export share.
constexpr std::string_view kGivenTwice = "given more than once";
// Shared by DesktopCommand and the export rules, so that both report the same mistake in the same
// words.
constexpr std::string_view kAsmConflict = "choose one assembler option";
constexpr std::string_view kAsmCulprit = "--asm and --no-asm";
constexpr std::string_view kBadEncoding = "--encoding takes auto, utf-8 or windows-1252";

bool AsmConflict(const Found& found) {
    return found.Given(Option::Asm) && found.Given(Option::NoAsm);
}
bool EncodingGivenTwice(const Found& found) {
    return found.Values(Option::Encoding).size() > 1;
}
// Judges a single value only; several are a different error, which both callers test for first. No
// value at all is fine and means the automatic choice.
bool BadEncoding(const Found& found) {
    const std::vector<std::string>& encodings = found.Values(Option::Encoding);
    return encodings.size() == 1 && !EncodingChoiceNamed(encodings.front());
}
// Call it only after BadEncoding was true, since it reads the first value. For "--encoding=" the
// value is empty and would name nothing, so the option is named instead.
std::string BadEncodingCulprit(const Found& found) {
    const std::string& value = found.Values(Option::Encoding).front();
    return value.empty() ? "--encoding" : value;
}

// Expects that AsmConflict was ruled out: with both options given, On would win here without a
// message.
AsmChoice AsmChoiceOf(const Found& found) {
    if (found.Given(Option::Asm)) return AsmChoice::On;
    if (found.Given(Option::NoAsm)) return AsmChoice::Off;
    return AsmChoice::FromFile;
}

// Dereferences the lookup unchecked, which holds only after BadEncoding was false.
EncodingChoice EncodingChoiceOf(const Found& found) {
    const std::vector<std::string>& encodings = found.Values(Option::Encoding);
    return encodings.empty() ? EncodingChoice::Automatic : *EncodingChoiceNamed(encodings.front());
}

// The command when no format was given. The checks run in a fixed order and the first failure is
// returned, so the order decides which of several mistakes the user sees; the reading of values at
// the end relies on all of them having passed.
Command DesktopCommand(const Found& found) {
    // The batch options that mean nothing without a format, in the order they are named.
    for (const Option option :
         {Option::Output, Option::Recursive, Option::Jobs, Option::LineNumbers, Option::Css,
          Option::Stylesheet, Option::DarkScheme, Option::Fragment, Option::MarkLines,
          Option::Width, Option::Lines, Option::Cut}) {
        // Tests whether the option was given, not its value, so "--width=abc" without a format is
        // told that a format is missing, not that the number is bad.
        if (found.Given(option)) {
            return UsageError{
                "needs an output format (--html, --rtf, --ansi, --bbcode, --svg or "
                "--latex)",
                SpellingOf(option)};
        }
    }
    if (AsmConflict(found)) return UsageError{std::string(kAsmConflict), std::string(kAsmCulprit)};
    if (EncodingGivenTwice(found)) return UsageError{std::string(kGivenTwice), "--encoding"};
    if (BadEncoding(found)) return UsageError{std::string(kBadEncoding), BadEncodingCulprit(found)};
    const std::vector<std::string>& lines = found.Values(Option::Line);
    if (lines.size() > 1) return UsageError{std::string(kGivenTwice), "--line"};
    if (lines.size() == 1 && !LineNumber(lines.front())) {
        return UsageError{"--line takes a line number from 1",
                          lines.front().empty() ? "--line" : lines.front()};
    }
    if (found.files.size() > 1) {
        // Names the second FILE, the first one too many.
        return UsageError{"the desktop program takes one FILE", found.files[1]};
    }
    StartDesktop start;
    if (!found.files.empty()) start.file = found.files.front();
    // LineNumber was already seen to succeed above, so the line is set whenever --line was given.
    if (lines.size() == 1) start.line = LineNumber(lines.front());
    start.asmChoice = AsmChoiceOf(found);
    start.encoding = EncodingChoiceOf(found);
    return start;
}

// -j N: a whole number from 1 to kMaxJobs, in decimal digits only.
std::optional<unsigned> JobCount(const std::string& value) {
    // Four digits are enough for the largest count and keep the conversion in range. Leading zeros
    // count towards the length: "0008" is accepted, "00008" is not.
    if (value.empty() || value.size() > 4 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const auto count = static_cast<unsigned>(std::stoul(value));
    if (count < 1 || count > kMaxJobs) return std::nullopt;
    return count;
}

// --width N: a whole number from 1 to 100000, in decimal digits only.
std::optional<std::size_t> Width(const std::string& value) {
    // Six digits are enough for 100000; "000080" passes as 80 and a seventh digit is refused. The
    // exact limits are tested after the conversion.
    if (value.empty() || value.size() > 6 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const auto width = static_cast<std::size_t>(std::stoul(value));
    if (width < 1 || width > 100000) return std::nullopt;
    return width;
}

// --lines A-B (A <= B) or A: one span of lines.
std::optional<LineMarks> Lines(const std::string& value) {
    // LineMarks::Parse also serves --mark-lines, where a list such as 3-5,9 is allowed. Refusing
    // the comma first leaves one span, which JobOf counts on when it reads just the first range.
    if (value.find(',') != std::string::npos) return std::nullopt;
    return LineMarks::Parse(value);
}

// "--ansi=" and the first value of --ansi that is not 256, or nothing when all are.
std::string FirstBadColourDepth(const Found& found) {
    // Plain --ansi adds no value and is not looked at here; repeating --ansi=256 is no error
    // either.
    for (const std::string& depth : found.Values(Option::Ansi)) {
        // Never empty, even for "--ansi=", so the caller can use an empty result to mean that
        // nothing is wrong.
        if (depth != "256") return "--ansi=" + depth;
    }
    return {};
}

// What the rules of an export look at: the options found, and what follows from them.
struct ExportRequest {
    // Call it only when at least one format was given, since it takes the first one;
    // ParseCommandLine sees to that.
    explicit ExportRequest(const Found& given)
        : found(given), outputs(given.Values(Option::Output)), jobs(given.Values(Option::Jobs)) {
        for (const auto& row : kFormats) {
            // Follows kFormats and not the command line: "--rtf --html" gives Html, then Rtf.
            if (given.Given(row.first)) formats.push_back(row.first);
        }
        format = formats.front();
        rtf = format == Option::Rtf;
        ansi = format == Option::Ansi;
        recursive = given.Given(Option::Recursive);
        // With -r even one FILE counts as several, because a folder may stand for many files.
        several = given.files.size() > 1 || recursive;
        standardInputs = static_cast<std::size_t>(
            std::count(given.files.begin(), given.files.end(), kStandardStream));
    }

    // This and the next two members refer to the caller's Found, which must outlive the request.
    const Found& found;
    const std::vector<std::string>& outputs;  // -o, as often as given
    const std::vector<std::string>& jobs;     // -j, as often as given
    std::vector<Option> formats;              // at least one, in the order of kFormats
    Option format = Option::Html;             // the first of them
    bool rtf = false;
    bool ansi = false;
    bool recursive = false;
    bool several = false;  // several FILEs, or -r: -o names a folder
    std::size_t standardInputs = 0;
};

// A rule of the export's options: when it is broken, the usage error says what, naming the
// culprit (a fixed spelling, or one the rule finds in the request).
struct ExportRule {
    // A plain function pointer: the rules are lambdas without captures and see nothing but the
    // request.
    bool (*broken)(const ExportRequest& request);
    std::string_view what;
    std::string_view culprit;
    // Called only after broken returned true, so it may rely on what that proved, for example that
    // a second FILE exists. When it is set, the fixed culprit is ignored.
    std::string (*culpritOf)(const ExportRequest& request) = nullptr;
};

// The message of the -j rule spells out 1024. Changing kMaxJobs stops the build here until that
// text is changed as well.
static_assert(kMaxJobs == 1024, "the rule of -j names the largest count");

// Whether the option is given with a format it does not apply to.
bool OnlyWith(const ExportRequest& r, Option option, std::initializer_list<Option> formats) {
    // Compares the first format only, which is enough because the rule against several formats
    // stands first in the table. With --svg, -n is broken, as Svg is not among Html and Ansi.
    return r.found.Given(option) &&
           std::find(formats.begin(), formats.end(), r.format) == formats.end();
}

// The first option of one value given more than once (-o and -j have rules of their own).
const Option* TwiceGiven(const ExportRequest& r) {
    // Static, because the function returns a pointer into this array.
    static constexpr Option kOnce[] = {Option::Stylesheet, Option::DarkScheme, Option::MarkLines,
                                       Option::Width, Option::Lines};
    // The loop variable must be a reference: the address returned is then that of the array
    // element and not of a local copy.
    for (const Option& option : kOnce) {
        if (r.found.Values(option).size() > 1) return &option;
    }
    return nullptr;
}

// Walked in order: the first rule broken is the error reported.
const ExportRule kExportRules[] = {
    {[](const ExportRequest& r) { return r.formats.size() > 1; },
     "choose one output format",
     {},
     [](const ExportRequest& r) {
         // The broken rule guarantees two formats. With three or more, the first two in the order
         // of kFormats are named.
         return SpellingOf(r.formats[0]) + " and " + SpellingOf(r.formats[1]);
     }},
    {[](const ExportRequest& r) { return r.found.Given(Option::Line); },
     "--line is for the desktop program", "--line"},
    {[](const ExportRequest& r) { return AsmConflict(r.found); }, kAsmConflict, kAsmCulprit},
    {[](const ExportRequest& r) { return r.outputs.size() > 1; }, kGivenTwice, "-o"},
    {[](const ExportRequest& r) { return r.jobs.size() > 1; }, kGivenTwice, "-j"},
    {[](const ExportRequest& r) { return EncodingGivenTwice(r.found); }, kGivenTwice, "--encoding"},
    {[](const ExportRequest& r) { return BadEncoding(r.found); },
     kBadEncoding,
     {},
     [](const ExportRequest& r) { return BadEncodingCulprit(r.found); }},
    {[](const ExportRequest& r) { return r.jobs.size() == 1 && !JobCount(r.jobs.front()); },
     "-j takes a number from 1 to 1024",
     {},
     [](const ExportRequest& r) { return r.jobs.front().empty() ? "-j" : r.jobs.front(); }},
    {[](const ExportRequest& r) { return !FirstBadColourDepth(r.found).empty(); },
     "--ansi takes no value but 256",
     {},
     [](const ExportRequest& r) { return FirstBadColourDepth(r.found); }},
    {[](const ExportRequest& r) { return r.found.files.empty(); },
     "no FILE given",
     {},
     [](const ExportRequest& r) { return SpellingOf(r.formats.front()); }},
    {[](const ExportRequest& r) { return r.recursive && r.standardInputs == r.found.files.size(); },
     "-r needs a FILE that is a folder", "-r"},
    {[](const ExportRequest& r) {
         return OnlyWith(r, Option::LineNumbers, {Option::Html, Option::Ansi});
     },
     "-n needs --html or --ansi", "-n"},
    {[](const ExportRequest& r) { return OnlyWith(r, Option::Css, {Option::Html}); },
     "--css needs --html", "--css"},
    {[](const ExportRequest& r) {
         // --css was tied to --html just above, so this ties --stylesheet to --html as well:
         // "--rtf --css --stylesheet a.css" is already stopped at --css.
         return r.found.Given(Option::Stylesheet) && !r.found.Given(Option::Css);
     },
     "--stylesheet needs --css", "--stylesheet"},
    {[](const ExportRequest& r) {
         return r.found.Given(Option::DarkScheme) && !r.found.Given(Option::Css);
     },
     "--dark-scheme needs --css", "--dark-scheme"},
    {[](const ExportRequest& r) {
         return OnlyWith(r, Option::Fragment, {Option::Html, Option::Latex});
     },
     "--fragment needs --html or --latex", "--fragment"},
    {[](const ExportRequest& r) {
         return OnlyWith(r, Option::MarkLines, {Option::Html, Option::Ansi, Option::Svg});
     },
     "--mark-lines needs --html, --ansi or --svg", "--mark-lines"},
    {[](const ExportRequest& r) {
         return OnlyWith(r, Option::Width, {Option::Svg, Option::Latex});
     },
     "--width needs --svg or --latex", "--width"},
    {[](const ExportRequest& r) {
         return OnlyWith(r, Option::Lines, {Option::Svg, Option::Latex});
     },
     "--lines needs --svg or --latex", "--lines"},
    {[](const ExportRequest& r) {
         // --width was checked against the formats before, so --cut needs no format test of its
         // own.
         return r.found.Given(Option::Cut) && !r.found.Given(Option::Width);
     },
     "--cut needs --width", "--cut"},
    {[](const ExportRequest& r) { return TwiceGiven(r) != nullptr; },
     "given more than once",
     {},
     [](const ExportRequest& r) { return SpellingOf(*TwiceGiven(r)); }},
    {[](const ExportRequest& r) {
         // The rule before this one refused repeated options, so the first value is the only one.
         // The same holds for the values of --width and --lines below.
         const auto& v = r.found.Values(Option::MarkLines);
         return !v.empty() && !LineMarks::Parse(v.front());
     },
     "--mark-lines takes lines such as 3-5,9",
     {},
     [](const ExportRequest& r) { return r.found.Values(Option::MarkLines).front(); }},
    {[](const ExportRequest& r) {
         const auto& v = r.found.Values(Option::Width);
         return !v.empty() && !Width(v.front());
     },
     "--width takes a number from 1 to 100000",
     {},
     [](const ExportRequest& r) { return r.found.Values(Option::Width).front(); }},
    {[](const ExportRequest& r) {
         const auto& v = r.found.Values(Option::Lines);
         // A comma is refused here.
         return !v.empty() && !Lines(v.front());
     },
     "--lines takes A-B or A, line numbers from 1",
     {},
     [](const ExportRequest& r) { return r.found.Values(Option::Lines).front(); }},
    {[](const ExportRequest& r) {
         for (const Option option : {Option::Stylesheet, Option::DarkScheme}) {
             const auto& v = r.found.Values(option);
             // Catches "--stylesheet=" and an empty argument after the option; an option that was
             // not given has no values and passes.
             if (!v.empty() && v.front().empty()) return true;
         }
         return false;
     },
     "empty file name",
     {},
     [](const ExportRequest& r) {
         // Finds again which of the two names is empty, --stylesheet first. If --stylesheet was
         // not given or has a name, the broken rule proves that it is --dark-scheme; if both are
         // empty, --stylesheet is named.
         return SpellingOf(r.found.Values(Option::Stylesheet).empty() ||
                                   !r.found.Values(Option::Stylesheet).front().empty()
                               ? Option::DarkScheme
                               : Option::Stylesheet);
     }},
    {[](const ExportRequest& r) { return !r.outputs.empty() && r.outputs.front().empty(); },
     "empty output name", "-o"},
    {[](const ExportRequest& r) {
         // One stream cannot stand for the output folder that several FILEs or -r call for.
         return !r.outputs.empty() && r.several && r.outputs.front() == kStandardStream;
     },
     "-o - takes one FILE",
     {},
     [](const ExportRequest& r) {
         // With -r and a single FILE there is no second one to name, so the option that made it
         // several is named.
         return r.found.files.size() > 1 ? r.found.files[1] : std::string("-r");
     }},
    {[](const ExportRequest& r) { return !r.outputs.empty() && r.several && r.ansi; },
     "--ansi writes one text to -o, not a folder", "-o"},
    {[](const ExportRequest& r) {
         // Only with -o: without it, several FILEs are accepted and go to standard output.
         return !r.outputs.empty() && r.several && r.format == Option::Bbcode;
     },
     "--bbcode writes one text to -o, not a folder", "-o"},
    {[](const ExportRequest& r) { return !r.outputs.empty() && r.several && r.standardInputs > 0; },
     "standard input has no name in an output folder", kStandardStream},
    {[](const ExportRequest& r) { return r.outputs.empty() && r.rtf && r.found.files.size() > 1; },
     "--rtf takes one FILE",
     {},
     [](const ExportRequest& r) { return r.found.files[1]; }},
    {[](const ExportRequest& r) { return r.outputs.empty() && r.rtf && r.recursive; },
     "--rtf -r needs -o DIR", "-r"},
    {[](const ExportRequest& r) { return r.standardInputs > 1; },
     "standard input given more than once", kStandardStream},
};

// The job of a request that breaks no rule.
ExportJob JobOf(const ExportRequest& request) {
    const Found& found = request.found;
    ExportJob job;
    // The rules left exactly one format, so one row matches.
    for (const auto& [option, format] : kFormats) {
        if (option == request.formats.front()) job.format = format;
    }
    job.asmChoice = AsmChoiceOf(found);
    job.encoding = EncodingChoiceOf(found);
    // Without -o both members keep the defaults of ExportJob.
    if (!request.outputs.empty()) {
        job.output = request.outputs.front();
        // Tells whether the name after -o is a folder: "-o out a.zt" means a file, "-o out a.zt
        // b.zt" and "-o out -r src" a folder.
        job.outputIsFolder = request.several;
    }
    job.files = found.files;
    job.recursive = request.recursive;
    // The dereference is sound because the -j rule has already tried the same conversion. The
    // values of --mark-lines, --width and --lines below depend on their rules in the same way, so
    // removing such a rule makes these lines unsound.
    if (!request.jobs.empty()) job.jobs = *JobCount(request.jobs.front());
    job.lineNumbers = found.Given(Option::LineNumbers);
    // Any value left at this point is 256, so its presence is enough. "--ansi --ansi=256" gives
    // the palette too.
    if (!found.Values(Option::Ansi).empty()) job.ansiColours = AnsiColours::Palette256;
    job.classes = found.Given(Option::Css);
    job.fragment = found.Given(Option::Fragment);
    if (!found.Values(Option::Stylesheet).empty())
        job.stylesheet = found.Values(Option::Stylesheet).front();
    if (!found.Values(Option::DarkScheme).empty())
        job.darkScheme = found.Values(Option::DarkScheme).front();
    if (!found.Values(Option::MarkLines).empty())
        job.marks = *LineMarks::Parse(found.Values(Option::MarkLines).front());
    if (!found.Values(Option::Width).empty())
        job.width = *Width(found.Values(Option::Width).front());
    if (!found.Values(Option::Lines).empty()) {
        const LineMarks lines = *Lines(found.Values(Option::Lines).front());
        job.firstLine = lines.Ranges().front().first;
        job.lastLine = lines.Ranges().front().second;
    }
    job.cut = found.Given(Option::Cut);
    return job;
}

Command ExportCommand(const Found& found) {
    // Lives only for this call and refers to found, so the results below are built as copies.
    const ExportRequest request(found);
    for (const ExportRule& rule : kExportRules) {
        if (!rule.broken(request)) continue;
        // A computed culprit goes before the fixed one. The texts are copied into strings, so the
        // error does not depend on the request.
        return UsageError{std::string(rule.what), rule.culpritOf != nullptr
                                                      ? rule.culpritOf(request)
                                                      : std::string(rule.culprit)};
    }
    return JobOf(request);
}

}  // namespace

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program's name. The null test ends the loop early if argv is
    // shorter than argc says, and an argc of 0 gives an empty list.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

// Turns the arguments into one command: scan, then errors of single options, then help and
// version, then the rules for the desktop program or an export. It prints nothing and runs
// nothing; a mistake comes back as a UsageError.
Command ParseCommandLine(const std::vector<std::string>& arguments) {
    Found found = OptionScanner(arguments).Scan();
    // Unknown options are named first, wherever they stand; then the last bad value.
    if (found.firstUnknown) return UsageError{"unknown option", *found.firstUnknown};
    if (found.lastValueError) return *found.lastValueError;
    // Comes before the rules about combinations, so "--help --html --rtf" shows the help. An
    // unknown option or a bad value still goes first: "--help --foo" is an error. With both given,
    // help wins over version.
    if (found.Given(Option::Help)) return ShowHelp{};
    if (found.Given(Option::Version)) return ShowVersion{};
    // Any one format makes it an export; this also assures ExportRequest of the format it needs.
    if (std::none_of(kFormats.begin(), kFormats.end(),
                     [&found](const auto& format) { return found.Given(format.first); })) {
        return DesktopCommand(found);
    }
    return ExportCommand(found);
}

// The views point to string literals, so they stay valid for the whole run.
std::vector<std::string_view> Usages() {
    return {std::begin(kUsages), std::end(kUsages)};
}

// One entry for each row of the help, not for each option, so --ansi and -o appear twice.
std::vector<std::string> OptionForms() {
    std::vector<std::string> forms;
    for (const OptionHelp& row : kOptionHelp)
        forms.push_back(FormsOf(row));
    return forms;
}

std::string OptionList() {
    std::string list;
    for (const OptionHelp& row : kOptionHelp) {
        // The indent is part of the string so that its size is the column reached so far.
        const std::string forms = "  " + FormsOf(row);
        list += forms;
        // Asks for a gap of at least two spaces. "  --ansi=256" is 12 characters and gets 10
        // spaces to reach column 22.
        if (forms.size() + 2 <= kDescriptionColumn) {
            list.append(kDescriptionColumn - forms.size(), ' ');
        } else {
            // Forms too wide for their column: the description begins on the next line.
            list += '\n';
            list.append(kDescriptionColumn, ' ');
        }
        // Both branches above leave the text at the description's column, as AppendWrapped
        // requires; it also adds the line break that ends the row.
        AppendWrapped(list, row.description);
    }
    return list;
}

std::string_view HelpText() {
    // Built on the first call and kept for the whole run, which is what makes returning a view
    // valid. The language guarantees one initialisation even when threads call this together.
    static const std::string text = [] {
        std::string help;
        for (const std::string_view usage : kUsages) {
            // The seven spaces are as wide as "Usage: ", so the later usages line up under the
            // first.
            help += help.empty() ? "Usage: " : "       ";
            help += usage;
            help += '\n';
        }
        help += '\n';
        help += kHelpIntroduction;
        help += '\n';
        help += OptionList();
        help += '\n';
        help += kHelpClosing;
        return help;
    }();
    return text;
}

// The three parts are adjacent literals that the compiler joins, so this works only while
// TINTWELL_VERSION is a string literal.
std::string VersionText() {
    return "Tintwell " TINTWELL_VERSION "\n";
}

}  // namespace tintwell
