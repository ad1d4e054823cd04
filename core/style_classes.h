// The fourteen style classes, the style byte that records class and bold flag, colour values
// (0x00BBGGRR) and the colour scheme record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace tintwell {

enum class StyleClass : std::uint8_t {
    Background = 0,
    NormalText = 1,
    ASMKeyword = 2,
    BasicKeyword = 3,
    Comment = 4,
    Constant = 5,
    Label = 6,
    Number = 7,
    Operator = 8,
    Pointer = 9,
    ZanthicKeyword = 10,
    Separator = 11,
    String = 12,
    Structure = 13,
};

inline constexpr int kStyleClassCount = 14;

// One row per class, in class order. Settings, editor and renderers walk this table.
struct StyleClassInfo {
    StyleClass styleClass;
    std::string_view name;         // the enumerator's name
    std::string_view settingsKey;  // key in the group "Editor" of a settings file
    std::uint32_t defaultColour;   // 0x00BBGGRR
    int labelKey;                  // language string L(labelKey) names the class in the editor
    // The class of its text in the outputs that use classes (the page with classes, its style
    // sheet, the picture). Background and NormalText are the block's own: its background and
    // text colour.
    std::string_view cssClass;
};

inline constexpr std::array<StyleClassInfo, kStyleClassCount> kStyleClasses{{
    {StyleClass::Background, "Background", "BackgroundColor", 0xDFFFFF, 19, "tw"},
    {StyleClass::NormalText, "NormalText", "NormalTextColor", 0x000000, 20, "tw"},
    {StyleClass::ASMKeyword, "ASMKeyword", "ASMKeywordColor", 0x724B92, 21, "tw-as"},
    {StyleClass::BasicKeyword, "BasicKeyword", "BasicKeywordColor", 0x666600, 22, "tw-kw"},
    {StyleClass::Comment, "Comment", "CommentColor", 0xAAAA00, 23, "tw-cm"},
    {StyleClass::Constant, "Constant", "ConstantColor", 0x724B92, 24, "tw-ct"},
    {StyleClass::Label, "Label", "LabelColor", 0x000000, 25, "tw-lb"},
    {StyleClass::Number, "Number", "NumberColor", 0x000000, 26, "tw-nu"},
    {StyleClass::Operator, "Operator", "OperatorColor", 0x000000, 27, "tw-op"},
    {StyleClass::Pointer, "Pointer", "PointerColor", 0x000000, 28, "tw-pt"},
    {StyleClass::ZanthicKeyword, "ZanthicKeyword", "ZanthicKeywordColor", 0x666600, 29, "tw-zk"},
    {StyleClass::Separator, "Separator", "SeparatorColor", 0x000000, 30, "tw-sp"},
    {StyleClass::String, "String", "StringColor", 0x000000, 31, "tw-st"},
    {StyleClass::Structure, "Structure", "StructureColor", 0x000000, 32, "tw-su"},
}};

inline constexpr std::string_view kDefaultFontName = "Courier";
inline constexpr int kDefaultFontSize = 10;

struct ColourScheme {
    std::array<std::uint32_t, 14> colours;  // indexed by StyleClass; 0 is the background
    std::string fontName;
    int fontSize;  // points
};

ColourScheme DefaultColourScheme();

// Style byte: class in the low six bits, 64 for bold, top bit always 0.
inline constexpr std::uint8_t kBoldFlag = 64;

constexpr std::uint8_t MakeStyleByte(StyleClass styleClass, bool bold) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(styleClass) +
                                     (bold ? kBoldFlag : 0));
}
constexpr bool IsBoldStyle(std::uint8_t styleByte) {
    return (styleByte & kBoldFlag) != 0;
}
constexpr int StyleClassOf(std::uint8_t styleByte) {
    return styleByte & ~kBoldFlag;
}
// The class whose colour draws the byte: unassigned bytes (class 0) use NormalText.
constexpr int DrawnClassOf(std::uint8_t styleByte) {
    const int styleClass = StyleClassOf(styleByte);
    return styleClass == 0 ? 1 : styleClass;
}

constexpr int RedOf(std::uint32_t colour) {
    return static_cast<int>(colour & 0xFF);
}
constexpr int GreenOf(std::uint32_t colour) {
    return static_cast<int>((colour >> 8) & 0xFF);
}
constexpr int BlueOf(std::uint32_t colour) {
    return static_cast<int>((colour >> 16) & 0xFF);
}
constexpr std::uint32_t MakeColour(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
           static_cast<std::uint32_t>(blue & 0xFF) << 16;
}

// Sets styleBytes[start, end) to the style byte of (styleClass, bold); nothing when end <= start.
// Callers pass positions inside the array.
inline void PaintRange(std::span<std::uint8_t> styleBytes, std::ptrdiff_t start, std::ptrdiff_t end,
                       StyleClass styleClass, bool bold) {
    if (end <= start) return;
    const std::uint8_t value = MakeStyleByte(styleClass, bold);
    std::uint8_t* const at = styleBytes.data() + start;
    const auto length = static_cast<std::size_t>(end - start);
    if (length == 1) {
        *at = value;
        return;
    }
    if (length > 16 || static_cast<std::size_t>(start) + 16 > styleBytes.size()) {
        std::memset(at, value, length);
        return;
    }
    // Most ranges are short: two eight-byte read-modify-writes that keep every byte past the
    // range as it was, without a call or a branch on the length.
    static constexpr std::uint8_t kPrefixMasks[16] = {0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF};
    const std::size_t inFirst = length < 8 ? length : 8;
    const std::size_t inSecond = length - inFirst;
    const std::uint64_t fill = 0x0101010101010101ull * value;
    std::uint64_t mask[2];
    std::uint64_t bytes[2];
    std::memcpy(&mask[0], kPrefixMasks + 8 - inFirst, 8);
    std::memcpy(&mask[1], kPrefixMasks + 8 - inSecond, 8);
    std::memcpy(bytes, at, 16);
    bytes[0] = (bytes[0] & ~mask[0]) | (fill & mask[0]);
    bytes[1] = (bytes[1] & ~mask[1]) | (fill & mask[1]);
    std::memcpy(at, bytes, 16);
}

}  // namespace tintwell
