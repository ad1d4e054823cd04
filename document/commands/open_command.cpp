// Loading a source file into the view, and the Open command.
#include "document/commands/open_command.h"

#include <optional>
#include <utility>

#include "document/commands/program_numbers.h"
#include "document/commands/render_view.h"
#include "document/source_document.h"
#include "platform/files.h"
#include "settings/language.h"
#include "toolkit/toolkit.h"

namespace tintwell {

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
    const SourceDocument& document = *state.document;
    SetMenuItemChecked(kAsmCommand, ScanTrailingOptions(document.sourceBytes.data(),
                                                        document.sourceBytes.size() - 1));
    SetWindowTitle(kMainWindow, "Tintwell - " + FilePart(path));
    const std::uint32_t viewError = RefreshView();
    ShowMessageBox(L(Text::InformationTitle),
                   viewError == 0 ? L(Text::FileLoaded) : L(Text::FileLoadedNotShown),
                   MessageIcon::None);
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
