// The File menu's commands: Open, Reload, the recent files, Save as HTML, Print and Export as
// PDF, and loading a source file into the view, which Open, the recent files, a dropped file and
// the file's changes on disk share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/read_source.h"
#include "document/text_encoding.h"

namespace tintwell {

// How a file is opened: by default as its own options say, from its first line.
struct OpenOptions {
    std::optional<bool> asmEnabled;  // instead of the file's "; enableasm"
    EncodingChoice encoding = EncodingChoice::Automatic;
    std::optional<std::uint64_t> line;  // from 1: the caret there (the last line for one beyond)
};

// Loads path into the document (replacing it only on success), sets the assembler check mark,
// the encoding and the title, refreshes the view and reports the outcome in a message box. A file
// loaded becomes the newest recent file and is watched for changes on disk, and the status bar's
// note goes. Does not touch currentFile.
bool LoadSourceFile(const std::string& path, const OpenOptions& options = {});

// Reads path again into the document and shows it where the view stood, without a message about
// it, in the encoding chosen for the file. The assembler check mark follows the file's own option
// only when the option changed in the file. When the file cannot be read the document stays, and
// the error box is shown only when reportFailure is set; error, when given, says why.
bool ReloadSourceFile(const std::string& path, bool reportFailure,
                      SourceReadError* error = nullptr);

// Loads path as the current file: currentFile becomes path, and comes back when the file cannot
// be loaded. True when it was loaded.
bool OpenAsCurrentFile(const std::string& path);

// kOpenCommand: the open-file dialog, then OpenAsCurrentFile.
void OpenSourceCommand();

// Recent file index (0 the newest): opened as the current file; one that cannot be opened gives
// the error box and leaves the list.
void OpenRecentFile(int index);

// kReloadCommand (F5): the current file read again, where the view stood; the error box when it
// cannot be read, an information box when no file is open.
void ReloadCommand();

// The current file changed on disk: shown again where the view stood, without a message; a file
// that is gone, or cannot be read, stays shown with a note in the status bar.
void SourceFileChanged();

// Writes the current document and scheme to path, titled with the current file's name, and
// reports the outcome in a message box.
void ExportHtml(const std::string& path);

// kSaveHtmlCommand: nothing while currentFile is empty; else the save dialog, then ExportHtml.
void SaveHtmlCommand();

// kPrintCommand: the print dialog, then the pages (with their line numbers while the view shows
// them); an error box when printing failed. With selectionOnly (kPrintSelectionCommand) the
// selected text alone. An information box without a document, or without a selection to print.
void PrintCommand(bool selectionOnly = false);

// kExportPdfCommand: the save dialog (proposing the source's name with ".pdf"), then the PDF
// file, written whole or not at all, and the outcome in a message box (none when the user
// cancelled it). With selectionOnly (kExportSelectionPdfCommand) the selected text alone. An
// information box without a document, or without a selection to write.
void ExportPdfCommand(bool selectionOnly = false);

// Runs the File menu's command of that number (Open, Reload, a recent file, Save as HTML, Print,
// Export as PDF, with the selection or all of it; Quit is the command loop's); false for a number
// that is none of them.
bool RunFileCommand(int number);

}  // namespace tintwell
