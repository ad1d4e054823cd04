// Saving the current document as an HTML page: the Save-as-HTML command.
#include "shell/commands/save_html_command.h"

#include "core/source_document.h"
#include "document/html_export.h"
#include "document/output_names.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "toolkit/toolkit.h"

namespace tintwell {
namespace {

// Writes the current document as an HTML page in the current colour scheme. SaveHtmlCommand asks
// for the target and hands it to ExportHtml, which can also be called directly with a path and
// reports the outcome itself. The document, its file name and the scheme are read from shared
// state at the time of the call.
const SourceDocument& EmptyDocument() {
    static const SourceDocument empty{{0}, {0}};
    return empty;
}

}  // namespace

void ExportHtml(const std::string& path) {
    const DocumentState& state = Documents();
    // With no document loaded the reference goes to the static empty one, so the null pointer is
    // never followed.
    const SourceDocument& document = state.document ? *state.document : EmptyDocument();
    HtmlPageOptions options;
    const std::string title = FilePart(state.currentFile);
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
    // An empty path means that nothing was chosen, and nothing is written.
    if (chosen.empty()) return;
    ExportHtml(chosen);
}

}  // namespace tintwell
