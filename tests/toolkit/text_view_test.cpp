// Tests of what only the Qt text view has: the search's case folding against Qt's, RTF under
// both of the names Linux programs look for, and the selection's colour without the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <string>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/qt/text_view.h"
#include "toolkit/text/windows_1252.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using test::ChunkSource;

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

class QtTextViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureToolkit();
        ASSERT_TRUE(OpenWindow(kMainWindow, 0, 0, 400, 300, "view", kWindowNormal, 0));
        ASSERT_TRUE(CreateRichTextView(kMainWindow, kViewControl, 0, 0, 400, 300));
        view_ = TextViewOf(kViewControl);
        ChunkSource source{"{\\rtf1 one\\line two}"};
        EditStream stream = source.Stream();
        StreamIn(kViewControl, stream);
    }
    void TearDown() override { ShutdownToolkit(); }

    // Looked up in SetUp and not owned here; the toolkit is shut down in TearDown.
    TextView* view_ = nullptr;
};

TEST_F(QtTextViewTest, RtfGoesUnderBothOfItsNames) {
    SetViewCopyFormats(kViewControl,
                       [](std::size_t, std::size_t, std::string& html, std::string& rtf) {
                           html = "<b>one</b>";
                           rtf = "{\\rtf1 one}";
                       });
    SelectInView(kViewControl, 0, 3);
    CopyViewSelection(kViewControl);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")), QByteArray("{\\rtf1 one}"));
    EXPECT_EQ(data->data(QStringLiteral("text/richtext")), QByteArray("{\\rtf1 one}"));
}

TEST_F(QtTextViewTest, SelectionKeepsItsColourWithoutTheFocus) {
    view_->SelectAll();
    view_->clearFocus();
    const QImage selected = view_->viewport()->grab().toImage();
    const QColor highlight = view_->palette().color(QPalette::Inactive, QPalette::Highlight);
    EXPECT_EQ(selected.pixel(5, 5), highlight.rgb());
}

}  // namespace
}  // namespace tintwell
