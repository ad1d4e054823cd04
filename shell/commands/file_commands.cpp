// Loading a source file into the view, reloading it, and the Open command.
#include "shell/commands/file_commands.h"

#include <optional>
#include <utility>

#include "document/read_source.h"
#include "document/trailing_options.h"
#include "platform/files.h"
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

void OpenSourceCommand() {
    DocumentState& state = Documents();
    const std::string filter =
        L(Text::SourceFilesFilter) + "|*.zt;*.zti|" + L(Text::AllFilesFilter) + "|*.*";
    const std::string chosen = ChooseOpenFile(L(Text::OpenDialogTitle), filter, state.currentFile);
    if (chosen.empty()) return;
    std::string previous = std::exchange(state.currentFile, chosen);
    if (!LoadSourceFile(chosen)) state.currentFile = std::move(previous);
}

}  // namespace tintwell
