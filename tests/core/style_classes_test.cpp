// Style bytes, colour values, PaintRange and the default scheme.
#include <gtest/gtest.h>

#include <vector>

#include "core/style_classes.h"

namespace tintwell {
namespace {

TEST(StyleBytes, BoldKeywordByteDecodes) {
    EXPECT_EQ(MakeStyleByte(StyleClass::BasicKeyword, true), 67);
    EXPECT_TRUE(IsBoldStyle(67));
    EXPECT_EQ(StyleClassOf(67), 3);
    EXPECT_FALSE(IsBoldStyle(13));
    EXPECT_EQ(StyleClassOf(13), 13);
    // Unassigned bytes draw in the normal text colour, never the background's.
    EXPECT_EQ(DrawnClassOf(0), 1);
    EXPECT_EQ(DrawnClassOf(67), 3);
}

TEST(StyleBytes, PaintRangeOverwritesWholeBytesAndIgnoresEmptyRanges) {
    std::vector<std::uint8_t> styles(8, 67);
    PaintRange(styles, 2, 4, StyleClass::ASMKeyword, false);
    PaintRange(styles, 5, 5, StyleClass::Comment, false);
    PaintRange(styles, 5, 4, StyleClass::Comment, false);
    PaintRange(styles, 6, 8, StyleClass::Background, false);
    EXPECT_EQ(styles, (std::vector<std::uint8_t>{67, 67, 2, 2, 67, 67, 0, 0}));
}

TEST(Colours, ComponentsAreRedInTheLowByte) {
    EXPECT_EQ(RedOf(0x724B92), 146);
    EXPECT_EQ(GreenOf(0x724B92), 75);
    EXPECT_EQ(BlueOf(0x724B92), 114);
    EXPECT_EQ(MakeColour(255, 255, 223), 0xDFFFFFu);
}

// The scheme is the class table's walk; the default values themselves show in the golden pages.
TEST(Colours, DefaultSchemeFollowsTheClassTable) {
    const ColourScheme scheme = DefaultColourScheme();
    for (int i = 0; i < kStyleClassCount; ++i) {
        EXPECT_EQ(static_cast<int>(kStyleClasses[i].styleClass), i) << "rows in class order";
        EXPECT_EQ(scheme.colours[i], kStyleClasses[i].defaultColour) << kStyleClasses[i].name;
    }
    EXPECT_EQ(scheme.fontName, kDefaultFontName);
    EXPECT_EQ(scheme.fontSize, kDefaultFontSize);
}

}  // namespace
}  // namespace tintwell
