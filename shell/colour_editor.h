// Window 2, the colour scheme editor: swatches, its controls and its nested event loop.
#pragma once

#include <cstdint>

namespace tintwell {

// Makes swatch image styleClass anew: 40 by 20, the colour inside a one-pixel black frame.
void DrawSwatch(int styleClass, std::uint32_t colour);

// Builds window 2 hidden, owned by the main window, with buttons 10 and 20 and, per class,
// colour button 100 + i, swatch label 200 + i and name label 300 + i. False when the window
// cannot be opened (then none of its controls exist).
bool BuildColourEditorWindow();

// The editor's part of applying a language: the texts of buttons 10 and 20 and the class names
// on labels 300 to 313, each followed by ":".
void ApplyColourEditorTexts();

// The editor's loop: takes control activations only (close requests are dropped) until OK, then
// enables the main window, hides window 2 and saves the settings.
void RunColourEditor();

}  // namespace tintwell
