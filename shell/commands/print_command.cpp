// The Print and Export-as-PDF commands.
#include "shell/commands/print_command.h"

#include <string>

#include "document/output_names.h"
#include "platform/files.h"
#include "settings/language.h"
#include "shell/commands/current_document.h"
#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell {

// Prints the pages of the main view, or writes them to a PDF file the user chooses. Both commands
// take the document and its file name from Documents() and end silently when no document is
// loaded; the pages themselves come from the view control.
void PrintCommand() {
    const DocumentState& state = Documents();
    if (!state.document) return;
    const PrintResult result =
        PrintView(kViewControl, L(Text::PrintDialogTitle), FilePart(state.currentFile));
    // Only a failure is reported; any other result ends without a box.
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
    // The steps stop at the first that fails, so Commit is reached only after the pages were
    // written, and a failure in any of the three gives the same error box.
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

}  // namespace tintwell
