// Running the command line's commands without a GUI: help, version, usage errors, and the batch
// export of HTML pages and RTF texts with the scheme the desktop program starts with.
#include "ui/batch_export.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "document/rtf_render.h"
#include "document/source_document.h"
#include "platform/files.h"
#include "settings/scheme_source.h"
#include "settings/settings_store.h"

namespace tintwell {
namespace {

// Carries out one parsed Command and turns the outcome into an exit code. RunCommand prints help,
// version or a usage error itself and passes an ExportJob to RunExport, which lets a BatchRunner
// work through the files. Each file is read, classified and rendered with the one scheme loaded at
// the start, then written to standard output or to a target file. Complaints go to standard error
// through MessageLine, and a failed file changes the exit code without stopping the files after
// it.
constexpr std::string_view kStandardInputName = "standard input";
constexpr std::string_view kStandardOutputName = "standard output";

// The cast matters: with a signed char, bytes from 0x80 up would be negative, compare below 0x20
// and get every accented name quoted. A backslash alone asks for no quoting, so a Windows path
// stays readable.
bool NeedsQuoting(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"') return true;
    }
    return false;
}

// Doubles backslashes as well, so that a literal backslash followed by n cannot be taken for an
// escaped line break. Bytes from 0x80 up pass unchanged.
std::string Quoted(std::string_view text) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    quoted += "\\x";
                    // Two digits, high half first: byte 0x1B gives 1 and 11, written as \x1b.
                    quoted += kHexDigits[byte >> 4];
                    quoted += kHexDigits[byte & 15];
                } else {
                    quoted += c;
                }
        }
    }
    quoted += '"';
    return quoted;
}

void WriteStandardError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void Report(std::string_view what, std::string_view culprit) {
    WriteStandardError(MessageLine(what, culprit));
}

// Flushes even after a complete fwrite, because stdio buffers: a full disk may only show when the
// buffer is written out. Empty text skips the fwrite but still reports an error left on the
// stream.
bool WriteStandardOutput(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        return false;
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// The name the person typed, with the platform's separators.
std::string Shown(const std::string& path) {
    return path == kStandardStream ? std::string(kStandardInputName) : NativePath(path);
}

// Running out of memory is caught here and becomes "no document", so the caller reports a read
// failure; left to ExportOne's handlers it would be reported as a write failure.
std::optional<SourceDocument> ReadStandardInput() {
    try {
        std::string bytes;
        char buffer[65536];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
            bytes.append(buffer, count);
        // fread returns 0 both at the end of the input and on an error; only ferror tells a
        // complete text from a cut one.
        if (std::ferror(stdin)) return std::nullopt;
        return MakeSourceDocument(bytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

// Says why a file could not be read, in the words of the file system where it can tell.
std::string ReadFailure(const std::string& path) {
    std::error_code error;
    const std::filesystem::path native(NativePath(path));
    if (!std::filesystem::exists(native, error)) return "no such file";
    if (std::filesystem::is_directory(native, error)) return "is a folder";
    return "cannot read";
}

// Compares the files themselves, not their spelling, so "a.html" and "./a.html" match, as do links
// to one file. A target that does not exist yet makes equivalent report an error, which counts as
// not the same.
bool SameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(NativePath(first)),
                                       std::filesystem::path(NativePath(second)), error) &&
           !error;
}

// The scheme start-up would choose, without asking anything; only reads, nothing is saved.
void LoadStartupScheme() {
    ReadStartupStyle();
    SelectSchemeSource(Settings().useOwnStyle, Settings().idePrefsPath);
}

// Keeps a reference to the job, which must outlive the runner, and remembers the files written so
// far; one runner therefore serves one run.
class BatchRunner {
  public:
    explicit BatchRunner(const ExportJob& job) : job_(job) {}

    int Run() {
        LoadStartupScheme();
        LoadKeywordTables();
        bool allWritten = true;
        for (const std::string& file : job_.files) {
            if (!ExportOne(file)) allWritten = false;
        }
        return allWritten ? 0 : 1;
    }

  private:
    // A text or page too large to hold fails its file only; the next file may well fit.
    bool ExportOne(const std::string& file) {
        // Worked out before the try, since the report after the handlers needs it too.
        const std::string target = TargetOf(file);
        try {
            return ExportTo(file, target);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        // Reached only from the two empty handlers. Shown would call "-" standard input, so an
        // output stream is named here.
        Report("cannot write",
               target == kStandardStream ? std::string(kStandardOutputName) : Shown(target));
        return false;
    }

    bool ExportTo(const std::string& file, const std::string& target) {
        const bool fromStandardInput = file == kStandardStream;
        std::optional<SourceDocument> document =
            fromStandardInput ? ReadStandardInput() : ReadSourceDocument(file);
        if (!document) {
            Report(fromStandardInput ? "cannot read" : ReadFailure(file), Shown(file));
            return false;
        }
        // The last byte of sourceBytes is not counted as text. There must be at least that one
        // byte, or the unsigned subtraction would wrap around.
        const std::size_t length = document->sourceBytes.size() - 1;
        bool asmEnabled = job_.asmChoice == AsmChoice::On;
        // On and Off from the command line settle the matter; only FromFile looks into the text.
        if (job_.asmChoice == AsmChoice::FromFile) {
            asmEnabled = ScanTrailingOptions(document->sourceBytes.data(), length);
        }
        ClassifySource(*document, asmEnabled);

        const ColourScheme& scheme = Settings().scheme;
        // Standard output replaces no file, so this branch returns before the collision checks and
        // adds nothing to written_.
        if (target == kStandardStream) {
            const std::string text =
                job_.format == ExportFormat::Html
                    ? BuildHtmlPage(*document, scheme)
                    : BuildRtfText(*document, scheme, RtfAudience::OtherPrograms);
            if (!WriteStandardOutput(text)) {
                Report("cannot write", kStandardOutputName);
                return false;
            }
            return true;
        }
        // A page named after its source must never replace that source (demo.html gives
        // demo.html), nor a page written earlier in the same run (a.zt and a.zti give a.html).
        if (!fromStandardInput && SameFile(file, target)) {
            Report("output would replace the input", Shown(target));
            return false;
        }
        for (const std::string& earlier : written_) {
            // Equal names are caught without asking the file system, even if the earlier page has
            // since been removed; SameFile finds the same file under another spelling.
            if (earlier == target || SameFile(earlier, target)) {
                Report("output already written in this run", Shown(target));
                return false;
            }
        }
        // Outputs can be written again: they are not flushed to the disk before they replace
        // the old file, which costs more than the export itself on large texts.
        const bool ok =
            job_.format == ExportFormat::Html
                ? WriteHtmlFile(target, *document, scheme)
                : WriteFileAtomically(target,
                                      BuildRtfText(*document, scheme, RtfAudience::OtherPrograms),
                                      Durability::LeaveToSystem);
        if (!ok) {
            Report("cannot write", Shown(target));
            return false;
        }
        // Noted only after success, so a target whose write failed does not block a later file.
        written_.push_back(target);
        return true;
    }

    // An explicit output wins, and may itself be "-". Only HTML from a named file reaches the
    // proposed name.
    std::string TargetOf(const std::string& file) const {
        if (job_.output) return *job_.output;
        if (job_.format == ExportFormat::Rtf || file == kStandardStream) {
            return std::string(kStandardStream);
        }
        return ProposeHtmlName(file);
    }

    const ExportJob& job_;
    std::vector<std::string> written_;
};

}  // namespace

// Only the culprit is checked for quoting, so text that came from the person belongs there and not
// in what. A culprit of a"b ends the line as "a\"b".
std::string MessageLine(std::string_view what, std::string_view culprit) {
    std::string line = "tintwell: ";
    line += what;
    line += ": ";
    line += NeedsQuoting(culprit) ? Quoted(culprit) : std::string(culprit);
    line += '\n';
    return line;
}

int RunExport(const ExportJob& job) {
    // Comes before the runner first touches standard input or output.
    UseBinaryStandardStreams();
    return BatchRunner(job).Run();
}

int RunCommand(const Command& command) {
    // The lambda is compiled once per alternative of Command, so what.culprit need exist only in
    // UsageError. An alternative without a branch of its own, as StartDesktop, ends in the last
    // else and returns 1; a newly added one would do so without a compile error.
    return std::visit(
        [](const auto& what) -> int {
            using Kind = std::decay_t<decltype(what)>;
            if constexpr (std::is_same_v<Kind, ShowHelp> || std::is_same_v<Kind, ShowVersion>) {
                if (WriteStandardOutput(std::is_same_v<Kind, ShowHelp> ? std::string(HelpText())
                                                                       : VersionText())) {
                    return 0;
                }
                Report("cannot write", kStandardOutputName);
                return 1;
            } else if constexpr (std::is_same_v<Kind, UsageError>) {
                Report(what.what, what.culprit);
                WriteStandardError("Try 'tintwell --help' for more information.\n");
                return 2;
            } else if constexpr (std::is_same_v<Kind, ExportJob>) {
                return RunExport(what);
            } else {
                return 1;
            }
        },
        command);
}

}  // namespace tintwell
