// Printing the document as the view shows it, and exporting the same pages as PDF.
#pragma once

namespace tintwell {

// The print dialog, then the pages; an error box when printing failed. Nothing without a
// document.
void PrintCommand();

// The save dialog (proposing the source's name with ".pdf"), then the PDF file, written whole or
// not at all, and the outcome in a message box. Nothing without a document.
void ExportPdfCommand();

}  // namespace tintwell
