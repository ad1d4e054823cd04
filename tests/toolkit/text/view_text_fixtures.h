// What the tests of the views' shared text code start from: a content of one format and metrics
// in which every byte is 10 wide.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"

namespace tintwell::testing {

inline ViewContent ContentOf(const std::string& text, bool utf8 = false) {
    ViewContent content;
    content.SetUtf8(utf8);
    content.Append(text, {RtfRun{0, text.size(), 0}}, {RtfCharFormat{}});
    return content;
}

// Every byte 10 wide, a character beyond ASCII in a UTF-8 text 20; a line 12 high, tab stops
// every 80.
inline ViewMetrics TenWide() {
    ViewMetrics metrics;
    metrics.advances.assign(1, {});
    metrics.advances[0].fill(10);
    metrics.lineHeight = 12;
    metrics.characters =
        std::make_shared<CharacterAdvances>([](std::uint8_t, char32_t) { return 20.0; });
    return metrics;
}

}  // namespace tintwell::testing
