// Tests of the text view as a user meets it, on either toolkit (Qt's offscreen platform, or Win32
// under Wine): keys and mouse move the caret and select, copy and the context menu, the scroll
// bars count lines, and the painted page shows the run colours; the find bar, zoom, places,
// printed pages and the PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/event_wait.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/text/view_content.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using test::ChunkSource;

// An RTF text with one line per entry, every line in colour 1 (red) and bold where asked.
std::string LinesRtf(const std::vector<std::string>& lines) {
    std::string rtf =
        "{\\rtf1{\\fonttbl{\\f0\\fmodern DejaVu Sans Mono;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\f0\\fs20\\cf1 ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) rtf += "\\line ";
        rtf += lines[i];
    }
    return rtf + "}";
}

std::vector<std::string> NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// Whether a box of the picture holds a pixel near colour (0x00BBGGRR).
bool BoxHolds(const ViewPicture& picture, const ViewBox& box, std::uint32_t colour) {
    auto near = [](std::uint32_t a, std::uint32_t b, int shift) {
        return std::abs(static_cast<int>((a >> shift) & 0xFF) -
                        static_cast<int>((b >> shift) & 0xFF)) < 40;
    };
    for (int y = std::max(0, box.y); y < std::min(picture.height, box.y + box.height); ++y) {
        for (int x = std::max(0, box.x); x < std::min(picture.width, box.x + box.width); ++x) {
            const std::uint32_t pixel = picture.At(x, y);
            if (near(pixel, colour, 0) && near(pixel, colour, 8) && near(pixel, colour, 16)) {
                return true;
            }
        }
    }
    return false;
}

std::string WithoutAmpersands(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureToolkit();
        ASSERT_TRUE(OpenWindow(kMainWindow, 0, 0, 400, 300, "view", kWindowNormal, 0));
        ASSERT_TRUE(CreateRichTextView(kMainWindow, kViewControl, 0, 0, 400, 300));
        SetViewFont(kViewControl, "DejaVu Sans Mono", 10);
    }
    void TearDown() override { ShutdownToolkit(); }

    static void Show(const std::string& rtf, std::size_t chunk = 1u << 30) {
        ChunkSource source{rtf, chunk};
        EditStream stream = source.Stream();
        StreamIn(kViewControl, stream);
        ASSERT_EQ(stream.error, 0u);
    }
    static void Key(ViewKey key, unsigned modifiers = kNoModifier) {
        PressViewKey(kViewControl, key, modifiers);
    }
    // A position's cell, for the view scrolled as it is.
    static ViewBox Cell(std::size_t position) { return ViewCharBox(kViewControl, position); }
    // The mouse in the left part of a position's cell, which puts the caret before it.
    static void Mouse(ViewMouse action, std::size_t position, unsigned modifiers = kNoModifier) {
        const ViewBox cell = Cell(position);
        MouseInView(kViewControl, action, cell.x + cell.width / 4, cell.y + cell.height / 2,
                    modifiers);
    }
    static std::string Selected() {
        const std::size_t start = ViewSelectionStart(kViewControl);
        return ViewText(kViewControl).substr(start, ViewSelectionEnd(kViewControl) - start);
    }
    static int LineHeight() { return Cell(0).height; }
};

TEST_F(ViewTest, ScrollBarCountsOneStepPerLine) {
    Show(LinesRtf(NumberedLines(1000)));
    ViewScrollBar bar = ViewScroll(kViewControl, true);
    EXPECT_EQ(bar.maximum + bar.page, 1000);
    EXPECT_EQ(bar.step, 1);
    EXPECT_EQ(bar.page, static_cast<long long>(ViewVisibleLines(kViewControl)));

    Show(LinesRtf({"short", "text"}));
    EXPECT_EQ(ViewScroll(kViewControl, true).maximum, 0) << "a text that fits does not scroll";
    EXPECT_EQ(ViewScroll(kViewControl, false).maximum, 0);

    Show(LinesRtf({std::string(500, 'w')}));
    EXPECT_GT(ViewScroll(kViewControl, false).maximum, 0) << "a long line scrolls sideways";

    // A CR in the text breaks the line as an LF does, and reads back as one.
    Show("{\\rtf1 a\\'0db\\'0a c\\par}");
    EXPECT_EQ(ViewText(kViewControl), "a\nb\n c\n");
    EXPECT_EQ(ViewLineCount(kViewControl), 4u);
}

TEST_F(ViewTest, ScrollPositionsGoBeyondSixteenBits) {
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        rtf += std::to_string(i) + "\\line ";
    Show(rtf + "end}");
    Key(ViewKey::End, kControlKey);
    const ViewScrollBar bar = ViewScroll(kViewControl, true);
    EXPECT_EQ(bar.maximum, 100001 - bar.page);
    EXPECT_EQ(bar.value, bar.maximum) << "the bar's own position";
    ScrollViewTo(kViewControl, 70000);
    EXPECT_EQ(ViewScroll(kViewControl, true).value, 70000);
    EXPECT_EQ(ViewTopLine(kViewControl), 70000u);
}

TEST_F(ViewTest, FormatsBeyondTheTableKeepTheirText) {
    // 300 colours, one character each: the first ones keep their own colour, the rest one of
    // the table's, and no character is lost.
    std::string rtf = "{\\rtf1{\\colortbl ;";
    for (int c = 1; c <= 300; ++c)
        rtf += "\\red" + std::to_string(c % 256) + "\\green" + std::to_string(c / 256) + "\\blue7;";
    rtf += "}";
    for (int c = 1; c <= 300; ++c)
        rtf += "\\cf" + std::to_string(c) + " x";
    Show(rtf + "}");
    EXPECT_EQ(ViewText(kViewControl), std::string(300, 'x'));
    const std::vector<ViewCharFormat> formats = ViewFormats(kViewControl);
    ASSERT_EQ(formats.size(), 300u);
    for (std::size_t c = 1; c <= ViewContent::kMaxFormats; ++c) {
        const auto expected = static_cast<std::uint32_t>(c % 256) |
                              static_cast<std::uint32_t>(c / 256) << 8 | 7u << 16;
        ASSERT_EQ(formats[c - 1].colour, expected) << c;
    }
}

TEST_F(ViewTest, KeysMoveTheCaretAndShiftSelects) {
    Show(LinesRtf(NumberedLines(1000)));
    const std::string text = ViewText(kViewControl);

    Key(ViewKey::End, kControlKey);
    EXPECT_EQ(ViewCaret(kViewControl), text.size());
    ViewScrollBar bar = ViewScroll(kViewControl, true);
    EXPECT_EQ(bar.value, bar.maximum) << "Ctrl+End shows the last line";
    Key(ViewKey::Home);
    EXPECT_EQ(text.substr(ViewCaret(kViewControl)), "line 999");
    Key(ViewKey::Home, kControlKey);
    EXPECT_EQ(ViewCaret(kViewControl), 0u);
    EXPECT_EQ(ViewScroll(kViewControl, true).value, 0);

    Key(ViewKey::Right);
    Key(ViewKey::Right);
    Key(ViewKey::Down, kShiftKey);
    EXPECT_EQ(Selected(), "ne 0\nli") << "Shift+Down selects to the same column below";
    Key(ViewKey::End, kShiftKey);
    EXPECT_EQ(Selected(), "ne 0\nline 1");
    Key(ViewKey::Down);
    EXPECT_EQ(ViewSelectionStart(kViewControl), ViewSelectionEnd(kViewControl))
        << "a move without Shift drops the selection";
    EXPECT_EQ(ViewCaret(kViewControl), text.find("line 2") + 6) << "the column aimed at is kept";

    Key(ViewKey::PageDown);
    const std::size_t page = ViewVisibleLines(kViewControl);
    EXPECT_EQ(ViewCaret(kViewControl), text.find("line " + std::to_string(2 + page)) + 6);
    EXPECT_GT(ViewScroll(kViewControl, true).value, 0);
    Key(ViewKey::PageUp, kShiftKey);
    EXPECT_EQ(ViewSelectionStart(kViewControl), text.find("line 2") + 6);

    Key(ViewKey::Home, kControlKey);
    Key(ViewKey::Right, kControlKey);
    EXPECT_EQ(ViewCaret(kViewControl), 5u) << "Ctrl+Right goes to the next word";
    Key(ViewKey::Left, kControlKey | kShiftKey);
    EXPECT_EQ(Selected(), "line ");
}

// Every move of the caret or the selection, and a new text, is told by one event waiting in the
// FIFO at a time; the caret's line, column and the selection's length are there to be read.
TEST_F(ViewTest, CaretAndSelectionChangesAreToldAsEvents) {
    auto told = [] {
        int count = 0;
        Event event;
        while (PollEvent(event)) {
            if (event.kind == EventKind::ViewChanged && event.number == kViewControl) ++count;
        }
        return count;
    };
    Show(LinesRtf({"alpha beta", "\tgamma"}));
    EXPECT_EQ(told(), 1) << "a new text";
    EXPECT_EQ(told(), 0);
    Key(ViewKey::Right);
    Key(ViewKey::Right, kShiftKey);
    EXPECT_EQ(told(), 1) << "one event waits for any number of changes";
    Key(ViewKey::Home, kControlKey);
    Key(ViewKey::Home, kControlKey);
    told();
    Key(ViewKey::Home, kControlKey);
    EXPECT_EQ(told(), 0) << "a key that moves nothing tells nothing";
    SelectInView(kViewControl, 13, 11);
    EXPECT_EQ(told(), 1);
    const ViewCaretInfo info = ViewCaretInfoOf(kViewControl);
    EXPECT_EQ(info.line, 1u);
    EXPECT_EQ(info.column, 0u);
    EXPECT_EQ(info.selectedCharacters, 2u);
    Key(ViewKey::End);
    EXPECT_EQ(ViewCaretInfoOf(kViewControl).column, 6u) << "a tab counts one";
}

// Line numbers stand in a gutter of their own colour left of the text, which moves right by the
// gutter's width and is hit where it is painted.
TEST_F(ViewTest, LineNumbersShowInAGutterLeftOfTheText) {
    SetViewBackground(kViewControl, 0x00FFFFFF);
    Show(LinesRtf(NumberedLines(1000)));
    const ViewBox before = Cell(5);
    EXPECT_EQ(ViewGutterWidth(kViewControl), 0) << "off at first";
    ShowViewLineNumbers(kViewControl, true);
    const int gutter = ViewGutterWidth(kViewControl);
    EXPECT_GE(gutter, 4 * Cell(0).width) << "room for four digits";
    EXPECT_EQ(Cell(5).x, before.x + gutter);
    Mouse(ViewMouse::Press, 7);
    Mouse(ViewMouse::Release, 7);
    EXPECT_EQ(ViewCaret(kViewControl), 7u);
    const ViewPicture picture = PaintedView(kViewControl);
    EXPECT_NE(picture.At(1, picture.height / 2), 0x00FFFFFFu) << "the gutter's own background";
    EXPECT_TRUE(BoxHolds(picture, {0, Cell(0).y, gutter, Cell(0).height}, 0x00808080))
        << "the first line's number";
    ShowViewLineNumbers(kViewControl, false);
    EXPECT_EQ(Cell(5).x, before.x);
}

// While following the end, every new text shows its last line, also once the place of the text
// before is put back; the caret and the selection come back as they were.
TEST_F(ViewTest, FollowingTheEndShowsTheLastLineOfEachNewText) {
    Show(LinesRtf(NumberedLines(300)));
    SelectInView(kViewControl, 20, 25);
    ScrollViewTo(kViewControl, 0);
    const ViewPlace place = ViewPlaceOf(kViewControl);
    SetViewFollowsEnd(kViewControl, true);
    auto showsLastLine = [] {
        return ViewTopLine(kViewControl) + ViewVisibleLines(kViewControl) >=
               ViewLineCount(kViewControl);
    };
    EXPECT_TRUE(showsLastLine()) << "at once";
    Show(LinesRtf(NumberedLines(400)));
    EXPECT_TRUE(showsLastLine());
    RestoreViewPlace(kViewControl, place);
    EXPECT_TRUE(showsLastLine());
    EXPECT_EQ(ViewSelectionStart(kViewControl), 20u);
    EXPECT_EQ(ViewSelectionEnd(kViewControl), 25u);
    SetViewFollowsEnd(kViewControl, false);
    Show(LinesRtf(NumberedLines(500)));
    EXPECT_EQ(ViewTopLine(kViewControl), 0u);
}

TEST_F(ViewTest, SelectAllAndCopyGiveThePlainText) {
    Show(
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 caf\\'e9 \\b bold\\b0\\line\t\\'80 2}");
    SelectInView(kViewControl, 0, 3);
    Key(ViewKey::C, kControlKey);
    EXPECT_EQ(ClipboardData(ClipboardFormat::Text), "caf");
    SelectInView(kViewControl, 2, 2);
    Key(ViewKey::C, kControlKey);
    EXPECT_EQ(ClipboardData(ClipboardFormat::Text), "caf") << "nothing selected, nothing copied";
    Key(ViewKey::A, kControlKey);
    Key(ViewKey::C, kControlKey);
    EXPECT_EQ(ClipboardData(ClipboardFormat::Text), "caf\xE9 bold\n\t\x80 2");
}

TEST_F(ViewTest, MouseSelectsByDragWordAndLine) {
    Show(LinesRtf({"alpha beta gamma", "second line", "third"}));
    Mouse(ViewMouse::Press, 6);
    Mouse(ViewMouse::Move, 20);
    Mouse(ViewMouse::Release, 20);
    EXPECT_EQ(Selected(), "beta gamma\nsec");
    Mouse(ViewMouse::Press, 31, kShiftKey);
    EXPECT_EQ(Selected(), "beta gamma\nsecond line\nth") << "Shift+click extends";

    Mouse(ViewMouse::Press, 7);
    Mouse(ViewMouse::Release, 7);
    Mouse(ViewMouse::DoubleClick, 7);
    EXPECT_EQ(Selected(), "beta") << "a double click takes the word";
    Mouse(ViewMouse::Release, 7);
    Mouse(ViewMouse::Press, 7);
    EXPECT_EQ(Selected(), "alpha beta gamma\n") << "a third click takes the line";
}

TEST_F(ViewTest, ContextMenuOffersCopyAndSelectAll) {
    Show(LinesRtf({"one", "two"}));
    const ViewBox cell = Cell(1);
    const std::vector<ViewMenuItem> items = ViewContextMenu(kViewControl, cell.x, cell.y, 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(WithoutAmpersands(items[0].text), "Copy");
    EXPECT_EQ(WithoutAmpersands(items[1].text), "Select All");
    EXPECT_FALSE(items[0].enabled) << "Copy waits for a selection";
    EXPECT_TRUE(items[1].enabled);
    EXPECT_EQ(Selected(), "one\ntwo");
}

TEST_F(ViewTest, PaintingShowsRunColoursOnTheBackground) {
    SetViewFont(kViewControl, "DejaVu Sans Mono", 20);
    SetViewBackground(kViewControl, 0x0000FF00);  // green
    Show(
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\fs40"
        "\\cf1\\b MMMM\\cf2 WWWW}");
    const ViewPicture picture = PaintedView(kViewControl);
    const ViewBox first = Cell(0);
    const ViewBox fifth = Cell(4);
    const ViewBox red{first.x, first.y, fifth.x - first.x, first.height};
    const ViewBox blue{fifth.x + 1, first.y, 4 * fifth.width - 2, first.height};
    EXPECT_TRUE(BoxHolds(picture, red, 0x000000FF));
    EXPECT_FALSE(BoxHolds(picture, red, 0x00FF0000));
    EXPECT_TRUE(BoxHolds(picture, blue, 0x00FF0000));
    EXPECT_FALSE(BoxHolds(picture, blue, 0x000000FF));
    EXPECT_EQ(picture.At(picture.width - 2, picture.height - 2), 0x0000FF00u);

    // The selection in the highlight colour.
    SelectAllInView(kViewControl);
    const ViewPicture selected = PaintedView(kViewControl);
    EXPECT_EQ(selected.At(first.x + 1, first.y + 1), ViewSelectionColour(kViewControl));
}

TEST_F(ViewTest, TabsStopEveryEightyPixels) {
    Show(LinesRtf({"\tx", "ab\tx", std::string(12, 'a') + "\tx"}));
    const std::string text = ViewText(kViewControl);
    const int advance = Cell(text.find('a')).width;
    const int stops[] = {80, 80, 12 * advance < 80 ? 80 : 160};
    std::size_t line = 0;
    for (std::size_t at = text.find('x'); at != std::string::npos; at = text.find('x', at + 1)) {
        const ViewBox start =
            Cell(text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1);
        MouseInView(kViewControl, ViewMouse::Press, start.x + stops[line] + 1,
                    start.y + start.height / 2);
        MouseInView(kViewControl, ViewMouse::Release, start.x + stops[line] + 1,
                    start.y + start.height / 2);
        EXPECT_EQ(ViewCaret(kViewControl), at) << "line " << line;
        ++line;
    }
    EXPECT_EQ(line, 3u);
}

TEST_F(ViewTest, FontSetLaterAppliesToTheShownText) {
    Show(LinesRtf(NumberedLines(50)));
    const int small = LineHeight();
    SetViewFont(kViewControl, "DejaVu Sans Mono", 20);
    EXPECT_GT(LineHeight(), small * 3 / 2);
    const ViewScrollBar bar = ViewScroll(kViewControl, true);
    EXPECT_EQ(bar.maximum + bar.page, 50) << "the range follows the new line height";
}

TEST_F(ViewTest, BigTextInChunksEqualsTheWholeText) {
    // A few hundred kilobytes of lines in changing colours and weights, with escapes.
    std::mt19937 random(7);
    std::string rtf = "{\\rtf1{\\colortbl ;";
    for (int c = 1; c <= 13; ++c)
        rtf += "\\red" + std::to_string(c * 19) + "\\green0\\blue" + std::to_string(255 - c) + ";";
    rtf += "}\\fs20 ";
    const char* words[] = {"If", "\\{x\\}", "\\\\", "\\'e9t\\'e9", "\t", "  ", "Procedure", "42"};
    for (int i = 0; i < 40000; ++i) {
        rtf += "\\cf" + std::to_string(1 + random() % 13) + (random() % 3 == 0 ? "\\b " : "\\b0 ");
        rtf += words[random() % 8];
        if (random() % 6 == 0) rtf += "\\line ";
    }
    rtf += "}";

    Show(rtf);
    const std::string whole = ViewText(kViewControl);
    const std::vector<ViewCharFormat> wholeFormats = ViewFormats(kViewControl);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n')) + 1;
    ASSERT_EQ(ViewLineCount(kViewControl), lines);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{4093}, std::size_t{65536}}) {
        SCOPED_TRACE(chunk);
        Show(rtf, chunk);
        ASSERT_EQ(ViewText(kViewControl), whole);
        const std::vector<ViewCharFormat> formats = ViewFormats(kViewControl);
        ASSERT_EQ(formats.size(), wholeFormats.size());
        for (std::size_t i = 0; i < formats.size(); ++i) {
            ASSERT_EQ(formats[i].colour, wholeFormats[i].colour) << i;
            ASSERT_EQ(formats[i].bold, wholeFormats[i].bold) << i;
        }
        ASSERT_EQ(ViewLineCount(kViewControl), lines);
    }
}

TEST_F(ViewTest, FindBarFindsAsTypedMarksEveryMatchAndCloses) {
    Show(LinesRtf({"alpha Beta", "beta gamma", "BETA beta"}));
    SetFindBarTexts(kViewControl, {"Find:", "Match case", "Not found", "Next", "Previous"});
    ShowFindBar(kViewControl);
    ASSERT_TRUE(FindBarShown(kViewControl));
    TypeInFindField(kViewControl, "bet");
    EXPECT_EQ(Selected(), "Bet") << "the first match, whatever its case";
    EXPECT_EQ(ViewSelectionStart(kViewControl), 6u);
    TypeInFindField(kViewControl, "a");
    EXPECT_EQ(Selected(), "Beta") << "typing on grows the match where it stands";
    EXPECT_EQ(FindBarStatus(kViewControl), "1 / 4");

    // Every match is marked: the third line's second word has the marks' background.
    const ViewBox mark = Cell(27);
    const ViewBox inside{mark.x, mark.y + 2, mark.width, mark.height - 4};
    EXPECT_TRUE(BoxHolds(PaintedView(kViewControl), inside, ViewSearchMarkColour(kViewControl)));

    PressFindFieldKey(kViewControl, ViewKey::Enter);
    EXPECT_EQ(ViewSelectionStart(kViewControl), 11u);
    EXPECT_EQ(FindBarStatus(kViewControl), "2 / 4");
    PressFindFieldKey(kViewControl, ViewKey::Enter, kShiftKey);
    EXPECT_EQ(ViewSelectionStart(kViewControl), 6u);
    EXPECT_TRUE(FindInView(kViewControl, false)) << "before the first comes the last";
    EXPECT_EQ(ViewSelectionStart(kViewControl), 27u);

    // With the switch only the exact case matches.
    ClickMatchCase(kViewControl);
    EXPECT_EQ(ViewFindCount(kViewControl).total, 2u);
    SetFindText(kViewControl, "BETA", true);
    EXPECT_EQ(Selected(), "BETA");
    EXPECT_EQ(ViewFindCount(kViewControl).current, 1u);
    EXPECT_EQ(ViewFindCount(kViewControl).total, 1u);
    TypeInFindField(kViewControl, "x");
    EXPECT_EQ(FindBarStatus(kViewControl), "Not found");
    EXPECT_FALSE(FindInView(kViewControl, true));

    PressFindFieldKey(kViewControl, ViewKey::Escape);
    EXPECT_FALSE(FindBarShown(kViewControl));
    EXPECT_FALSE(BoxHolds(PaintedView(kViewControl), inside, ViewSearchMarkColour(kViewControl)))
        << "the marks go with the bar";
    EXPECT_EQ(FindText(kViewControl), "BETAx") << "the text stays for the next search";
    // Escape in the text closes it too; F3 opens it again on the same text.
    SetFindText(kViewControl, "gamma", false);
    EXPECT_TRUE(FindInView(kViewControl, true));
    EXPECT_TRUE(FindBarShown(kViewControl));
    Key(ViewKey::Escape);
    EXPECT_FALSE(FindBarShown(kViewControl));

    // A selection within one line becomes the text to find.
    SelectInView(kViewControl, 0, 5);
    ShowFindBar(kViewControl);
    EXPECT_EQ(FindText(kViewControl), "alpha");
}

TEST_F(ViewTest, MatchesOfALargeTextAreCountedWhileTheLoopRuns) {
    const std::string line = std::string(90, 'x') + "needle";
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += line + "\\line ";
    Show("{\\rtf1 " + text + "}");
    ShowFindBar(kViewControl);
    SetFindText(kViewControl, "NEEDLE", false);
    EXPECT_EQ(ViewSelectionStart(kViewControl), 90u) << "the first match is found at once";
    EXPECT_EQ(FindBarStatus(kViewControl), "") << "20 MB are not counted in one go";
    ASSERT_TRUE(
        test::ProcessEventsUntil([] { return FindBarStatus(kViewControl) == "1 / 200000"; }));
}

TEST_F(ViewTest, ZoomScalesTheTextButNotTheFont) {
    Show(LinesRtf(NumberedLines(400)));
    GoToViewLine(kViewControl, 200);
    const std::size_t top = ViewTopLine(kViewControl);
    EXPECT_EQ(ViewCaretLine(kViewControl), 200u);
    EXPECT_LE(top, 200u);
    EXPECT_GT(top + ViewVisibleLines(kViewControl), 200u);
    const int normal = LineHeight();
    ZoomView(kViewControl, 2);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 125);
    EXPECT_GT(LineHeight(), normal * 115 / 100);
    EXPECT_EQ(ViewFontPoints(kViewControl), 10) << "the font stays as set";
    EXPECT_EQ(ViewTopLine(kViewControl), top) << "the top line stays at the top";

    // Ctrl with the wheel: a step per notch, and half notches add up.
    WheelInView(kViewControl, -60, kControlKey);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 125);
    WheelInView(kViewControl, -60, kControlKey);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 110);
    ZoomView(kViewControl, 100);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 500) << "zoom has a largest step";
    ResetViewZoom(kViewControl);
    EXPECT_EQ(LineHeight(), normal);
    // A new font keeps the zoom.
    ZoomView(kViewControl, -1);
    SetViewFont(kViewControl, "DejaVu Sans Mono", 10);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 90);
}

TEST_F(ViewTest, PlaceComesBackAfterANewVersionOfTheText) {
    Show(LinesRtf(NumberedLines(300)));
    ScrollViewTo(kViewControl, 120);
    SelectInView(kViewControl, 1300, 1310);
    ScrollViewTo(kViewControl, 120);
    const ViewPlace place = ViewPlaceOf(kViewControl);
    Show(LinesRtf(NumberedLines(310)));
    EXPECT_EQ(ViewTopLine(kViewControl), 0u) << "a new text starts at the top";
    RestoreViewPlace(kViewControl, place);
    EXPECT_EQ(ViewTopLine(kViewControl), 120u);
    EXPECT_EQ(ViewSelectionStart(kViewControl), 1300u);
    EXPECT_EQ(ViewSelectionEnd(kViewControl), 1310u);
    // A shorter version keeps what it can.
    Show(LinesRtf(NumberedLines(5)));
    RestoreViewPlace(kViewControl, place);
    EXPECT_EQ(ViewSelectionEnd(kViewControl), ViewText(kViewControl).size());
}

TEST_F(ViewTest, CopyPutsTheProgramsFormatsBesideThePlainText) {
    Show(LinesRtf({"one", "two"}));
    std::size_t asked[2] = {0, 0};
    SetViewCopyFormats(
        kViewControl, [&](std::size_t start, std::size_t end, std::string& html, std::string& rtf) {
            asked[0] = start;
            asked[1] = end;
            html = "<b>caf\xE9</b>";
            rtf = "{\\rtf1 caf\\'e9}";
        });
    SelectInView(kViewControl, 2, 6);
    Key(ViewKey::C, kControlKey);
    EXPECT_EQ(asked[0], 2u);
    EXPECT_EQ(asked[1], 6u);
    EXPECT_EQ(ClipboardData(ClipboardFormat::Text), "e\ntw");
    EXPECT_EQ(ClipboardData(ClipboardFormat::Html), "<b>caf\xE9</b>");
    EXPECT_EQ(ClipboardData(ClipboardFormat::Rtf), "{\\rtf1 caf\\'e9}");
}

TEST_F(ViewTest, PrintedPagesWrapLongLinesAndKeepTheColoursOnWhitePaper) {
    SetViewBackground(kViewControl, 0x00DFFFFF);  // the default's light yellow
    std::vector<std::string> lines = NumberedLines(150);
    lines[0] = std::string(300, 'w');  // wider than the page
    Show(LinesRtf(lines));
    const int pages = PrintedViewPages(kViewControl);
    const ViewPicture first = PrintedViewPage(kViewControl, 1, "demo.zt");
    Show(LinesRtf(NumberedLines(150)));
    const int unwrappedPages = PrintedViewPages(kViewControl);
    EXPECT_GT(pages, 1);
    EXPECT_GE(pages, unwrappedPages);
    // Red text (colour 1 of the test text) on paper left white.
    EXPECT_TRUE(BoxHolds(first, {0, 30, 400, 200}, 0x000000FF));
    EXPECT_EQ(first.At(first.width - 3, first.height - 3), 0x00FFFFFFu);
    const auto background = std::count(first.pixels.begin(), first.pixels.end(), 0x00DFFFFFu);
    EXPECT_EQ(background, 0) << "the light background gives way to the paper";

    // A dark background is printed, so that light text stays readable, and the header (the name,
    // the page numbers and the rule) is light on it.
    SetViewBackground(kViewControl, 0x00202020);
    const ViewPicture dark = PrintedViewPage(kViewControl, 2, "demo.zt");
    EXPECT_EQ(dark.At(dark.width - 3, dark.height - 3), 0x00202020u);
    const ViewBox header{0, 0, dark.width, 70};  // above the first row of 15 mm margin and more
    EXPECT_TRUE(BoxHolds(dark, header, 0x00C8C8C8)) << "a light header";
}

TEST_F(ViewTest, PdfIsHandedToTheSinkAndAFailingSinkFailsIt) {
    Show(LinesRtf(NumberedLines(200)));
    std::string pdf;
    ASSERT_TRUE(WriteViewPdf(kViewControl, "demo.zt", [&pdf](std::string_view piece) {
        pdf += piece;
        return true;
    }));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_NE(pdf.find("/Count 4"), std::string::npos) << "200 lines of 10 points: four pages";
    EXPECT_FALSE(WriteViewPdf(kViewControl, "demo.zt", [](std::string_view) { return false; }));
}

// The same letters in UTF-8 and in Windows-1252: "é ü € ß" and, in UTF-8 only, a CJK character;
// then a byte that is no part of a UTF-8 sequence.
const std::string kUtf8Line = "caf\xC3\xA9 \xC3\xBC \xE2\x82\xAC \xC3\x9F \xE6\xBC\xA2 \xE9!";
const std::u16string kUtf8Shown = u"caf\u00E9 \u00FC \u20AC \u00DF \u6F22 \u00E9!";

std::string Utf8Rtf(const std::string& text) {
    return "{\\rtf1\\ansi\\ansicpg65001{\\fonttbl{\\f0\\fmodern DejaVu Sans Mono;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs20\\cf1 " +
           text + "}";
}

// A UTF-8 text shows, steps over, copies and finds characters; its positions stay byte
// positions, and a byte outside a sequence shows as its Windows-1252 character.
TEST_F(ViewTest, Utf8TextShowsStepsCopiesAndFindsCharacters) {
    Show(Utf8Rtf(kUtf8Line + "\\line CAF\xC3\x89 \\u220?ber"));
    EXPECT_TRUE(ViewIsUtf8(kViewControl));
    const std::string text = ViewText(kViewControl);
    EXPECT_EQ(text.substr(0, kUtf8Line.size()), kUtf8Line) << "the bytes as they came";
    EXPECT_EQ(ViewShownText(kViewControl, 0, kUtf8Line.size()), kUtf8Shown);

    // The caret steps over whole characters; the status's column counts characters.
    SelectInView(kViewControl, 3, 3);
    Key(ViewKey::Right);
    EXPECT_EQ(ViewCaret(kViewControl), 5u) << "over e-acute's two bytes";
    Key(ViewKey::Right, kShiftKey);
    Key(ViewKey::Right, kShiftKey);
    EXPECT_EQ(ViewCaretInfoOf(kViewControl).column, 6u);
    EXPECT_EQ(ViewCaretInfoOf(kViewControl).selectedCharacters, 2u);
    Key(ViewKey::Left);
    EXPECT_EQ(ViewCaret(kViewControl), 6u) << "back over u-umlaut";

    // A double click takes the word with its letters beyond ASCII.
    Mouse(ViewMouse::DoubleClick, 1);
    Mouse(ViewMouse::Release, 1);
    EXPECT_EQ(Selected(), "caf\xC3\xA9");

    // The copy's plain text is the characters shown.
    SelectInView(kViewControl, 0, kUtf8Line.size());
    Key(ViewKey::C, kControlKey);
    EXPECT_EQ(ClipboardCharacters(ClipboardFormat::Text), kUtf8Shown);

    // Find: accented capitals match without regard to case, the CJK character as itself.
    SetFindBarTexts(kViewControl, {"Find:", "Match case", "Not found", "Next", "Previous"});
    ShowFindBar(kViewControl);
    SetFindText(kViewControl, u"\u00C9", false);
    EXPECT_EQ(ViewFindCount(kViewControl).total, 2u) << "e-acute and E-acute, not the lone byte";
    SetFindText(kViewControl, u"\u00DCBER", false);
    EXPECT_EQ(ViewSelectionStart(kViewControl), text.find("\xC3\x9C"
                                                          "ber"));
    SetFindText(kViewControl, u"\u00E9", true);
    EXPECT_EQ(ViewFindCount(kViewControl).total, 1u) << "matching case";
    SetFindText(kViewControl, std::u16string(u"\u6F22"), false);
    EXPECT_EQ(Selected(), "\xE6\xBC\xA2");
    SetFindText(kViewControl, std::u16string(u"\u00E9!"), false);
    EXPECT_EQ(FindBarStatus(kViewControl), "Not found") << "the lone byte is no e-acute";
}

// The CJK character is painted (by a face that has it), as wide as the advance the caret steps.
TEST_F(ViewTest, Utf8CharactersBeyondTheFontArePainted) {
    SetViewBackground(kViewControl, 0x00FFFFFF);
    Show(Utf8Rtf("\xE6\xBC\xA2\xE5\xAD\x97 ab"));
    const ViewBox cjk = Cell(0);
    const ViewBox a = Cell(7);
    EXPECT_GT(cjk.width, a.width) << "a wide character";
    EXPECT_EQ(Cell(3).x, cjk.x + cjk.width);
    EXPECT_TRUE(BoxHolds(PaintedView(kViewControl), cjk, 0x000000FF)) << "its strokes in red";
}

// Wrapped lines: rows at the view's width, the caret keys by rows, no sideways scrolling, and
// lines found and gone to as before.
TEST_F(ViewTest, WordWrapShowsLongLinesInRowsTheKeysGoBy) {
    std::vector<std::string> lines = NumberedLines(300);
    lines[1] = std::string(400, 'w') + "END";
    Show(LinesRtf(lines));
    const ViewBox before = Cell(lines[0].size() + 1 + 200);
    SetViewWordWrap(kViewControl, true);
    EXPECT_EQ(ViewScroll(kViewControl, false).maximum, 0) << "nothing beyond the width";
    const std::string text = ViewText(kViewControl);
    const std::size_t second = text.find('w');
    const ViewBox first = Cell(second);
    const ViewBox later = Cell(second + 200);
    EXPECT_GT(later.y, first.y) << "the line's rest in rows below";
    EXPECT_LT(later.x, before.x);
    EXPECT_GE(Cell(text.find("line 2")).y, later.y + LineHeight());

    // Down from the line's start goes to its next row, End to that row's end, Home back.
    SelectInView(kViewControl, second, second);
    Key(ViewKey::Down);
    const std::size_t rowStart = ViewCaret(kViewControl);
    EXPECT_GT(rowStart, second);
    EXPECT_LT(rowStart, second + 400);
    EXPECT_EQ(Cell(rowStart).x, first.x) << "the same x, a row down";
    Key(ViewKey::End);
    const std::size_t rowEnd = ViewCaret(kViewControl);
    EXPECT_GT(rowEnd, rowStart);
    EXPECT_LT(rowEnd, text.find("END"));
    Key(ViewKey::Home);
    EXPECT_EQ(ViewCaret(kViewControl), rowStart);
    Key(ViewKey::Up);
    EXPECT_EQ(ViewCaret(kViewControl), second);

    // Go to line and find reach lines and positions within wrapped rows.
    GoToViewLine(kViewControl, 250);
    EXPECT_EQ(ViewCaretLine(kViewControl), 250u);
    EXPECT_LE(ViewTopLine(kViewControl), 250u);
    EXPECT_GT(ViewTopLine(kViewControl) + ViewVisibleLines(kViewControl), 250u);
    ShowFindBar(kViewControl);
    SetFindText(kViewControl, "END", true);
    const ViewBox found = Cell(text.find("END"));
    EXPECT_GE(found.y, 0);
    EXPECT_LT(found.y, static_cast<int>(ViewVisibleLines(kViewControl)) * LineHeight() + 8);

    // Ctrl+End shows the last row; the bar is at its end.
    Key(ViewKey::End, kControlKey);
    const ViewScrollBar bar = ViewScroll(kViewControl, true);
    EXPECT_EQ(bar.value, bar.maximum);
    EXPECT_GT(bar.maximum + bar.page, 300) << "the rows of the long line count";
    SetViewWordWrap(kViewControl, false);
    EXPECT_GT(ViewScroll(kViewControl, false).maximum, 0);
    EXPECT_EQ(ViewScroll(kViewControl, true).maximum + ViewScroll(kViewControl, true).page, 300);
}

// A text streamed in as it is written shows its first page before the writer is done, while the
// window goes on answering; the rest comes after, and the writer's failure is the result.
TEST_F(ViewTest, TextStreamedAsItIsWrittenShowsItsFirstPageAtOnce) {
    std::atomic<bool> firstPageSeen = false;
    std::atomic<bool> release = false;
    const RtfWriter writer = [&](const std::function<bool(std::string_view)>& sink) {
        std::string head = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 ";
        for (int i = 0; i < 2000; ++i)
            head += "first " + std::to_string(i) + "\\line ";
        if (!sink(head)) return false;
        // The rest only once the test has seen the first page on the screen.
        for (int wait = 0; !release && wait < 1000; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string rest;
        for (int i = 0; i < 2000; ++i)
            rest += "later " + std::to_string(i) + "\\line ";
        return sink(rest + "end}");
    };
    const int ticker = StartTicker(
        [&] {
            if (ViewPaints(kViewControl) > 0 && ViewText(kViewControl).rfind("first 0\n", 0) == 0) {
                firstPageSeen = true;
                release = true;
            }
        },
        5);
    EXPECT_EQ(StreamInWritten(kViewControl, writer), 0u);
    StopTicker(ticker);
    EXPECT_TRUE(firstPageSeen) << "painted while the writer waited";
    const std::string text = ViewText(kViewControl);
    EXPECT_EQ(ViewLineCount(kViewControl), 4001u);
    EXPECT_EQ(text.substr(text.size() - 3), "end");
    EXPECT_EQ(ViewFormats(kViewControl).back().colour, 0x000000FFu);

    // A writer that fails is told; what it wrote is shown. A place is kept.
    ScrollViewTo(kViewControl, 1000);
    const ViewPlace place = ViewPlaceOf(kViewControl);
    EXPECT_EQ(StreamInWritten(
                  kViewControl,
                  [](const std::function<bool(std::string_view)>& sink) {
                      std::string some = "{\\rtf1 ";
                      for (int i = 0; i < 3000; ++i)
                          some += "again " + std::to_string(i) + "\\line ";
                      sink(some);
                      return false;
                  },
                  place),
              1u);
    EXPECT_EQ(ViewTopLine(kViewControl), 1000u);
    EXPECT_EQ(ViewLineCount(kViewControl), 3001u);
}

// The copy's formats are made when a program asks the clipboard for them, from the text as it
// was copied, however often.
TEST_F(ViewTest, CopyFormatsAreMadeWhenAsked) {
    Show(LinesRtf({"one", "two"}));
    int made = 0;
    SetViewCopyHandler(kViewControl, [&](std::size_t start, std::size_t end) {
        EXPECT_EQ(start, 2u);
        EXPECT_EQ(end, 6u);
        return CopyFormatMaker([&made](CopyFormat format) {
            ++made;
            return format == CopyFormat::Html ? std::string("<b>caf\xE9</b>")
                                              : std::string("{\\rtf1 caf\\'e9}");
        });
    });
    SelectInView(kViewControl, 2, 6);
    Key(ViewKey::C, kControlKey);
    EXPECT_EQ(made, 0) << "nothing made at the copy";
    Show(LinesRtf({"something", "else"}));
    EXPECT_EQ(ClipboardData(ClipboardFormat::Text), "e\ntw") << "the text as copied";
    EXPECT_EQ(ClipboardData(ClipboardFormat::Html), "<b>caf\xE9</b>");
    EXPECT_EQ(ClipboardData(ClipboardFormat::Rtf), "{\\rtf1 caf\\'e9}");
    EXPECT_GE(made, 2) << "each when asked";
    EXPECT_EQ(ClipboardData(ClipboardFormat::Html), "<b>caf\xE9</b>") << "and again";
}

// A long PDF shows its progress, keeps the windows answering and can be cancelled; the sink then
// has no complete file. The selection alone and line numbers print when asked.
TEST_F(ViewTest, LongPdfShowsProgressAndCanBeCancelled) {
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 150000; ++i)
        rtf += "line " + std::to_string(i) + "\\line ";
    Show(rtf + "}");
    PrintOptions options;
    options.progressTitle = "Export as PDF";
    options.progressText = "Writing the pages";
    DialogShown seen;
    int ticks = 0;
    const int ticker = StartTicker(
        [&] {
            ++ticks;
            const DialogShown shown = ActiveDialog();
            if (shown.kind != DialogKind::Progress) return;
            seen = shown;
            if (shown.number > 0) CancelActiveDialog();
        },
        20);
    bool ended = false;  // the file's last line came
    const PrintResult result = WriteViewPdf(
        kViewControl, "big.zt",
        [&ended](std::string_view piece) {
            // A slow disk: the pages take longer than half a second on any machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = ended || piece.find("%%EOF") != std::string_view::npos;
            return true;
        },
        options);
    StopTicker(ticker);
    EXPECT_EQ(result, PrintResult::Cancelled);
    EXPECT_EQ(seen.kind, DialogKind::Progress);
    EXPECT_EQ(seen.title, "Export as PDF");
    EXPECT_GT(seen.maximum, 1000);
    EXPECT_GT(ticks, 10) << "events ran while the pages were written";
    EXPECT_FALSE(ended);

    // The selection alone: a few lines make a page.
    SelectInView(kViewControl, 0, 100);
    std::string pdf;
    options.selectionOnly = true;
    EXPECT_EQ(WriteViewPdf(
                  kViewControl, "big.zt",
                  [&pdf](std::string_view piece) {
                      pdf += piece;
                      return true;
                  },
                  options),
              PrintResult::Printed);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
}

// The PDF of a UTF-8 text has its characters, the CJK one included, as text.
TEST_F(ViewTest, PdfOfAUtf8TextKeepsItsCharacters) {
    Show(Utf8Rtf(kUtf8Line));
    std::string pdf;
    ASSERT_TRUE(WriteViewPdf(kViewControl, "utf8.zt", [&pdf](std::string_view piece) {
        pdf += piece;
        return true;
    }));
    const std::string path = testing::TempDir() + "tintwell_view_utf8.pdf";
    std::ofstream(path, std::ios::binary) << pdf;
    const std::string out = path + ".txt";
    if (std::system(("pdftotext -enc UTF-8 " + path + " " + out).c_str()) == 0) {
        std::ifstream in(out, std::ios::binary);
        const std::string extracted((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(extracted.find("caf\xC3\xA9 \xC3\xBC \xE2\x82\xAC \xC3\x9F \xE6\xBC\xA2"),
                  std::string::npos)
            << extracted;
    } else {
        // Without a reader, the map from glyphs to characters the toolkit's own writer writes.
        EXPECT_NE(pdf.find("> <6F22>"), std::string::npos) << "the CJK character as text";
        EXPECT_NE(pdf.find("/FontFile2"), std::string::npos) << "its face embedded";
    }
}

TEST_F(ViewTest, PrintedPagesShowLineNumbersWhenTheViewDoes) {
    SetViewBackground(kViewControl, 0x00FFFFFF);
    Show(LinesRtf(NumberedLines(40)));
    // The leftmost column of a picture's rows below the header with a pixel near colour.
    auto leftmost = [](const ViewPicture& picture, std::uint32_t colour) {
        for (int x = 0; x < picture.width; ++x) {
            if (BoxHolds(picture, {x, 100, 1, 400}, colour)) return x;
        }
        return picture.width;
    };
    const ViewPicture plain = PrintedViewPage(kViewControl, 1, "demo.zt");
    ShowViewLineNumbers(kViewControl, true);
    const ViewPicture numbered = PrintedViewPage(kViewControl, 1, "demo.zt");
    const int text = leftmost(plain, 0x000000FF);
    ASSERT_LT(text, plain.width / 2);
    EXPECT_GT(leftmost(plain, 0x00808080), text) << "no numbers without them";
    const int moved = leftmost(numbered, 0x000000FF);
    EXPECT_GT(moved, text + 10) << "the text moved right";
    const int numbers = leftmost(numbered, 0x00808080);
    EXPECT_GE(numbers, text - 2);
    EXPECT_LT(numbers, moved) << "grey numbers left of the text";
}

}  // namespace
}  // namespace tintwell
