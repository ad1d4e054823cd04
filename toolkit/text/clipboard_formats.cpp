// The clipboard's plain text and "HTML Format" with its header of offsets.
#include "toolkit/text/clipboard_formats.h"

#include "toolkit/text/utf8_text.h"

namespace tintwell {
namespace {

// Ten digits, as the header's place holders have them.
std::string Offset(std::size_t value) {
    // The size is compared before subtracting because the difference is unsigned and would wrap
    // for a longer number; 105 becomes 0000000105, and a number of ten or more digits stays as it
    // is.
    const std::string digits = std::to_string(value);
    return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

}  // namespace

std::u16string ClipboardPlainText(std::string_view bytes, bool utf8) {
    const std::u16string shown = ShownText(bytes, utf8);
    std::u16string text;
    // Leaves room for one line end in every 32 characters; a text with more of them just makes the
    // string grow.
    text.reserve(shown.size() + shown.size() / 32);
    for (const char16_t c : shown) {
        if (c == u'\n') text.push_back(u'\r');
        text.push_back(c);
    }
    return text;
}

std::u16string ClipboardUtf8Text(const std::string& utf8) {
    std::u16string text;
    // Well-formed UTF-8 never has fewer bytes than UTF-16 has units, so only the added carriage
    // returns can exceed this.
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const TextCharacter character = Utf8CharacterAt(utf8.data(), utf8.size(), i);
        if (character.codePoint == '\n') text.push_back(u'\r');
        AppendUtf16(character.wellFormed ? character.codePoint : U'\uFFFD', text);
        i += character.length;
    }
    return text;
}

std::string ClipboardHtmlFormat(const std::string& html, bool utf8) {
    // The page's own body tag keeps the background; the fragment is what stands inside it.
    std::string bodyTag = "<body>";
    std::size_t fragmentFrom = 0;
    // Without a closing bracket the plain body tag stays and all of html becomes the fragment.
    if (html.compare(0, 5, "<body") == 0) {
        const std::size_t close = html.find('>');
        if (close != std::string::npos) {
            bodyTag = html.substr(0, close + 1);
            fragmentFrom = close + 1;
            while (fragmentFrom < html.size() &&
                   (html[fragmentFrom] == '\r' || html[fragmentFrom] == '\n')) {
                ++fragmentFrom;
            }
        }
    }
    const std::string head =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "</head>" +
        ShownUtf8(bodyTag, utf8) + "<!--StartFragment-->";
    const std::string fragment = ShownUtf8(std::string_view(html).substr(fragmentFrom), utf8);
    const std::string tail = "<!--EndFragment--></body></html>";
    // Written only to be measured: its 105 bytes equal those of the header returned below, because
    // Offset pads each number to the ten digits of its place holder. A change to one text needs
    // the same change in the other. The offsets count bytes, so head and fragment are converted to
    // UTF-8 before their sizes are added up.
    const std::string header =
        "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n"
        "StartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    const std::size_t startHtml = header.size();
    const std::size_t startFragment = startHtml + head.size();
    const std::size_t endFragment = startFragment + fragment.size();
    const std::size_t endHtml = endFragment + tail.size();
    return "Version:0.9\r\nStartHTML:" + Offset(startHtml) + "\r\nEndHTML:" + Offset(endHtml) +
           "\r\nStartFragment:" + Offset(startFragment) + "\r\nEndFragment:" + Offset(endFragment) +
           "\r\n" + head + fragment + tail;
}

}  // namespace tintwell
