// The clipboard's plain text and "HTML Format" with its header of offsets.
#include "toolkit/text/clipboard_formats.h"

#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

void AppendUtf8(char16_t unit, std::string& out) {
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

std::string Utf8Of(const std::string& bytes, std::size_t from, std::size_t to) {
    std::string out;
    out.reserve(to - from);
    for (std::size_t i = from; i < to; ++i)
        AppendUtf8(Windows1252Unit(static_cast<unsigned char>(bytes[i])), out);
    return out;
}

// Ten digits, as the header's place holders have them.
std::string Offset(std::size_t value) {
    const std::string digits = std::to_string(value);
    return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

}  // namespace

std::u16string ClipboardPlainText(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size() + bytes.size() / 32);
    for (const char c : bytes) {
        if (c == '\n') text.push_back(u'\r');
        text.push_back(Windows1252Unit(static_cast<unsigned char>(c)));
    }
    return text;
}

std::u16string ClipboardUtf8Text(const std::string& utf8) {
    std::u16string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 0;
        char32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
            if ((next & 0xC0) != 0x80) length = 0;
            point = point << 6 | (next & 0x3F);
        }
        if (length == 0 || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            text.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (point == '\n') text.push_back(u'\r');
        if (point >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(point));
        }
        i += length;
    }
    return text;
}

std::string ClipboardHtmlFormat(const std::string& html) {
    // The page's own body tag keeps the background; the fragment is what stands inside it.
    std::string bodyTag = "<body>";
    std::size_t fragmentFrom = 0;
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
        Utf8Of(bodyTag, 0, bodyTag.size()) + "<!--StartFragment-->";
    const std::string fragment = Utf8Of(html, fragmentFrom, html.size());
    const std::string tail = "<!--EndFragment--></body></html>";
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
