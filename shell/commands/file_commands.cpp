// The File menu's commands and loading a source file into the view.
#include "shell/commands/file_commands.h"

#include <algorithm>
#include <memory>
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

// Loads source files into the state that Documents() shares, and runs the commands that open,
// reload, export and print them. Both loaders read the file first and replace the document only on
// success; then they settle the encoding and the assembler check mark, and last refresh the view,
// which renders from those. Neither loader changes currentFile, so OpenAsCurrentFile sets it
// around the load. The export and print commands check their preconditions, ask through a dialog
// and report failures in a message box.
bool AsmOptionOf(const SourceDocument& document) {
    // The last byte is not part of the text, so an array of one byte scans nothing. At least that
    // byte must be there: for an empty array size() - 1 would wrap to a huge length.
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

bool LoadSourceFile(const std::string& path, const OpenOptions& options) {
    // The new arrays are allocated before the old ones go, so a file too large to hold keeps the
    // previous document instead of leaving none.
    std::optional<SourceDocument> loaded = ReadSourceDocument(path);
    if (!loaded) {
        RefreshView();
        ShowMessageBox(L(Text::ErrorTitle), L(Text::FileNotOpened), MessageIcon::Error);
        return false;
    }
    DocumentState& state = Documents();
    // A new object, not an assignment into the old one: a render still streaming holds a share of
    // the old document and can finish reading it.
    state.document = std::make_shared<SourceDocument>(std::move(*loaded));
    // RefreshView keeps the scroll place while this count equals the load last shown; raising it
    // makes the new file start where the view's own rule puts it.
    ++state.loads;
    state.encodingChoice = options.encoding;
    ResolveEncoding();
    ShowEncodingMarks();
    SetStatusNote("");
    // Set before RefreshView, which classifies by this check mark and not by the file's option.
    SetMenuItemChecked(kAsmCommand, options.asmEnabled.value_or(AsmOptionOf(*state.document)));
    // The name is the file system's, not text of the source's code page.
    SetWindowTitle(kMainWindow, "Tintwell - ", FilePart(path));
    const std::uint32_t viewError = RefreshView();
    if (options.line) {
        const std::size_t lines = ViewLineCount(kViewControl);
        GoToViewLine(kViewControl,
                     static_cast<std::size_t>(std::min<std::uint64_t>(*options.line, lines) - 1));
    }
    NoteShownFile(path);
    ShowMessageBox(L(Text::InformationTitle),
                   viewError == 0 ? L(Text::FileLoaded) : L(Text::FileLoadedNotShown),
                   MessageIcon::None);
    return true;
}

bool ReloadSourceFile(const std::string& path, bool reportFailure, SourceReadError* error) {
    std::optional<SourceDocument> loaded = ReadSourceDocument(path, error);
    if (!loaded) {
        if (reportFailure) {
            ShowMessageBox(L(Text::ErrorTitle), L(Text::FileNotOpened), MessageIcon::Error);
        }
        return false;
    }
    DocumentState& state = Documents();
    const bool hadDocument = state.document != nullptr;
    // This and the view's place describe the old document, so both are taken before it is
    // replaced.
    const bool optionBefore = hadDocument && AsmOptionOf(*state.document);
    const ViewPlace place = ViewPlaceOf(kViewControl);
    state.document = std::make_shared<SourceDocument>(std::move(*loaded));
    ++state.loads;
    ResolveEncoding();
    SetStatusNote("");
    const bool option = AsmOptionOf(*state.document);
    // Compared with the file's previous option, not with the check mark, so a choice made in the
    // menu survives: while the option stays off in the file, a mark set by hand stays on.
    if (!hadDocument || option != optionBefore) SetMenuItemChecked(kAsmCommand, option);
    SetWindowTitle(kMainWindow, "Tintwell - ", FilePart(path));
    // The place is passed explicitly, because after the raised load count a plain RefreshView
    // would treat this as a new file and lose it.
    const std::uint32_t viewError = RefreshViewAt(place);
    // A reloaded file is only watched again and does not move among the recent files; a first
    // document is entered there as an opened one is.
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
    // currentFile changes before the load, so code that runs during it, message boxes included,
    // finds the new name; the old one is kept for a failure.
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
    // The menu has eight numbers for recent files however many the list holds, so index 5 with
    // three entries does nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return;
    // A copy, because the load and the removal below both work on the list that a reference would
    // point into.
    const std::string path = files[static_cast<std::size_t>(index)];
    if (!OpenAsCurrentFile(path)) RemoveRecentFile(path);
}

void ReloadCommand() {
    const std::string& currentFile = Documents().currentFile;
    if (currentFile.empty()) {
        ShowMessageBox(L(Text::InformationTitle), L(Text::NoFileOpen), MessageIcon::None);
        return;
    }
    ReloadSourceFile(currentFile, true);
}

void SourceFileChanged() {
    const std::string& currentFile = Documents().currentFile;
    if (currentFile.empty()) return;
    // Gone, or not readable for now: the last version stays in the view, and the note says so.
    if (!PathExists(currentFile)) {
        SetStatusNote(L(Text::FileGoneNote));
        return;
    }
    SourceReadError error = SourceReadError::None;
    // The reload itself clears a note left from when the file was gone or unreadable.
    if (ReloadSourceFile(currentFile, false, &error)) return;
    // A file changed while it was read is reported again once the change is done.
    if (error != SourceReadError::ChangedWhileReading) SetStatusNote(L(Text::FileUnreadableNote));
}

void ExportHtml(const std::string& path) {
    const DocumentState& state = Documents();
    // Without a document the page is written from an empty text.
    const SourceDocument& document = state.document ? *state.document : EmptyDocument();
    HtmlPageOptions options;
    const std::string title = PageTitleOf(state.currentFile);
    options.title = title;
    options.threads = ProcessorCount();  // the window waits for the page meanwhile
    options.encoding = state.encoding;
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

namespace {

// Whether there are pages to make: a document, and with selectionOnly a selection; else the user
// hears why there are none.
bool PagesToMake(bool selectionOnly) {
    if (!Documents().document) {
        ShowMessageBox(L(Text::InformationTitle), L(Text::NoFileOpen), MessageIcon::None);
        return false;
    }
    const ViewPlace place = ViewPlaceOf(kViewControl);
    // Equal ends mean an empty selection, wherever the caret stands.
    if (selectionOnly && place.anchor == place.caret) {
        ShowMessageBox(L(Text::InformationTitle), L(Text::NothingSelected), MessageIcon::None);
        return false;
    }
    return true;
}

PrintOptions PagesOptions(bool selectionOnly, Text title) {
    PrintOptions options;
    options.selectionOnly = selectionOnly;
    options.progressTitle = L(title);
    options.progressText = L(Text::PagesProgress);
    return options;
}

}  // namespace

void PrintCommand(bool selectionOnly) {
    if (!PagesToMake(selectionOnly)) return;
    const PrintResult result =
        PrintView(kViewControl, L(Text::PrintDialogTitle), FilePart(Documents().currentFile),
                  PagesOptions(selectionOnly, Text::PrintDialogTitle));
    if (result == PrintResult::Failed) {
        ShowMessageBox(L(Text::ErrorTitle), L(Text::PrintFailed), MessageIcon::Error);
    }
}

void ExportPdfCommand(bool selectionOnly) {
    if (!PagesToMake(selectionOnly)) return;
    const std::string& currentFile = Documents().currentFile;
    const std::string chosen =
        ChooseSaveFile(L(Text::ExportPdfDialogTitle), ProposeOutputName(currentFile, "pdf"),
                       L(Text::PdfFilesFilter) + "|*.pdf");
    if (chosen.empty()) return;
    // The pages go to a file beside the target that replaces it only once complete.
    AtomicFileWriter file;
    // Failed from the start, so that a target that cannot be opened reaches the error box below.
    PrintResult result = PrintResult::Failed;
    if (file.Open(chosen, Durability::LeaveToSystem)) {
        result = WriteViewPdf(
            kViewControl, FilePart(currentFile),
            [&file](std::string_view piece) { return file.Write(piece); },
            PagesOptions(selectionOnly, Text::ExportPdfDialogTitle));
        // Commit runs only for a complete set of pages, and its own failure turns the result into
        // Failed. After a cancel it is skipped, so the target is not replaced.
        if (result == PrintResult::Printed && !file.Commit()) result = PrintResult::Failed;
    }
    if (result == PrintResult::Printed) {
        ShowMessageBox(L(Text::InformationTitle), L(Text::PdfWritten), MessageIcon::None);
    } else if (result == PrintResult::Failed) {
        ShowMessageBox(L(Text::ErrorTitle), L(Text::PdfNotCreated), MessageIcon::Error);
    }
}

// True means that the number belongs to this menu, not that the command succeeded: a cancelled
// dialog gives true as well.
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
        case kPrintSelectionCommand:
            PrintCommand(number == kPrintSelectionCommand);
            return true;
        case kExportPdfCommand:
        case kExportSelectionPdfCommand:
            ExportPdfCommand(number == kExportSelectionPdfCommand);
            return true;
        default:
            break;
    }
    // The upper bound is excluded: numbers 40 to 47 match, 43 gives index 3, and 48, the
    // separator, falls through to false.
    if (number >= RecentFileCommandOf(0) && number < RecentFileCommandOf(kRecentFileCommands)) {
        OpenRecentFile(number - RecentFileCommandOf(0));
        return true;
    }
    return false;
}

}  // namespace tintwell
