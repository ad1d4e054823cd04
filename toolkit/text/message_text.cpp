// The bound on the text of message boxes, and file names in menus.
#include "toolkit/text/message_text.h"

namespace tintwell {

std::string BoundedMessageText(std::string_view text) {
    constexpr std::size_t kMaxBytes = 4096;
    constexpr int kMaxLines = 40;
    const std::string_view head = text.substr(0, kMaxBytes);
    std::size_t next = 0;  // where the line after the last one counted starts
    for (int line = 0; line < kMaxLines && next != std::string_view::npos; ++line) {
        const std::size_t end = head.find('\n', next);
        next = end == std::string_view::npos ? end : end + 1;
    }
    if (next != std::string_view::npos && next < text.size()) {
        std::string_view shown = text.substr(0, next - 1);
        if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
        return std::string(shown) + "\n\x85";
    }
    if (text.size() <= kMaxBytes) return std::string(text);
    return std::string(head) + "\x85";
}

std::u16string MenuFileName(std::u16string name) {
    for (char16_t& c : name) {
        if (c == u'\t') {
            c = u'\u2192';
        } else if (c < 0x20 || c == 0x7F) {
            c = u' ';
        }
    }
    return name;
}

}  // namespace tintwell
