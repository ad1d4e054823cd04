// The default colour scheme, taken from the style class table.
#include "core/style_classes.h"

namespace tintwell {

ColourScheme DefaultColourScheme() {
    ColourScheme scheme{};
    for (const StyleClassInfo& info : kStyleClasses) {
        scheme.colours[static_cast<std::size_t>(info.styleClass)] = info.defaultColour;
    }
    scheme.fontName = std::string(kDefaultFontName);
    scheme.fontSize = kDefaultFontSize;
    return scheme;
}

}  // namespace tintwell
