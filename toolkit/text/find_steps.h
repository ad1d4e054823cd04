// The find bar's steps, the same on both toolkits: searching as the user types from where the
// search began, the next or previous match round the ends, and the text a selection gives the
// field. The toolkits show the field, the switch and the status; their views are FindViews.
// Standard library only.
#pragma once

#include <cstddef>
#include <string>

#include "toolkit/text/view_content.h"

namespace tintwell {

// What the find bar needs of its view.
class FindView {
  public:
    virtual ~FindView() = default;
    // Every match of pattern is marked; an empty pattern clears the marks.
    virtual void SetSearch(const std::string& pattern, bool matchCase) = 0;
    // The first match at or after from (forward), or the last one before it, round the ends.
    virtual std::size_t FindFrom(std::size_t from, bool forward) const = 0;
    // The line of position is scrolled to the middle when it is not in view.
    virtual void RevealCentred(std::size_t position) = 0;
    virtual void Select(std::size_t anchor, std::size_t caret) = 0;
    virtual std::size_t SelectionStart() const = 0;
    virtual std::size_t SelectionEnd() const = 0;
};

// The field holds pattern, or a text the view's bytes cannot hold (representable false), and
// the switch matchCase. Searching as typed starts at origin: the match found there is selected
// and shown; with none the caret goes back to origin. True when a match was found or the
// pattern is empty.
bool SearchAsTyped(FindView& view, const std::string& pattern, bool representable, bool matchCase,
                   std::size_t origin);
// The next (or previous) match after (before) the selection: selected and shown, its start in
// foundAt. False when the pattern is empty or nothing matches.
bool FindNextMatch(FindView& view, const std::string& pattern, bool representable, bool matchCase,
                   bool forward, std::size_t& foundAt);
// The text the field takes when the bar opens: the selection when it lies within one line.
std::string SelectionToFind(const ViewContent& content, std::size_t start, std::size_t end);

}  // namespace tintwell
