// What the text views of both toolkits keep and decide alike: the content, its rows, the caret,
// anchor and top row, wrap, follow-end, zoom and search, and when the program is told of a change.
// The toolkits paint, measure and scroll through a few hooks. Standard library only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/text/find_steps.h"
#include "toolkit/text/text_search.h"
#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"
#include "toolkit/text/view_rows.h"
#include "toolkit/text/view_stream.h"
#include "toolkit/text/view_zoom.h"

namespace tintwell {

class ViewBase : public FindView, public StreamedView {
  public:
    ViewBase(const ViewBase&) = delete;
    ViewBase& operator=(const ViewBase&) = delete;

    const ViewContent& Content() const { return *content_; }
    // The content as a copy on the clipboard keeps it, as it was then.
    std::shared_ptr<const ViewContent> SharedContent() const { return content_; }
    // More text at the content's end, as a stream goes on (see ViewContent::Append).
    void AppendContent(const std::string& text, const std::vector<RtfRun>& runs,
                       const std::vector<RtfCharFormat>& formats) override;
    // Told apart from the content shown before and after: a stream that sees another stop.
    std::uint64_t ContentSerial() const override { return contentSerial_; }

    // Positions are byte indices into the content's text, from 0 to Size().
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    std::size_t SelectionStart() const override { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const override { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    void SelectAll();
    // The caret or the selection moved, or the content was replaced.
    std::function<void()> changed;

    std::size_t TopLine() const { return top_.line; }
    bool LineNumbers() const { return lineNumbers_; }
    // The last line kept in view when a new text comes.
    void SetFollowEnd(bool follow);
    bool FollowsEnd() const override { return followEnd_; }
    bool WordWrap() const { return wrap_; }

    // Zoom in steps of a fixed scale from the font's own size; the line at the top stays there.
    void ZoomBy(int steps);
    void ResetZoom();
    int ZoomPercent() const { return ZoomPercentOf(zoomStep_); }

    // Searching: every match of the pattern is marked wherever lines are painted. An empty
    // pattern clears the marks.
    void SetSearch(const std::string& pattern, bool matchCase) override;
    const TextSearch& Search() const { return search_; }
    // The first match at or after from (forward), or the last one that starts before from,
    // wrapping round the ends of the text; npos when there is none.
    std::size_t FindFrom(std::size_t from, bool forward) const override;
    // Whether the selection is a match of the search.
    bool SelectionIsMatch() const;
    // Counts the matches anew, "before" measured at the selection's start as it is now.
    virtual void CountMatches() = 0;
    // Scrolls the line of position to the middle of the view when it is not in view.
    void RevealCentred(std::size_t position) override;

  protected:
    ViewBase();
    ~ViewBase() override = default;

    // The toolkit's part.
    virtual const ViewMetrics& ScreenLayout() const = 0;
    // Measures the formats' fonts anew, the gutter and the rows with them.
    virtual void UpdateFonts() = 0;
    virtual void UpdateScrollBars() = 0;
    // Shows the last page.
    virtual void ShowEnd() = 0;
    // Paints the whole text pane anew.
    virtual void Repaint() = 0;
    // Shows place at the top (kept within the rows a last page leaves), the scroll bar with it.
    virtual void ScrollTo(ViewRows::Place place) = 0;

    void ScrollRows(long long rows);
    // Whether a row lies within the rows that fit whole from the top.
    bool RowShown(const ViewRows::Place& place);

    // The first steps of showing a new content: the caret at the start, the new serial.
    void TakeContent(std::shared_ptr<ViewContent> content);
    // The last steps, once fonts, rows and the top are set for it: the scroll bars, the end for
    // a view that follows it, the search made anew, and the program told.
    void ShowNewContent();
    // Tells of a caret or selection other than the one told of last.
    void NoteChange(bool contentReplaced = false);

    std::shared_ptr<ViewContent> content_;
    std::uint64_t contentSerial_ = 0;
    ViewRows rows_;
    bool wrap_ = false;
    ViewRows::Place top_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    bool caretAtRowEnd_ = false;
    double goalX_ = -1;  // where up and down aim, -1 for the caret's own x
    double widest_ = 0;  // the widest line seen so far, for the horizontal scroll range
    std::size_t zoomStep_ = kNormalZoom;
    bool lineNumbers_ = false;
    bool followEnd_ = false;
    std::string searchPattern_;  // the search as set, made anew for another encoding
    bool searchMatchCase_ = true;
    TextSearch search_;

  private:
    std::size_t toldCaret_ = 0;
    std::size_t toldAnchor_ = 0;
};

}  // namespace tintwell
