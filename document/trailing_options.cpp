// The scan of a text's trailing comment lines for the assembler option.
#include "document/trailing_options.h"

#include "core/keyword_tables.h"

namespace tintwell {
namespace {

constexpr bool IsCrOrLf(std::uint8_t byte) {
    return byte == '\r' || byte == '\n';
}

// Whether the line starting at position start (bytes up to length; beyond it counts as the
// terminating zero) begins with the option, compared without regard to the case of A to Z.
bool LineHoldsOption(const std::uint8_t* bytes, std::size_t length, std::size_t start) {
    static constexpr char kOption[] = "; enableasm";
    for (std::size_t k = 0; k + 1 < sizeof kOption; ++k) {
        const std::size_t at = start + k;
        const std::uint8_t byte = at < length ? bytes[at] : 0;
        if (byte == 0) return false;  // a zero byte ends the 11 bytes early
        if (LowerAscii(byte) != static_cast<std::uint8_t>(kOption[k])) return false;
    }
    return true;
}

}  // namespace

bool ScanTrailingOptions(const std::uint8_t* sourceBytes, std::size_t length) {
    bool enabled = false;
    // First byte after the current position that is neither CR nor LF; walking backwards keeps it
    // up to date, so a long run of line ends costs no rescan.
    std::size_t lineStart = length;
    for (std::size_t i = length; i-- > 0;) {
        const std::uint8_t byte = sourceBytes[i];
        if (!IsCrOrLf(byte)) {
            lineStart = i;
            continue;
        }
        const std::uint8_t first = lineStart < length ? sourceBytes[lineStart] : 0;
        if (first == ';') {
            if (LineHoldsOption(sourceBytes, length, lineStart)) enabled = true;
        } else if (first != 0) {
            break;
        }
    }
    return enabled;
}

}  // namespace tintwell
