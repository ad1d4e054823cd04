// Loading a source file into the view, reloading it, and the Open command.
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

// Menu item 1: the open-file dialog, then LoadSourceFile; currentFile is restored on failure.
void OpenSourceCommand();

}  // namespace tintwell
