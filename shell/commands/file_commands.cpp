// The File menu's commands and loading a source file into the view.
#include "shell/commands/file_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/source_document.h"
#include "document/html_export.h"
#include "document/output_names.h"
#include "document/read_source.h"
#include "document/trailing_options.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/program_numbers.h"
#include "shell/commands/view_commands.h"
#include "toolkit/toolkit.h"

namespace tintwell {
namespace {

bool AsmOptionOf(const SourceDocument& document) {
    return ScanTrailingOptions(document.sourceBytes.data(), document.sourceBytes.size() - 1);
}

// A file shown in the view: the newest recent file, watched for changes on disk.
void NoteShownFile(const std::string& path) {
    AddRecentFile(AbsoluteFilePath(path));
    WatchFile(kSourceFileWatch, path);
}

const SourceDocument& EmptyDocument() {
    static const SourceDocument empty{{0}, {0}};
    return empty;
}

}  // namespace

bool LoadSourceFile(const std::string& path) {
    // The new arrays are allocated before the old ones go, so a file too large to hold keeps the
    // previous document instead of leaving none.
    std::optional<SourceDocument> loaded = ReadSourceDocument(path);
    if (!loaded) {
        RefreshView();
        ShowMessageBox(L(Text::ErrorTitle), L(Text::FileNotOpened), MessageIcon::Error);
        return false;
    }
    DocumentState& state = Documents();
    state.document = std::move(loaded);
    ++state.loads;
    SetMenuItemChecked(kAsmCommand, AsmOptionOf(*state.document));
    // The name is the file system's, not text of the source's code page.
    SetWindowTitle(kMainWindow, "Tintwell - ", FilePart(path));
    const std::uint32_t viewError = RefreshView();
    NoteShownFile(path);
    ShowMessageBox(L(Text::InformationTitle),
                   viewError == 0 ? L(Text::FileLoaded) : L(Text::FileLoadedNotShown),
                   MessageIcon::None);
    return true;
}

bool ReloadSourceFile(const std::string& path, bool reportFailure) {
    std::optional<SourceDocument> loaded = ReadSourceDocument(path);
    if (!loaded) {
        if (reportFailure) {
            ShowMessageBox(L(Text::ErrorTitle), L(Text::FileNotOpened), MessageIcon::Error);
        }
        return false;
    }
    DocumentState& state = Documents();
    const bool hadDocument = state.document.has_value();
    const bool optionBefore = hadDocument && AsmOptionOf(*state.document);
    const ViewPlace place = ViewPlaceOf(kViewControl);
    state.document = std::move(loaded);
    ++state.loads;
    const bool option = AsmOptionOf(*state.document);
    if (!hadDocument || option != optionBefore) SetMenuItemChecked(kAsmCommand, option);
    SetWindowTitle(kMainWindow, "Tintwell - ", FilePart(path));
    const std::uint32_t viewError = RefreshView();
    RestoreViewPlace(kViewControl, place);
    if (hadDocument) {
        WatchFile(kSourceFileWatch, path);
    } else {
        NoteShownFile(path);
    }
    if (viewError != 0 && reportFailure) {
        ShowMessageBox(L(Text::InformationTitle), L(Text::FileLoadedNotShown), MessageIcon::None);
    }
    return true;
}

bool OpenAsCurrentFile(const std::string& path) {
    std::string& currentFile = Documents().currentFile;
    std::string previous = std::exchange(currentFile, path);
    if (LoadSourceFile(path)) return true;
    currentFile = std::move(previous);
    return false;
}

void OpenSourceCommand() {
    const std::string filter =
        L(Text::SourceFilesFilter) + "|*.zt;*.zti|" + L(Text::AllFilesFilter) + "|*.*";
    const std::string chosen =
        ChooseOpenFile(L(Text::OpenDialogTitle), filter, Documents().currentFile);
    if (!chosen.empty()) OpenAsCurrentFile(chosen);
}

void OpenRecentFile(int index) {
    const std::vector<std::string>& files = Settings().recentFiles;
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return;
    const std::string path = files[static_cast<std::size_t>(index)];
    if (!OpenAsCurrentFile(path)) RemoveRecentFile(path);
}

void ReloadCommand() {
    const std::string& currentFile = Documents().currentFile;
    if (!currentFile.empty()) ReloadSourceFile(currentFile, true);
}

void SourceFileChanged() {
    const std::string& currentFile = Documents().currentFile;
    // Removed (or not readable for now): the last version stays in the view.
    if (currentFile.empty() || !CanOpenForReading(currentFile)) return;
    ReloadSourceFile(currentFile, false);
}

void ExportHtml(const std::string& path) {
    const DocumentState& state = Documents();
    const SourceDocument& document = state.document ? *state.document : EmptyDocument();
    HtmlPageOptions options;
    const std::string title = PageTitleOf(state.currentFile);
    options.title = title;
    options.threads = ProcessorCount();  // the window waits for the page meanwhile
    if (WriteHtmlFile(path, document, Settings().scheme, options)) {
        ShowMessageBox(L(Text::InformationTitle), L(Text::HtmlWritten), MessageIcon::None);
    } else {
        ShowMessageBox(L(Text::ErrorTitle), L(Text::HtmlNotCreated), MessageIcon::Error);
    }
}

void SaveHtmlCommand() {
    const std::string& currentFile = Documents().currentFile;
    if (currentFile.empty()) return;
    const std::string chosen =
        ChooseSaveFile(L(Text::SaveHtmlDialogTitle), ProposeHtmlName(currentFile),
                       L(Text::HtmlFilesFilter) + "|*.html");
    if (chosen.empty()) return;
    ExportHtml(chosen);
}

void PrintCommand() {
    const DocumentState& state = Documents();
    if (!state.document) return;
    const PrintResult result =
        PrintView(kViewControl, L(Text::PrintDialogTitle), FilePart(state.currentFile));
    if (result == PrintResult::Failed) {
        ShowMessageBox(L(Text::ErrorTitle), L(Text::PrintFailed), MessageIcon::Error);
    }
}

void ExportPdfCommand() {
    const DocumentState& state = Documents();
    if (!state.document) return;
    const std::string chosen =
        ChooseSaveFile(L(Text::ExportPdfDialogTitle), ProposeOutputName(state.currentFile, "pdf"),
                       L(Text::PdfFilesFilter) + "|*.pdf");
    if (chosen.empty()) return;
    // The pages go to a file beside the target that replaces it only once complete.
    AtomicFileWriter file;
    const bool written =
        file.Open(chosen, Durability::LeaveToSystem) &&
        WriteViewPdf(kViewControl, FilePart(state.currentFile),
                     [&file](std::string_view piece) { return file.Write(piece); }) &&
        file.Commit();
    if (written) {
        ShowMessageBox(L(Text::InformationTitle), L(Text::PdfWritten), MessageIcon::None);
    } else {
        ShowMessageBox(L(Text::ErrorTitle), L(Text::PdfNotCreated), MessageIcon::Error);
    }
}

bool RunFileCommand(int number) {
    switch (number) {
        case kOpenCommand:
            OpenSourceCommand();
            return true;
        case kReloadCommand:
            ReloadCommand();
            return true;
        case kSaveHtmlCommand:
            SaveHtmlCommand();
            return true;
        case kPrintCommand:
            PrintCommand();
            return true;
        case kExportPdfCommand:
            ExportPdfCommand();
            return true;
        default:
            break;
    }
    if (number >= RecentFileCommandOf(0) && number < RecentFileCommandOf(kRecentFileCommands)) {
        OpenRecentFile(number - RecentFileCommandOf(0));
        return true;
    }
    return false;
}

}  // namespace tintwell
