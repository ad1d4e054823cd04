// Detecting a text's encoding, and the well-formed UTF-8 sequences that decide it.
#include "document/text_encoding.h"

#include <cstring>

namespace tintwell {

// Picks length and payload bits from the lead byte, then folds in six bits per following byte. A
// return of 0 may leave codePoint untouched or half built, so callers must check the length first.
std::size_t Utf8SequenceAt(const std::uint8_t* bytes, std::size_t size, std::uint32_t& codePoint) {
    if (size == 0) return 0;
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the byte after the lead
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only spell code points below
    // 0x80 in two bytes, so these leads fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        // A second byte below 0x90 would give a code point under 0x10000, which fits in three
        // bytes.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // The size test must come first, since it keeps bytes[1] and the loop below within the input.
    if (size < length || bytes[1] < low || bytes[1] > high) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80) return 0;
        // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (bytes[k] & 0x3Fu);
    }
    return length;
}

TextEncoding DetectEncoding(const std::uint8_t* bytes, std::size_t size) {
    // The mark settles the answer alone, even if malformed bytes follow it.
    if (size >= kUtf8ByteOrderMark.size() &&
        std::memcmp(bytes, kUtf8ByteOrderMark.data(), kUtf8ByteOrderMark.size()) == 0) {
        return TextEncoding::Utf8;
    }
    bool multiByte = false;
    std::size_t i = 0;
    while (i < size) {
        // Runs of ASCII, the most of any source, eight bytes at a time.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            // Tests the top bit of all eight bytes at once, so the machine's byte order does not
            // matter. The skip cannot land inside a sequence, because i always stands at the start
            // of one.
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = Utf8SequenceAt(bytes + i, size - i, codePoint);
        // One malformed or cut-off sequence decides for the whole text, however much valid UTF-8
        // came before.
        if (length == 0) return TextEncoding::Windows1252;
        multiByte = true;
        i += length;
    }
    return multiByte ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

TextEncoding EncodingOf(const SourceDocument& document, EncodingChoice choice) {
    switch (choice) {
        case EncodingChoice::Utf8:
            return TextEncoding::Utf8;
        case EncodingChoice::Windows1252:
            return TextEncoding::Windows1252;
        case EncodingChoice::Automatic:
            break;
    }
    const std::vector<std::uint8_t>& bytes = document.sourceBytes;
    // Drops at most one final zero; the empty test must precede back().
    const std::size_t size = bytes.empty() || bytes.back() != 0 ? bytes.size() : bytes.size() - 1;
    return DetectEncoding(bytes.data(), size);
}

std::size_t HiddenPrefixLength(const std::uint8_t* bytes, std::size_t size, TextEncoding encoding) {
    const std::size_t mark = kUtf8ByteOrderMark.size();
    // Under Windows-1252 the same three bytes are visible characters, so nothing is hidden.
    const bool marked = encoding == TextEncoding::Utf8 && size >= mark &&
                        std::memcmp(bytes, kUtf8ByteOrderMark.data(), mark) == 0;
    return marked ? mark : 0;
}

std::string_view EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}

std::optional<EncodingChoice> EncodingChoiceNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        EncodingChoice choice;
    };
    static constexpr Named kNames[] = {{"auto", EncodingChoice::Automatic},
                                       {"utf-8", EncodingChoice::Utf8},
                                       {"windows-1252", EncodingChoice::Windows1252}};
    for (const Named& named : kNames) {
        // Equal lengths keep named.name[k] in range and rule out prefix matches.
        if (name.size() != named.name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) {
            // Only the caller's name is lowered ('U', 85, becomes 'u', 117), so entries in kNames
            // must be lower case to match.
            const char c =
                name[k] >= 'A' && name[k] <= 'Z' ? static_cast<char>(name[k] + 32) : name[k];
            same = c == named.name[k];
        }
        if (same) return named.choice;
    }
    return std::nullopt;
}

}  // namespace tintwell
