// The viewer's commands beyond those of the document: opening a file as the current one (a
// dropped or a recent file), reloading, following the file on disk, going to a line.
#pragma once

#include <string>

namespace tintwell {

// Opens path as the Open command does after its dialog: currentFile becomes path, and comes back
// when the file cannot be loaded. True when it was loaded.
bool OpenAsCurrentFile(const std::string& path);

// Recent file index (0 the newest): opened as the current file; one that cannot be opened gives
// the error box and leaves the list.
void OpenRecentFile(int index);

// F5: the current file read again, where the view stood; the error box when it cannot be read.
void ReloadCommand();

// The current file changed on disk: shown again where the view stood, without a message; a file
// that is gone stays shown.
void SourceFileChanged();

// The line number dialog, then the caret to that line.
void GoToLineCommand();

}  // namespace tintwell
