// Saving the current document as an HTML page: the Save-as-HTML command.
#pragma once

#include <string>

namespace tintwell {

// Writes the current document and scheme to path and reports the outcome in a message box.
void ExportHtml(const std::string& path);

// Menu item 2: nothing while currentFile is empty; else the save dialog, then ExportHtml.
void SaveHtmlCommand();

}  // namespace tintwell
