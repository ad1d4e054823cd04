// Running the command line's commands without a GUI: help, version, usage errors, and the batch
// export of HTML pages, RTF texts and terminal text with the scheme the desktop program starts
// with, on several threads with the outcome of one file after another.
#include "cli/batch_export.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "cli/export_plan.h"
#include "core/keyword_tables.h"
#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/ansi_text.h"
#include "document/bbcode.h"
#include "document/classify_document.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/latex_text.h"
#include "document/output_names.h"
#include "document/output_sink.h"
#include "document/read_source.h"
#include "document/rtf_render.h"
#include "document/spill_file.h"
#include "document/svg_picture.h"
#include "document/text_encoding.h"
#include "document/trailing_options.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/ordered_work.h"
#include "platform/processors.h"
#include "settings/scheme_source.h"
#include "settings/settings_store.h"

namespace tintwell {
namespace {

constexpr std::string_view kStandardInputName = "standard input";
constexpr std::string_view kStandardOutputName = "standard output";

// A C1 control (U+0080 to U+009F) as UTF-8 at text[i]: terminals take some of them, CSI among
// them, for the start of a command, like ESC.
bool IsC1ControlAt(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
}

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// A byte from 0x80 to 0x9F is a C1 control to a terminal that reads bytes, not UTF-8 (0x9B is
// CSI), unless it is part of a UTF-8 character.
bool IsRawC1(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F;
}

// How many bytes the UTF-8 character at text[i] takes: 2 to 4 for a valid sequence (no overlong
// form, surrogate or code beyond U+10FFFF), 0 for anything else.
std::size_t Utf8LengthAt(std::string_view text, std::size_t i) {
    std::uint32_t codePoint = 0;
    const std::size_t length = Utf8SequenceAt(
        reinterpret_cast<const std::uint8_t*>(text.data()) + i, text.size() - i, codePoint);
    return length > 1 ? length : 0;
}

bool NeedsQuoting(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsControl(byte) || text[i] == '"' || IsC1ControlAt(text, i) || IsRawC1(byte)) {
            return true;
        }
        if (const std::size_t length = Utf8LengthAt(text, i)) i += length - 1;
    }
    return false;
}

std::string Quoted(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    const auto hex = [](std::string& out, unsigned char byte) {
        out += "\\x";
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 15];
    };
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
                if (IsControl(byte) || IsRawC1(byte)) {
                    hex(quoted, byte);
                } else if (IsC1ControlAt(text, i)) {
                    hex(quoted, byte);
                    hex(quoted, static_cast<unsigned char>(text[++i]));
                } else if (const std::size_t length = Utf8LengthAt(text, i)) {
                    quoted.append(text.substr(i, length));
                    i += length - 1;
                } else {
                    quoted += c;
                }
        }
    }
    quoted += '"';
    return quoted;
}

bool WriteStandardError(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stderr) != text.size()) {
        return false;
    }
    return std::fflush(stderr) == 0 && !std::ferror(stderr);
}

bool WriteStandardOutput(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        return false;
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

const BatchStreams& StandardStreams() {
    static const BatchStreams streams{WriteStandardOutput, WriteStandardError};
    return streams;
}

void ReportUsageError(const UsageError& error, const BatchStreams& streams) {
    streams.errors(MessageLine(error.what, error.culprit));
    streams.errors("Try 'tintwell --help' for more information.\n");
}

// The name the person typed, with the platform's separators.
std::string Shown(const std::string& path) {
    return path == kStandardStream ? std::string(kStandardInputName) : WithNativeSeparators(path);
}

// Says why a file could not be read, in the words of the file system where it can tell.
std::string ReadFailure(const std::string& path) {
    if (IsFolder(path)) return "is a folder";
    if (CanOpenForReading(path)) return "cannot read";  // it opens now: the read itself failed
    const std::error_code reason = LastFileError();
    if (reason == std::errc::no_such_file_or_directory || reason == std::errc::not_a_directory) {
        return "no such file";
    }
    return WithReason("cannot read", reason);
}

// Says why a source could not be read: what the read found, or the file system's reason.
std::string ReadErrorText(SourceReadError error, const std::string& path) {
    switch (error) {
        case SourceReadError::ChangedWhileReading:
            return "changed while reading";
        case SourceReadError::NoTemporaryCopy:
            return "cannot make a temporary copy";
        default:
            return path == kStandardStream ? "cannot read" : ReadFailure(path);
    }
}

bool SameFile(const std::string& first, const std::string& second) {
    const std::optional<FileIdentity> one = IdentityOfFile(first);
    return one && one == IdentityOfFile(second);
}

// The scheme start-up would choose, without asking anything; only reads, nothing is saved.
void LoadStartupScheme() {
    ReadStartupStyle();
    SelectSchemeSource(Settings().useOwnStyle, Settings().idePrefsPath);
}

// The text one file writes to standard output, which the files of a run share in argument order:
// while it is the file's turn (every file before it has printed), each piece goes out as it is
// built; before that, pieces are held, the first in memory and the rest in a temporary file, and
// go out once the turn has come. So no text is ever held whole in memory, and what the files print
// comes out in their order.
class HeldOutput {
  public:
    HeldOutput(std::size_t item, const std::atomic<std::size_t>& turn, const OutputSink& write)
        : item_(item), turn_(turn), write_(write) {}

    // The sink the file's text goes to; false once a piece could neither go out nor be held.
    bool Take(std::string_view piece) {
        if (failed_) return false;
        if (!direct_ && turn_.load(std::memory_order_acquire) == item_) {
            direct_ = true;
            if (!Flush()) return Fail();
        }
        if (direct_) return write_(piece) || Fail();
        if (!spill_ && held_.size() + piece.size() <= kHeldInMemory) {
            held_.append(piece);
            return true;
        }
        if (!spill_) {
            spill_ = std::make_unique<SpillFile>();
            if (!spill_->Open()) return Fail();
        }
        return spill_->Append(piece) || Fail();
    }

    void MarkFailed() { failed_ = true; }

    // At the file's turn: what is still held goes out; false when any of the text did not.
    bool Release() { return Flush() && !failed_; }

  private:
    // Beyond this much, a text waiting for its turn goes to a temporary file.
    static constexpr std::size_t kHeldInMemory = std::size_t{1} << 20;

    bool Fail() {
        failed_ = true;
        return false;
    }

    bool Flush() {
        const bool written =
            (held_.empty() || write_(held_)) && (!spill_ || spill_->Replay(write_));
        held_.clear();
        held_.shrink_to_fit();
        spill_.reset();
        return written;
    }

    const std::size_t item_;
    const std::atomic<std::size_t>& turn_;
    const OutputSink& write_;
    bool direct_ = false;
    bool failed_ = false;
    std::string held_;
    std::unique_ptr<SpillFile> spill_;
};

// What one file's export gives, held until it is its turn to be printed.
struct FileResult {
    bool written = false;
    std::string messages;
    std::unique_ptr<HeldOutput> standardOutput;
};

class BatchRunner {
  public:
    BatchRunner(const ExportJob& job, const BatchStreams& streams) : job_(job), streams_(streams) {}

    int Run() {
        const ExportPlan plan = PlanExport(job_);
        if (plan.usageError) {
            ReportUsageError(*plan.usageError, streams_);
            return 2;
        }
        // Everything the exports share is loaded before they start and only read by them.
        LoadStartupScheme();
        LoadKeywordTables();
        scheme_ = Settings().scheme;
        if (!LoadDarkScheme() || !WriteStylesheet(plan)) return 1;

        const std::vector<std::size_t>& groups = plan.groups;
        writtenInGroup_.resize(plan.files.size());
        results_.resize(plan.files.size());
        const unsigned threads = job_.jobs != 0 ? job_.jobs : ProcessorCount();
        // Files run side by side; a single file has the threads to itself for classifying its
        // text and writing its page.
        fileThreads_ = plan.files.size() == 1 ? threads : 1;
        bool allWritten = true;
        RunInOrder(
            groups, threads, 4 * std::size_t{threads},
            [&](std::size_t i) { results_[i] = ExportOne(plan.files[i], i, groups[i]); },
            [&](std::size_t i) {
                if (!Print(std::move(results_[i]))) allWritten = false;
                results_[i] = FileResult{};
                turn_.store(i + 1, std::memory_order_release);
            });
        return allWritten ? 0 : 1;
    }

  private:
    // --dark-scheme: a scheme file that cannot be read stops the run before anything is written.
    bool LoadDarkScheme() {
        if (!job_.darkScheme) return true;
        ColourScheme dark = scheme_;
        if (!ReadSchemeFile(*job_.darkScheme, dark)) {
            streams_.errors(MessageLine(ReadFailure(*job_.darkScheme), Shown(*job_.darkScheme)));
            return false;
        }
        darkScheme_ = dark;
        return true;
    }

    // --stylesheet FILE: written once, before the pages that link it; never over a source.
    bool WriteStylesheet(const ExportPlan& plan) {
        if (!job_.stylesheet) return true;
        const std::string& path = *job_.stylesheet;
        for (const PlannedFile& file : plan.files) {
            if (file.source != kStandardStream && SameFile(file.source, path)) {
                streams_.errors(MessageLine("output would replace the input", Shown(path)));
                return false;
            }
        }
        const std::string sheet = BuildStylesheet(scheme_, darkScheme_ ? &*darkScheme_ : nullptr);
        // Its folder is made as the pages' folders are.
        const std::string folder = FolderPart(path);
        if ((!folder.empty() && !MakeFolders(folder)) ||
            !WriteOutputFile(path, [&sheet](const OutputSink& sink) { return sink(sheet); })) {
            streams_.errors(MessageLine(WithReason("cannot write", LastFileError()), Shown(path)));
            return false;
        }
        return true;
    }

    // The style sheet's address from a page at target (standard output: from the working
    // folder), relative, with '/' and the bytes a URL cannot hold as they are %-escaped.
    std::string StylesheetHref(const std::string& target) const {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path from = target == kStandardStream
                                  ? fs::current_path(error)
                                  : fs::absolute(fs::path(target), error).parent_path();
        const fs::path sheet = fs::absolute(fs::path(*job_.stylesheet), error).lexically_normal();
        fs::path relative = sheet.lexically_relative(from.lexically_normal());
        if (relative.empty()) relative = sheet;
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string href;
        for (const char c : relative.generic_string()) {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte) != 0 || c == '/' || c == '.' || c == '-' || c == '_' ||
                c == '~') {
                href += c;
            } else {
                href += '%';
                href += kHex[byte >> 4];
                href += kHex[byte & 15];
            }
        }
        return href;
    }

    bool Print(FileResult result) {
        if (result.standardOutput && !result.standardOutput->Release()) {
            result.messages += MessageLine("cannot write", kStandardOutputName);
            result.written = false;
        }
        // Messages that cannot be written fail the run: it must not look as if all went well.
        if (!result.messages.empty() && !streams_.errors(result.messages)) result.written = false;
        return result.written;
    }

    // A text or page too large to hold fails its file only; the next file may well fit.
    FileResult ExportOne(const PlannedFile& file, std::size_t item, std::size_t group) {
        FileResult result;
        if (!file.failure.empty()) {
            result.messages = MessageLine(file.failure, Shown(file.source));
            return result;
        }
        if (!file.refusal.empty()) {
            result.messages = MessageLine(file.refusal, Shown(file.target));
            return result;
        }
        try {
            ExportTo(file, item, writtenInGroup_[group], result);
            return result;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        result = FileResult{};
        result.messages = MessageLine("cannot write", file.target == kStandardStream
                                                          ? std::string(kStandardOutputName)
                                                          : Shown(file.target));
        return result;
    }

    void ExportTo(const PlannedFile& file, std::size_t item, std::vector<std::string>& written,
                  FileResult& result) {
        const bool fromStandardInput = file.source == kStandardStream;
        SourceReadError readError = SourceReadError::None;
        std::optional<SourceDocument> document = fromStandardInput
                                                     ? ReadSourceStream(stdin, &readError)
                                                     : ReadSourceDocument(file.source, &readError);
        if (!document) {
            result.messages =
                MessageLine(ReadErrorText(readError, file.source), Shown(file.source));
            return;
        }
        const std::size_t length = document->sourceBytes.size() - 1;
        bool asmEnabled = job_.asmChoice == AsmChoice::On;
        if (job_.asmChoice == AsmChoice::FromFile) {
            asmEnabled = ScanTrailingOptions(document->sourceBytes.data(), length);
        }
        ClassifyDocument(*document, asmEnabled, fileThreads_);

        const std::string& target = file.target;
        if (target == kStandardStream) {
            result.standardOutput = std::make_unique<HeldOutput>(item, turn_, streams_.output);
            HeldOutput& output = *result.standardOutput;
            if (!WriteText(*document, file.source, target,
                           [&output](std::string_view piece) { return output.Take(piece); })) {
                output.MarkFailed();
            }
            result.written = true;
            return;
        }
        // The plan refused the targets that are sources; a page written earlier in the same run
        // is refused here (a.zt and a.zti give a.html).
        for (const std::string& earlier : written) {
            if (earlier == target || SameFile(earlier, target)) {
                result.messages = MessageLine("output already written in this run", Shown(target));
                return;
            }
        }
        // Outputs can be written again: they are not flushed to the disk before they replace
        // the old file, which costs more than the export itself on large texts.
        const bool ok = (!file.makesFolders || MakeFolders(FolderPart(target))) &&
                        WriteOutputFile(
                            target,
                            [&](const OutputSink& sink) {
                                return WriteText(*document, file.source, target, sink);
                            },
                            file.links);
        if (!ok) {
            result.messages =
                MessageLine(WithReason("cannot write", LastFileError()), Shown(target));
            return;
        }
        written.push_back(target);
        result.written = true;
    }

    // Writes the output of a document in the job's format to sink, in pieces as it is built.
    bool WriteText(const SourceDocument& document, const std::string& source,
                   const std::string& target, const OutputSink& sink) const {
        const TextEncoding encoding = EncodingOf(document, job_.encoding);
        switch (job_.format) {
            case ExportFormat::Html: {
                // Titled as Save as HTML titles the page; standard input has no name.
                const std::string title =
                    source == kStandardStream ? std::string() : PageTitleOf(source);
                const std::string href = job_.stylesheet ? StylesheetHref(target) : std::string();
                HtmlPageOptions options;
                options.title = title;
                options.lineNumbers = job_.lineNumbers;
                options.threads = fileThreads_;
                options.encoding = encoding;
                options.marks = job_.marks;
                options.fragment = job_.fragment;
                options.darkScheme = darkScheme_ ? &*darkScheme_ : nullptr;
                options.stylesheetHref = href;
                return job_.classes ? WriteClassPage(document, scheme_, options, sink)
                                    : WriteHtmlPage(document, scheme_, options, sink);
            }
            case ExportFormat::Rtf:
                return WriteRtfText(document, scheme_, RtfAudience::OtherPrograms, encoding, sink);
            case ExportFormat::Ansi:
                return WriteAnsiText(
                    document, scheme_,
                    AnsiOptions{job_.ansiColours, job_.lineNumbers, job_.marks, encoding}, sink);
            case ExportFormat::Bbcode:
                return WriteBbcode(document, scheme_, sink, encoding);
            case ExportFormat::Svg: {
                SvgOptions options;
                options.lines = LineSpan{job_.firstLine, job_.lastLine};
                options.width = job_.width;
                options.longLines = job_.cut ? LongLines::Cut : LongLines::Wrap;
                options.markedLines = job_.marks.Spans();
                options.threads = fileThreads_;
                return WriteSvgPicture(document, scheme_, options, sink);
            }
            case ExportFormat::Latex: {
                LatexOptions options;
                options.layout = job_.fragment ? LatexLayout::Fragment : LatexLayout::Document;
                options.lines = LineSpan{job_.firstLine, job_.lastLine};
                options.width = job_.width;
                options.longLines = job_.cut ? LongLines::Cut : LongLines::Wrap;
                options.threads = fileThreads_;
                return WriteLatexText(document, scheme_, options, sink);
            }
        }
        return false;
    }

    const ExportJob& job_;
    const BatchStreams& streams_;
    ColourScheme scheme_;
    std::optional<ColourScheme> darkScheme_;
    unsigned fileThreads_ = 1;
    // The file whose turn it is to print: every file before it has printed.
    std::atomic<std::size_t> turn_{0};
    // The targets each group has written, touched only by the thread running the group.
    std::vector<std::vector<std::string>> writtenInGroup_;
    std::vector<FileResult> results_;
};

}  // namespace

std::string MessageLine(std::string_view what, std::string_view culprit) {
    std::string line = "tintwell: ";
    line += what;
    line += ": ";
    line += NeedsQuoting(culprit) ? Quoted(culprit) : std::string(culprit);
    line += '\n';
    return line;
}

int RunExport(const ExportJob& job, const BatchStreams& streams) {
    UseBinaryStandardStreams();
    KeepFreedMemoryForReuse();
    return BatchRunner(job, streams).Run();
}

int RunExport(const ExportJob& job) {
    return RunExport(job, StandardStreams());
}

int RunCommand(const Command& command) {
    return std::visit(
        [](const auto& what) -> int {
            using Kind = std::decay_t<decltype(what)>;
            if constexpr (std::is_same_v<Kind, ShowHelp> || std::is_same_v<Kind, ShowVersion>) {
                if (WriteStandardOutput(std::is_same_v<Kind, ShowHelp> ? std::string(HelpText())
                                                                       : VersionText())) {
                    return 0;
                }
                WriteStandardError(MessageLine("cannot write", kStandardOutputName));
                return 1;
            } else if constexpr (std::is_same_v<Kind, UsageError>) {
                ReportUsageError(what, StandardStreams());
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
