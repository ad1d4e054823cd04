// The File menu's commands: Open, Reload, the recent files, Save as HTML, Print and Export as
// PDF, and loading a source file into the view, which Open, the recent files, a dropped file and
// the file's changes on disk share.
#pragma once

#include <string>

namespace tintwell {

// Loads path into the document (replacing it only on success), sets the assembler check mark
// and the title, refreshes the view and reports the outcome in a message box. A file loaded
// becomes the newest recent file and is watched for changes on disk. Does not touch currentFile.
bool LoadSourceFile(const std::string& path);

// Reads path again into the document and shows it where the view stood, without a message about
// it. The assembler check mark follows the file's own option only when the option changed in the
// file. When the file cannot be read the document stays, and the error box is shown only when
// reportFailure is set.
bool ReloadSourceFile(const std::string& path, bool reportFailure);

// Loads path as the current file: currentFile becomes path, and comes back when the file cannot
// be loaded. True when it was loaded.
bool OpenAsCurrentFile(const std::string& path);

// kOpenCommand: the open-file dialog, then OpenAsCurrentFile.
void OpenSourceCommand();

// Recent file index (0 the newest): opened as the current file; one that cannot be opened gives
// the error box and leaves the list.
void OpenRecentFile(int index);

// kReloadCommand (F5): the current file read again, where the view stood; the error box when it
// cannot be read.
void ReloadCommand();

// The current file changed on disk: shown again where the view stood, without a message; a file
// that is gone stays shown.
void SourceFileChanged();

// Writes the current document and scheme to path, titled with the current file's name, and
// reports the outcome in a message box.
void ExportHtml(const std::string& path);

// kSaveHtmlCommand: nothing while currentFile is empty; else the save dialog, then ExportHtml.
void SaveHtmlCommand();

// kPrintCommand: the print dialog, then the pages; an error box when printing failed. Nothing
// without a document.
void PrintCommand();

// kExportPdfCommand: the save dialog (proposing the source's name with ".pdf"), then the PDF
// file, written whole or not at all, and the outcome in a message box. Nothing without a
// document.
void ExportPdfCommand();

// Runs the File menu's command of that number (Open, Reload, a recent file, Save as HTML, Print,
// Export as PDF; Quit is the command loop's); false for a number that is none of them.
bool RunFileCommand(int number);

}  // namespace tintwell
