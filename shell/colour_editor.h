// The colour scheme editor (kEditorWindow): swatches, its controls and its nested event loop.
#pragma once

#include <cstdint>

namespace tintwell {

// Makes swatch image styleClass anew: 40 by 20, the colour inside a one-pixel black frame.
void DrawSwatch(int styleClass, std::uint32_t colour);

// Builds kEditorWindow hidden, owned by the main window, with kEditorOkButton,
// kEditorFontButton, kEditorLoadButton and kEditorSaveButton (a scheme file loaded or saved
// through the file dialogs) and, per class i, ColourButtonOf(i), SwatchLabelOf(i) and
// ClassNameLabelOf(i). False when the window cannot be opened (then none of its controls exist).
bool BuildColourEditorWindow();

// The editor's part of applying a language: the texts of its OK and font buttons and the class
// names on the ClassNameLabelOf labels, each followed by ":".
void ApplyColourEditorTexts();

// The editor's loop: takes control activations only (close requests are dropped) until OK, then
// enables the main window, hides kEditorWindow and saves the settings.
void RunColourEditor();

}  // namespace tintwell
