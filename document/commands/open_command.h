// Loading a source file into the view, and the Open command.
#pragma once

#include <string>

namespace tintwell {

// Loads path into the document (replacing it only on success), sets the assembler check mark
// and the title, refreshes the view and reports the outcome in a message box. Does not touch
// currentFile.
bool LoadSourceFile(const std::string& path);

// Menu item 1: the open-file dialog, then LoadSourceFile; currentFile is restored on failure.
void OpenSourceCommand();

}  // namespace tintwell
