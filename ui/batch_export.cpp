// The command line: batch export to HTML or RTF, --help and --version, parsed before any GUI
// exists.
#include "ui/batch_export.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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

#ifndef TINTWELL_VERSION
#define TINTWELL_VERSION "unknown"
#endif

namespace tintwell {
namespace {

constexpr std::string_view kStandardStream = "-";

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

// Arguments are bytes like every other text of the program; Latin-1 carries them through Qt's
// parser and back unchanged, whatever the platform's character set.
QString FromBytes(const char* bytes) {
    return QString::fromLatin1(bytes);
}
std::string ToBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

void PrintError(const std::string& what, const std::string& culprit) {
    const std::string line = "tintwell: " + what + ": " + culprit + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(const std::string& what, const std::string& culprit) {
    PrintError(what, culprit);
    std::fputs("Try 'tintwell --help' for more information.\n", stderr);
    return 2;
}

void WriteOut(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The name the person typed, with the platform's separators.
std::string Shown(const std::string& path) {
    return path == kStandardStream ? "standard input" : NativePath(path);
}

bool WriteStandardOutput(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        return false;
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

std::optional<SourceDocument> ReadStandardInput() {
    try {
        std::string bytes;
        char buffer[65536];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
            bytes.append(buffer, count);
        if (std::ferror(stdin)) return std::nullopt;
        return MakeSourceDocument(bytes);
    } catch (const std::bad_alloc&) {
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

enum class Format { Html, Rtf };
enum class AsmChoice { FromFile, On, Off };

struct BatchJob {
    Format format = Format::Html;
    AsmChoice asmChoice = AsmChoice::FromFile;
    std::optional<std::string> output;
    std::vector<std::string> files;
};

class BatchRunner {
  public:
    explicit BatchRunner(const BatchJob& job) : job_(job) {}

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
    bool ExportOne(const std::string& file) {
        const bool fromStandardInput = file == kStandardStream;
        std::optional<SourceDocument> document =
            fromStandardInput ? ReadStandardInput() : ReadSourceDocument(file);
        if (!document) {
            PrintError(fromStandardInput ? "cannot read" : ReadFailure(file), Shown(file));
            return false;
        }
        const std::size_t length = document->sourceBytes.size() - 1;
        bool asmEnabled = job_.asmChoice == AsmChoice::On;
        if (job_.asmChoice == AsmChoice::FromFile) {
            asmEnabled = ScanTrailingOptions(document->sourceBytes.data(), length);
        }
        ClassifySource(*document, asmEnabled);

        const std::string target = TargetOf(file);
        if (target == kStandardStream) {
            const std::string text =
                job_.format == Format::Html
                    ? BuildHtmlPage(*document, Settings().scheme)
                    : BuildRtfText(*document, Settings().scheme, RtfAudience::OtherPrograms);
            if (!WriteStandardOutput(text)) {
                PrintError("cannot write", "standard output");
                return false;
            }
            return true;
        }
        // A page named after its source must never replace that source (demo.html gives
        // demo.html), nor a page written earlier in the same run (a.zt and a.zti give a.html).
        if (!fromStandardInput && SameFile(file, target)) {
            PrintError("output would replace the input", Shown(target));
            return false;
        }
        for (const std::string& earlier : written_) {
            if (earlier == target || SameFile(earlier, target)) {
                PrintError("output already written in this run", Shown(target));
                return false;
            }
        }
        const bool ok = job_.format == Format::Html
                            ? WriteHtmlFile(target, *document, Settings().scheme)
                            : WriteFileAtomically(target, BuildRtfText(*document, Settings().scheme,
                                                                       RtfAudience::OtherPrograms));
        if (!ok) {
            PrintError("cannot write", Shown(target));
            return false;
        }
        written_.push_back(target);
        return true;
    }

    std::string TargetOf(const std::string& file) const {
        if (job_.output) return *job_.output;
        if (job_.format == Format::Rtf || file == kStandardStream) {
            return std::string(kStandardStream);
        }
        return ProposeHtmlName(file);
    }

    const BatchJob& job_;
    std::vector<std::string> written_;
};

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(FromBytes(argv[i]));
    if (arguments.isEmpty()) arguments.append(QStringLiteral("tintwell"));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption html(QStringLiteral("html"));
    const QCommandLineOption rtf(QStringLiteral("rtf"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QString(), QStringLiteral("OUT"));
    const QCommandLineOption asmOn(QStringLiteral("asm"));
    const QCommandLineOption asmOff(QStringLiteral("no-asm"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({html, rtf, output, asmOn, asmOff, help, version});

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.constFirst();
            return UsageError("unknown option", (name.size() == 1 ? "-" : "--") + ToBytes(name));
        }
        // Missing or unexpected option values: Qt's sentence quotes the option, "Missing value
        // after '-o'.", which becomes "missing value: -o".
        const QString text = parser.errorText();
        const qsizetype open = text.indexOf(QLatin1Char('\''));
        const qsizetype close = text.lastIndexOf(QLatin1Char('\''));
        if (open < 0 || close <= open) return UsageError("usage", ToBytes(text));
        QString what = text.left(open).trimmed();
        if (what.endsWith(QLatin1String(" after"))) what.chop(6);
        if (!what.isEmpty()) what[0] = what[0].toLower();
        return UsageError(ToBytes(what), ToBytes(text.mid(open + 1, close - open - 1)));
    }
    if (parser.isSet(help)) {
        WriteOut(kHelpText);
        return 0;
    }
    if (parser.isSet(version)) {
        WriteOut("Tintwell " TINTWELL_VERSION "\n");
        return 0;
    }

    std::vector<std::string> files;
    for (const QString& file : parser.positionalArguments())
        files.push_back(ToBytes(file));
    const bool batch = parser.isSet(html) || parser.isSet(rtf);
    if (!batch) {
        if (parser.isSet(output)) return UsageError("needs --html or --rtf", "-o");
        if (parser.isSet(asmOn)) return UsageError("needs --html or --rtf", "--asm");
        if (parser.isSet(asmOff)) return UsageError("needs --html or --rtf", "--no-asm");
        if (files.size() > 1) return UsageError("the desktop program takes one FILE", files[1]);
        // The desktop program shows its first argument, so that must be the FILE ("--" is not).
        if (arguments.size() > 2) {
            return UsageError("the desktop program takes FILE alone", ToBytes(arguments[1]));
        }
        return std::nullopt;
    }

    if (parser.isSet(html) && parser.isSet(rtf)) {
        return UsageError("choose one output format", "--html and --rtf");
    }
    if (parser.isSet(asmOn) && parser.isSet(asmOff)) {
        return UsageError("choose one assembler option", "--asm and --no-asm");
    }
    const QStringList outputs = parser.values(output);
    if (outputs.size() > 1) return UsageError("given more than once", "-o");
    const char* format = parser.isSet(html) ? "--html" : "--rtf";
    if (files.empty()) return UsageError("no FILE given", format);

    BatchJob job;
    job.format = parser.isSet(html) ? Format::Html : Format::Rtf;
    if (job.format == Format::Rtf && files.size() > 1) {
        return UsageError("--rtf takes one FILE", files[1]);
    }
    if (!outputs.isEmpty()) {
        if (files.size() > 1) return UsageError("-o takes one FILE", files[1]);
        job.output = ToBytes(outputs.constFirst());
        if (job.output->empty()) return UsageError("empty output name", "-o");
    }
    if (std::count(files.begin(), files.end(), std::string(kStandardStream)) > 1) {
        return UsageError("standard input given more than once", std::string(kStandardStream));
    }
    if (parser.isSet(asmOn)) job.asmChoice = AsmChoice::On;
    if (parser.isSet(asmOff)) job.asmChoice = AsmChoice::Off;
    job.files = std::move(files);
    UseBinaryStandardStreams();
    return BatchRunner(job).Run();
}

}  // namespace tintwell
