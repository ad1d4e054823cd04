// Helpers shared by the document tests: building documents from bytes, reading the RTF text and
// the HTML page back into text, colours and weights, and reading and writing fixture files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/source_document.h"

namespace tintwell::testing {

// A document holding text (any bytes) and the given style bytes (missing ones are 0).
inline SourceDocument MakeDocument(std::string_view text,
                                   const std::vector<std::uint8_t>& styles = {}) {
    SourceDocument document = MakeSourceDocument(text);
    for (std::size_t i = 0; i < styles.size() && i < text.size(); ++i) {
        document.styleBytes[i] = styles[i];
    }
    return document;
}

inline std::string SourceText(const SourceDocument& document) {
    return std::string(document.sourceBytes.begin(), document.sourceBytes.end() - 1);
}

// One character as a reader of the output sees it.
struct ReadChar {
    char byte;
    int colour;  // RTF: the colour number; HTML: the 0x00BBGGRR value of the open font, -1 none
    bool bold;
};

// A plain reader of the RTF subset that the renderer writes: groups, control words with an
// optional number and one delimiting blank, "\\", "\{", "\}"; the font and colour tables are
// skipped; "\line" is LF. nullopt when the text is not well formed.
inline std::optional<std::vector<ReadChar>> ReadRtf(std::string_view rtf) {
    struct GroupState {
        int colour = 0;
        bool bold = false;
        bool skipped = false;
    };
    std::vector<GroupState> stack;
    std::vector<ReadChar> chars;
    std::size_t i = 0;
    bool closedOuter = false;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (closedOuter) return std::nullopt;  // nothing may follow the outermost group
        if (c == '{') {
            stack.push_back(stack.empty() ? GroupState{} : stack.back());
            ++i;
            continue;
        }
        if (stack.empty()) return std::nullopt;
        if (c == '}') {
            stack.pop_back();
            closedOuter = stack.empty();
            ++i;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= rtf.size()) return std::nullopt;
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                if (!stack.back().skipped)
                    chars.push_back({next, stack.back().colour, stack.back().bold});
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            while (j < rtf.size() && ((rtf[j] >= 'a' && rtf[j] <= 'z')))
                ++j;
            if (j == i + 1) return std::nullopt;
            const std::string word(rtf.substr(i + 1, j - i - 1));
            std::optional<long> number;
            std::size_t k = j;
            if (k < rtf.size() && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9'))) {
                ++k;
                while (k < rtf.size() && rtf[k] >= '0' && rtf[k] <= '9')
                    ++k;
                number = std::stol(std::string(rtf.substr(j, k - j)));
            }
            if (k < rtf.size() && rtf[k] == ' ') ++k;
            i = k;
            GroupState& state = stack.back();
            if (word == "fonttbl" || word == "colortbl") {
                state.skipped = true;
            } else if (word == "cf") {
                state.colour = static_cast<int>(number.value_or(0));
            } else if (word == "b") {
                state.bold = number.value_or(1) != 0;
            } else if (word == "line" && !state.skipped) {
                chars.push_back({'\n', state.colour, state.bold});
            }
            continue;
        }
        if (!stack.back().skipped) chars.push_back({c, stack.back().colour, stack.back().bold});
        ++i;
    }
    if (!closedOuter) return std::nullopt;
    return chars;
}

// Reads the body of the page: tags removed (quoted attribute values skipped), the entities
// &lt; &gt; &amp; &quot; decoded, each character with the colour of the last font tag and the
// bold state of the b tags. nullopt for an unknown entity or an unclosed tag.
inline std::optional<std::vector<ReadChar>> ReadHtmlBody(std::string_view html) {
    std::vector<ReadChar> chars;
    int colour = -1;
    bool bold = false;
    bool inPre = false;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            std::size_t j = i + 1;
            bool quoted = false;
            while (j < html.size() && (quoted || html[j] != '>')) {
                if (html[j] == '"') quoted = !quoted;
                ++j;
            }
            if (j >= html.size()) return std::nullopt;
            const std::string_view tag = html.substr(i + 1, j - i - 1);
            if (tag == "b") bold = true;
            if (tag == "/b") bold = false;
            if (tag == "pre") inPre = true;
            if (tag == "/pre") inPre = false;
            if (tag.substr(0, 11) == "font color=") {
                colour = static_cast<int>(std::stoul(std::string(tag.substr(11)), nullptr, 16));
                // The text is RRGGBB; turn it into 0x00BBGGRR.
                colour = ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16);
            }
            i = j + 1;
            continue;
        }
        char decoded = c;
        std::size_t advance = 1;
        if (c == '&') {
            const std::size_t end = html.find(';', i);
            if (end == std::string_view::npos) return std::nullopt;
            const std::string_view entity = html.substr(i, end - i + 1);
            if (entity == "&lt;")
                decoded = '<';
            else if (entity == "&gt;")
                decoded = '>';
            else if (entity == "&amp;")
                decoded = '&';
            else if (entity == "&quot;")
                decoded = '"';
            else
                return std::nullopt;
            advance = entity.size();
        }
        if (inPre) chars.push_back({decoded, colour, bold});
        i += advance;
    }
    return chars;
}

inline std::string TextOf(const std::vector<ReadChar>& chars) {
    std::string text;
    for (const ReadChar& c : chars)
        text += c.byte;
    return text;
}

// The source as the view shows it: CR and zero bytes dropped.
inline std::string WithoutCrAndZero(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r' && c != '\0') out += c;
    }
    return out;
}

inline std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

// A sparse file of about 16 TiB at path, which no machine can hold in memory; empty when one can
// be made and an allocation of its size fails cleanly here, else why the test cannot run.
inline std::string MakeFileTooLargeToHold(const std::filesystem::path& path) {
#if defined(__SANITIZE_ADDRESS__)
    return "the address sanitizer aborts on oversized allocations";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "the address sanitizer aborts on oversized allocations";
#endif
#endif
    // With unconditional overcommit the allocation might succeed and then exhaust memory.
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    if (overcommit >> mode && mode == 1) return "memory overcommit is unconditional";
    std::ofstream{path, std::ios::binary};
    std::error_code error;
    std::filesystem::resize_file(path, (std::uintmax_t{1} << 44) - (std::uintmax_t{1} << 20),
                                 error);
    if (error) return "cannot make a sparse file here: " + error.message();
    return {};
}

}  // namespace tintwell::testing
