// The text views' shared state and steps: appending, selecting all, following the end, zoom,
// scrolling by rows, search, and telling the program of a change.
#include "toolkit/text/view_base.h"

#include <utility>

#include "toolkit/text/windows_1252.h"

namespace tintwell {

ViewBase::ViewBase() : content_(std::make_shared<ViewContent>()) {}

void ViewBase::TakeContent(std::shared_ptr<ViewContent> content) {
    content_ = std::move(content);
    ++contentSerial_;
    caret_ = anchor_ = 0;
    caretAtRowEnd_ = false;
    goalX_ = -1;
}

void ViewBase::ShowNewContent() {
    UpdateScrollBars();
    if (followEnd_) ShowEnd();
    // A search made for the bytes of another encoding is made anew.
    if (!searchPattern_.empty()) {
        const std::string pattern = std::exchange(searchPattern_, std::string());
        SetSearch(pattern, searchMatchCase_);
    }
    CountMatches();
    Repaint();
    NoteChange(true);
}

void ViewBase::AppendContent(const std::string& text, const std::vector<RtfRun>& runs,
                             const std::vector<RtfCharFormat>& formats) {
    const std::size_t lines = content_->LineCount();
    const std::size_t formatCount = content_->FormatCount();
    content_->Append(text, runs, formats);
    if (content_->FormatCount() != formatCount) {
        // Formats first met now are measured; the rows with them.
        UpdateFonts();
    } else {
        rows_.ContentGrew();
    }
    const std::size_t longest = content_->LongestLine();
    const double widest = widest_;
    if (!wrap_ && longest >= lines - 1) {
        widest_ = std::max(widest_, LineWidth(*content_, ScreenLayout(), longest));
    }
    // The bars follow the rows and the widest line; a stream that only lengthens a line that
    // stays narrower leaves them as they are.
    if (lines != content_->LineCount() || wrap_ || widest_ > widest) UpdateScrollBars();
    if (followEnd_) ShowEnd();
    // Only what is in view is painted anew: the last rows, where the text grows.
    if (top_.line + RowsShown() + 1 >= lines) Repaint();
}

void ViewBase::NoteChange(bool contentReplaced) {
    if (!contentReplaced && toldCaret_ == caret_ && toldAnchor_ == anchor_) return;
    toldCaret_ = caret_;
    toldAnchor_ = anchor_;
    if (changed) changed();
}

void ViewBase::SelectAll() {
    anchor_ = 0;
    caret_ = content_->Size();
    goalX_ = -1;
    Repaint();
    NoteChange();
}

void ViewBase::SetFollowEnd(bool follow) {
    followEnd_ = follow;
    if (follow) ShowEnd();
}

void ViewBase::ZoomBy(int steps) {
    const std::size_t step = ZoomStepAfter(zoomStep_, steps);
    if (step == zoomStep_) return;
    const std::size_t top = top_.line;
    zoomStep_ = step;
    UpdateFonts();
    widest_ = LineWidth(*content_, ScreenLayout(), content_->LongestLine());
    top_ = {top, 0};
    UpdateScrollBars();
    Repaint();
}

void ViewBase::ResetZoom() {
    ZoomBy(static_cast<int>(kNormalZoom) - static_cast<int>(zoomStep_));
}

void ViewBase::SetSearch(const std::string& pattern, bool matchCase) {
    if (pattern == searchPattern_ && searchMatchCase_ == matchCase && !pattern.empty()) return;
    searchPattern_ = pattern;
    searchMatchCase_ = matchCase;
    if (matchCase) {
        search_ = TextSearch(pattern, nullptr);
    } else if (content_->IsUtf8()) {
        search_ = TextSearch::Utf8Folded(pattern);
    } else {
        search_ = TextSearch(pattern, &Windows1252CaseFolding());
    }
    CountMatches();
    Repaint();
}

void ViewBase::ScrollRows(long long rows) {
    ScrollTo(rows_.Step(top_, rows));
}

bool ViewBase::RowShown(const ViewRows::Place& place) {
    if (place < top_) return false;
    return !(rows_.Step(top_, static_cast<long long>(RowsShown()) - 1) < place);
}

void ViewBase::RevealCentred(std::size_t position) {
    const ViewRows::Place place = rows_.PlaceOf(std::min(position, content_->Size()), false);
    if (!RowShown(place)) ScrollTo(rows_.Step(place, -static_cast<long long>(RowsShown() / 2)));
}

std::size_t ViewBase::FindFrom(std::size_t from, bool forward) const {
    return search_.FindWrapping(content_->Text(), content_->Size(), from, forward);
}

bool ViewBase::SelectionIsMatch() const {
    return IsMatch(search_, content_->Text(), content_->Size(), SelectionStart(), SelectionEnd());
}

}  // namespace tintwell
