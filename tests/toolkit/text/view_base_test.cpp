// Tests of what both views decide alike: when a growing text sets the scroll bars and paints
// anew, and when the program is told of a change.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "toolkit/text/view_base.h"

namespace tintwell {
namespace {

// A view whose toolkit only counts what it was asked to do; a page of three rows.
class CountingView : public ViewBase {
  public:
    CountingView() {
        layout_.advances.assign(1, {});
        layout_.advances[0].fill(10);
    }
    void SetContent(std::shared_ptr<ViewContent> content) override {
        TakeContent(std::move(content));
        rows_.Reset(*content_, layout_, 0);
        top_ = {};
        ShowNewContent();
    }
    void Append(const std::string& text) { AppendContent(text, {RtfRun{0, text.size(), 0}}, {{}}); }
    void PutTop(std::size_t line) { top_ = {line, 0}; }
    void Select(std::size_t anchor, std::size_t caret) override {
        anchor_ = anchor;
        caret_ = caret;
        NoteChange();
    }
    void PutPlace(const StreamPlace& /*place*/) override {}
    std::size_t RowsShown() const override { return 3; }
    void CountMatches() override {}
    double Widest() const { return widest_; }

    int bars = 0;
    int repaints = 0;
    int ends = 0;

  private:
    const ViewMetrics& ScreenLayout() const override { return layout_; }
    void UpdateFonts() override { rows_.Reset(*content_, layout_, 0); }
    void UpdateScrollBars() override { ++bars; }
    void ShowEnd() override { ++ends; }
    void Repaint() override { ++repaints; }
    void ScrollTo(ViewRows::Place place) override { top_ = place; }

    ViewMetrics layout_;
};

std::shared_ptr<ViewContent> LinesOf(const std::string& text) {
    auto content = std::make_shared<ViewContent>();
    content->Append(text, {RtfRun{0, text.size(), 0}}, {RtfCharFormat{}});
    return content;
}

TEST(ViewBase, AppendSetsBarsAndPaintsWhereTheTextGrows) {
    struct Case {
        const char* name;
        std::size_t top;       // the line at the top before the append
        const char* appended;  // to a text of ten lines, the first five wide, the last "j"
        int bars;
        int repaints;
    };
    const Case cases[] = {
        {"more of the last line, narrower than the first", 0, "j", 0, 0},
        {"more of the last line, the widest now", 0, "jjjjj", 1, 0},
        {"new lines", 0, "\nk\nl", 1, 0},
        {"the last rows in view", 6, "j", 0, 1},
        {"the top just too high", 5, "j", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingView view;
        view.SetContent(LinesOf("aaaaa\nb\nc\nd\ne\nf\ng\nh\ni\nj"));
        view.PutTop(c.top);
        view.bars = view.repaints = 0;
        view.Append(c.appended);
        EXPECT_EQ(view.bars, c.bars);
        EXPECT_EQ(view.repaints, c.repaints);
        EXPECT_EQ(view.ends, 0);
    }
    // The widest line is measured as the last one grows, and the end followed when asked.
    CountingView view;
    view.SetContent(LinesOf("abc\nd"));
    view.SetFollowEnd(true);
    view.Append("efgh");
    EXPECT_EQ(view.Widest(), 50);
    EXPECT_EQ(view.ends, 2);
    EXPECT_EQ(view.Content().TextRange(0, view.Content().Size()), "abc\ndefgh");
}

TEST(ViewBase, TellsOfEachChangeOnce) {
    CountingView view;
    int told = 0;
    view.changed = [&told] { ++told; };
    view.SetContent(LinesOf("some text"));
    EXPECT_EQ(told, 1);
    view.SelectAll();
    view.SelectAll();
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(view.HasSelection());
    // A new content is told of even where the caret stands as it stood.
    view.Select(0, 0);
    view.SetContent(LinesOf("other"));
    EXPECT_EQ(told, 4);
    EXPECT_EQ(view.ContentSerial(), 2U);
}

}  // namespace
}  // namespace tintwell
