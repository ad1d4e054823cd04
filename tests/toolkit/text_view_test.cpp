// Tests of the text view as a user meets it: keys and mouse move the caret and select, copy and
// the context menu, the scroll bars count lines, and the painted page shows the run colours; the
// find bar, zoom, places, printed pages and the PDF, and watching a file on disk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/event_wait.h"
#include "tests/support/test_files.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/qt/text_view.h"
#include "toolkit/text/windows_1252.h"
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

// The search's case folding, written out for the table, is Qt's simple folding of every byte.
TEST(CaseFolding, IsQtsFoldingOfTheTablesCharacters) {
    const CaseFoldTable& fold = Windows1252CaseFolding();
    for (std::size_t b = 0; b < fold.size(); ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char16_t folded = QChar(Windows1252Unit(byte)).toCaseFolded().unicode();
        const char back = Windows1252Byte(folded);
        const auto expected =
            back != '?' || folded == u'?' ? static_cast<unsigned char>(back) : byte;
        EXPECT_EQ(fold[b], expected) << "byte " << b;
    }
}

class TextViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureToolkit();
        ASSERT_TRUE(OpenWindow(kMainWindow, 0, 0, 400, 300, "view", kWindowNormal, 0));
        ASSERT_TRUE(CreateRichTextView(kMainWindow, kViewControl, 0, 0, 400, 300));
        view_ = TextViewOf(kViewControl);
        SetViewFont(kViewControl, "DejaVu Sans Mono", 10);
    }
    void TearDown() override { ShutdownToolkit(); }

    void Show(const std::string& rtf, std::size_t chunk = 1u << 30) {
        ChunkSource source{rtf, chunk};
        EditStream stream = source.Stream();
        StreamIn(kViewControl, stream);
        ASSERT_EQ(stream.error, 0u);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view_, &press);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), view_->viewport()->mapToGlobal(QPointF(at)),
                          Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    // The middle of a character's cell in the viewport, for the view scrolled to the top.
    QPoint CellOf(std::size_t line, std::size_t column) const {
        const qreal advance = QFontMetricsF(view_->font()).horizontalAdvance(u'x');
        return QPoint(static_cast<int>(4 + (static_cast<qreal>(column) + 0.5) * advance),
                      static_cast<int>(4 + (static_cast<qreal>(line) + 0.5) * view_->LineHeight()));
    }
    std::string Selected() const {
        return ViewText(kViewControl)
            .substr(view_->SelectionStart(), view_->SelectionEnd() - view_->SelectionStart());
    }
    // The find bar's field, typed into as a user types.
    QLineEdit* FindField() const { return view_->parentWidget()->findChild<QLineEdit*>(); }
    static void Type(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
    static void Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget, &press);
    }

    TextView* view_ = nullptr;
};

std::vector<std::string> NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST_F(TextViewTest, ScrollBarCountsOneStepPerLine) {
    Show(LinesRtf(NumberedLines(1000)));
    QScrollBar* bar = view_->verticalScrollBar();
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 1000);
    EXPECT_EQ(bar->singleStep(), 1);
    EXPECT_EQ(bar->pageStep(), view_->VisibleLines());

    Show(LinesRtf({"short", "text"}));
    EXPECT_EQ(view_->verticalScrollBar()->maximum(), 0) << "a text that fits does not scroll";
    EXPECT_EQ(view_->horizontalScrollBar()->maximum(), 0);

    Show(LinesRtf({std::string(500, 'w')}));
    EXPECT_GT(view_->horizontalScrollBar()->maximum(), 0) << "a long line scrolls sideways";

    // A CR in the text breaks the line as an LF does, and reads back as one.
    Show("{\\rtf1 a\\'0db\\'0a c\\par}");
    EXPECT_EQ(ViewText(kViewControl), "a\nb\n c\n");
    EXPECT_EQ(view_->Content().LineCount(), 4u);
}

TEST_F(TextViewTest, FormatsBeyondTheTableKeepTheirText) {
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

TEST_F(TextViewTest, KeysMoveTheCaretAndShiftSelects) {
    Show(LinesRtf(NumberedLines(1000)));
    const std::string text = ViewText(kViewControl);
    QScrollBar* bar = view_->verticalScrollBar();

    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view_->Caret(), text.size());
    EXPECT_EQ(bar->value(), bar->maximum()) << "Ctrl+End shows the last line";
    Key(Qt::Key_Home);
    EXPECT_EQ(ViewText(kViewControl).substr(view_->Caret()), "line 999");
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view_->Caret(), 0u);
    EXPECT_EQ(bar->value(), 0);

    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "ne 0\nli") << "Shift+Down selects to the same column below";
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "ne 0\nline 1");
    Key(Qt::Key_Down);
    EXPECT_FALSE(view_->HasSelection()) << "a move without Shift drops the selection";
    EXPECT_EQ(view_->Caret(), text.find("line 2") + 6) << "the column aimed at is kept";

    Key(Qt::Key_PageDown);
    const auto page = static_cast<std::size_t>(view_->VisibleLines());
    EXPECT_EQ(view_->Caret(), text.find("line " + std::to_string(2 + page)) + 6);
    EXPECT_GT(bar->value(), 0);
    Key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(view_->SelectionStart(), text.find("line 2") + 6);

    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(view_->Caret(), 5u) << "Ctrl+Right goes to the next word";
    Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "line ");
}

TEST_F(TextViewTest, SelectAllAndCopyGiveThePlainText) {
    Show(
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 caf\\'e9 \\b bold\\b0\\line\t\\'80 2}");
    QGuiApplication::clipboard()->clear();
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty())
        << "nothing selected, nothing copied";
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("caf\u00e9 bold\n\t\u20ac 2"));
}

TEST_F(TextViewTest, MouseSelectsByDragWordAndLine) {
    Show(LinesRtf({"alpha beta gamma", "second line", "third"}));
    Mouse(QEvent::MouseButtonPress, CellOf(0, 6));
    Mouse(QEvent::MouseMove, CellOf(1, 3));
    Mouse(QEvent::MouseButtonRelease, CellOf(1, 3));
    EXPECT_EQ(Selected(), "beta gamma\nsec");
    Mouse(QEvent::MouseButtonPress, CellOf(2, 2), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "beta gamma\nsecond line\nth") << "Shift+click extends";

    Mouse(QEvent::MouseButtonPress, CellOf(0, 7));
    Mouse(QEvent::MouseButtonRelease, CellOf(0, 7));
    Mouse(QEvent::MouseButtonDblClick, CellOf(0, 7));
    EXPECT_EQ(Selected(), "beta") << "a double click takes the word";
    Mouse(QEvent::MouseButtonRelease, CellOf(0, 7));
    Mouse(QEvent::MouseButtonPress, CellOf(0, 7));
    EXPECT_EQ(Selected(), "alpha beta gamma\n") << "a third click takes the line";
}

TEST_F(TextViewTest, ContextMenuOffersCopyAndSelectAll) {
    Show(LinesRtf({"one", "two"}));
    QStringList texts;
    std::vector<bool> enabled;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* selectAll = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            texts << action->text().section(u'\t', 0, 0);
            enabled.push_back(action->isEnabled());
            selectAll = action;
        }
        menu->close();
        selectAll->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, CellOf(0, 1),
                            view_->viewport()->mapToGlobal(CellOf(0, 1)));
    QApplication::sendEvent(view_->viewport(), &event);
    EXPECT_EQ(texts, (QStringList{"&Copy", "Select All"}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true})) << "Copy waits for a selection";
    EXPECT_EQ(Selected(), "one\ntwo");
}

// The most saturated pixel of a colour inside a box of the viewport's picture.
bool BoxHolds(const QImage& image, const QRect& box, QRgb colour) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) < 40 &&
                std::abs(qGreen(pixel) - qGreen(colour)) < 40 &&
                std::abs(qBlue(pixel) - qBlue(colour)) < 40) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(TextViewTest, PaintingShowsRunColoursOnTheBackground) {
    SetViewFont(kViewControl, "DejaVu Sans Mono", 20);
    SetViewBackground(kViewControl, 0x0000FF00);  // green
    Show(
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\fs40"
        "\\cf1\\b MMMM\\cf2 WWWW}");
    const QImage image = view_->viewport()->grab().toImage();
    const qreal advance = QFontMetricsF(view_->font()).horizontalAdvance(u'M');
    const int height = static_cast<int>(view_->LineHeight());
    const QRect red(4, 4, static_cast<int>(4 * advance), height);
    const QRect blue(static_cast<int>(4 + 4 * advance) + 1, 4, static_cast<int>(4 * advance) - 2,
                     height);
    EXPECT_TRUE(BoxHolds(image, red, qRgb(255, 0, 0)));
    EXPECT_FALSE(BoxHolds(image, red, qRgb(0, 0, 255)));
    EXPECT_TRUE(BoxHolds(image, blue, qRgb(0, 0, 255)));
    EXPECT_FALSE(BoxHolds(image, blue, qRgb(255, 0, 0)));
    EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2), qRgb(0, 255, 0));

    // The selection stays visible without the focus, in the highlight colour.
    view_->SelectAll();
    view_->clearFocus();
    const QImage selected = view_->viewport()->grab().toImage();
    const QColor highlight = view_->palette().color(QPalette::Inactive, QPalette::Highlight);
    EXPECT_EQ(selected.pixel(5, 5), highlight.rgb());
}

TEST_F(TextViewTest, TabsStopEveryEightyPixels) {
    Show(LinesRtf({"\tx", "ab\tx", std::string(12, 'a') + "\tx"}));
    const std::string text = ViewText(kViewControl);
    const qreal advance = QFontMetricsF(view_->font()).horizontalAdvance(u'a');
    const qreal stops[] = {80.0, 80.0, 12 * advance < 80 ? 80.0 : 160.0};
    std::size_t line = 0;
    for (std::size_t at = text.find('x'); at != std::string::npos; at = text.find('x', at + 1)) {
        Mouse(QEvent::MouseButtonPress,
              QPoint(static_cast<int>(4 + stops[line] + 1), CellOf(line, 0).y()));
        EXPECT_EQ(view_->Caret(), at) << "line " << line;
        ++line;
    }
    EXPECT_EQ(line, 3u);
}

TEST_F(TextViewTest, FontSetLaterAppliesToTheShownText) {
    Show(LinesRtf(NumberedLines(50)));
    const qreal small = view_->LineHeight();
    SetViewFont(kViewControl, "DejaVu Sans Mono", 20);
    EXPECT_GT(view_->LineHeight(), small * 1.5);
    QScrollBar* bar = view_->verticalScrollBar();
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 50) << "the range follows the new line height";
}

TEST_F(TextViewTest, BigTextInChunksEqualsTheWholeText) {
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
    ASSERT_EQ(view_->Content().LineCount(), lines);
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
        ASSERT_EQ(view_->Content().LineCount(), lines);
    }
}

TEST_F(TextViewTest, FindBarFindsAsTypedMarksEveryMatchAndCloses) {
    Show(LinesRtf({"alpha Beta", "beta gamma", "BETA beta"}));
    SetFindBarTexts(kViewControl, {"Find:", "Match case", "Not found", "Next", "Previous"});
    ShowFindBar(kViewControl);
    ASSERT_TRUE(FindBarShown(kViewControl));
    QLineEdit* field = FindField();
    Type(field, QStringLiteral("bet"));
    EXPECT_EQ(Selected(), "Bet") << "the first match, whatever its case";
    EXPECT_EQ(view_->SelectionStart(), 6u);
    Type(field, QStringLiteral("a"));
    EXPECT_EQ(Selected(), "Beta") << "typing on grows the match where it stands";
    EXPECT_EQ(FindBarStatus(kViewControl), "1 / 4");

    // Every match is marked: the third line's second word has the marks' background.
    const QImage marked = view_->viewport()->grab().toImage();
    const QPoint cell = CellOf(2, 6);
    EXPECT_TRUE(BoxHolds(marked, QRect(cell - QPoint(2, 2), QSize(4, 4)), qRgb(255, 196, 64)));

    Press(field, Qt::Key_Return);
    EXPECT_EQ(view_->SelectionStart(), 11u);
    EXPECT_EQ(FindBarStatus(kViewControl), "2 / 4");
    Press(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(view_->SelectionStart(), 6u);
    EXPECT_TRUE(FindInView(kViewControl, false)) << "before the first comes the last";
    EXPECT_EQ(view_->SelectionStart(), 27u);

    // With the switch only the exact case matches.
    view_->parentWidget()->findChild<QCheckBox*>()->click();
    EXPECT_EQ(ViewFindCount(kViewControl).total, 2u);
    SetFindText(kViewControl, "BETA", true);
    EXPECT_EQ(Selected(), "BETA");
    EXPECT_EQ(ViewFindCount(kViewControl).current, 1u);
    EXPECT_EQ(ViewFindCount(kViewControl).total, 1u);
    Type(field, QStringLiteral("x"));
    EXPECT_EQ(FindBarStatus(kViewControl), "Not found");
    EXPECT_FALSE(FindInView(kViewControl, true));

    Press(field, Qt::Key_Escape);
    EXPECT_FALSE(FindBarShown(kViewControl));
    EXPECT_TRUE(view_->Search().Empty()) << "the marks go with the bar";
    EXPECT_EQ(FindText(kViewControl), "BETAx") << "the text stays for the next search";
    // Escape in the text closes it too; F3 opens it again on the same text.
    SetFindText(kViewControl, "gamma", false);
    EXPECT_TRUE(FindInView(kViewControl, true));
    EXPECT_TRUE(FindBarShown(kViewControl));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(FindBarShown(kViewControl));

    // A selection within one line becomes the text to find.
    SelectInView(kViewControl, 0, 5);
    ShowFindBar(kViewControl);
    EXPECT_EQ(FindText(kViewControl), "alpha");
}

TEST_F(TextViewTest, MatchesOfALargeTextAreCountedWhileTheLoopRuns) {
    const std::string line = std::string(90, 'x') + "needle";
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += line + "\\line ";
    Show("{\\rtf1 " + text + "}");
    ShowFindBar(kViewControl);
    SetFindText(kViewControl, "NEEDLE", false);
    EXPECT_EQ(view_->SelectionStart(), 90u) << "the first match is found at once";
    EXPECT_FALSE(view_->Matches().complete) << "20 MB are not counted in one go";
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return view_->Matches().complete; }));
    EXPECT_EQ(view_->Matches().total, 200000u);
    EXPECT_EQ(FindBarStatus(kViewControl), "1 / 200000");
}

TEST_F(TextViewTest, ZoomScalesTheTextButNotTheFont) {
    Show(LinesRtf(NumberedLines(400)));
    GoToViewLine(kViewControl, 200);
    const std::size_t top = view_->TopLine();
    EXPECT_EQ(ViewCaretLine(kViewControl), 200u);
    EXPECT_LE(top, 200u);
    EXPECT_GT(top + static_cast<std::size_t>(view_->VisibleLines()), 200u);
    const qreal normal = view_->LineHeight();
    ZoomView(kViewControl, 2);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 125);
    EXPECT_GT(view_->LineHeight(), normal * 1.15);
    EXPECT_EQ(ViewFontPoints(kViewControl), 10) << "the font stays as set";
    EXPECT_EQ(view_->TopLine(), top) << "the top line stays at the top";

    // Ctrl with the wheel: a step per notch, and half notches add up.
    QWheelEvent wheel(QPointF(20, 20), view_->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -60), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &wheel);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 125);
    QApplication::sendEvent(view_->viewport(), &wheel);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 110);
    ZoomView(kViewControl, 100);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 500) << "zoom has a largest step";
    ResetViewZoom(kViewControl);
    EXPECT_EQ(view_->LineHeight(), normal);
    // A new font keeps the zoom.
    ZoomView(kViewControl, -1);
    SetViewFont(kViewControl, "DejaVu Sans Mono", 10);
    EXPECT_EQ(ViewZoomPercent(kViewControl), 90);
}

TEST_F(TextViewTest, PlaceComesBackAfterANewVersionOfTheText) {
    Show(LinesRtf(NumberedLines(300)));
    view_->verticalScrollBar()->setValue(120);
    SelectInView(kViewControl, 1300, 1310);
    view_->verticalScrollBar()->setValue(120);
    const ViewPlace place = ViewPlaceOf(kViewControl);
    Show(LinesRtf(NumberedLines(310)));
    EXPECT_EQ(view_->TopLine(), 0u) << "a new text starts at the top";
    RestoreViewPlace(kViewControl, place);
    EXPECT_EQ(view_->TopLine(), 120u);
    EXPECT_EQ(ViewSelectionStart(kViewControl), 1300u);
    EXPECT_EQ(ViewSelectionEnd(kViewControl), 1310u);
    // A shorter version keeps what it can.
    Show(LinesRtf(NumberedLines(5)));
    RestoreViewPlace(kViewControl, place);
    EXPECT_EQ(ViewSelectionEnd(kViewControl), ViewText(kViewControl).size());
}

TEST_F(TextViewTest, CopyPutsTheProgramsFormatsBesideThePlainText) {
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
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(asked[0], 2u);
    EXPECT_EQ(asked[1], 6u);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("e\ntw"));
    EXPECT_EQ(data->html(), QStringLiteral(u"<b>caf\u00e9</b>"));
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")), QByteArray("{\\rtf1 caf\\'e9}"));
}

// A page of the print as an image of 96 pixels per inch, A4-sized.
QImage PrintedPage(TextView& view, int page, int* pages = nullptr) {
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (pages != nullptr) *pages = CountViewPages(view, image);
    PaintViewPages(view, painter, image, QRectF(image.rect()), QStringLiteral("demo.zt"), page,
                   page, [] { return true; });
    return image;
}

TEST_F(TextViewTest, PrintedPagesWrapLongLinesAndKeepTheColoursOnWhitePaper) {
    SetViewBackground(kViewControl, 0x00DFFFFF);  // the default's light yellow
    std::vector<std::string> lines = NumberedLines(150);
    lines[0] = std::string(300, 'w');  // wider than the page
    Show(LinesRtf(lines));
    int pages = 0;
    const QImage first = PrintedPage(*view_, 1, &pages);
    int unwrappedPages = 0;
    Show(LinesRtf(NumberedLines(150)));
    PrintedPage(*view_, 1, &unwrappedPages);
    EXPECT_GT(pages, 1);
    EXPECT_GE(pages, unwrappedPages);
    // Red text (colour 1 of the test text) on paper left white.
    EXPECT_TRUE(BoxHolds(first, QRect(0, 30, 400, 200), qRgb(255, 0, 0)));
    EXPECT_EQ(first.pixel(first.width() - 3, first.height() - 3), qRgb(255, 255, 255));
    std::size_t background = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            background += first.pixel(x, y) == qRgb(255, 255, 223) ? 1 : 0;
    }
    EXPECT_EQ(background, 0u) << "the light background gives way to the paper";

    // A dark background is printed, so that light text stays readable.
    SetViewBackground(kViewControl, 0x00202020);
    const QImage dark = PrintedPage(*view_, 2);
    EXPECT_EQ(dark.pixel(dark.width() - 3, dark.height() - 3), qRgb(0x20, 0x20, 0x20));
}

TEST_F(TextViewTest, PdfIsHandedToTheSinkAndAFailingSinkFailsIt) {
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

}  // namespace
}  // namespace tintwell
