// The find bar's steps over its view.
#include "toolkit/text/find_steps.h"

#include "toolkit/text/text_search.h"

namespace tintwell {

bool SearchAsTyped(FindView& view, const std::string& pattern, bool representable, bool matchCase,
                   std::size_t origin) {
    // A pattern the view cannot hold clears the marks, so those of the previous pattern do not
    // stay behind.
    view.SetSearch(representable ? pattern : std::string(), matchCase);
    if (pattern.empty()) return true;
    const std::size_t at = representable ? view.FindFrom(origin, true) : TextSearch::npos;
    if (at == TextSearch::npos) {
        // Each keystroke searches from the same origin, so a longer pattern can keep the match
        // already shown.
        view.Select(origin, origin);
        return false;
    }
    view.RevealCentred(at);
    view.Select(at, at + pattern.size());
    return true;
}

bool FindNextMatch(FindView& view, const std::string& pattern, bool representable, bool matchCase,
                   bool forward, std::size_t& foundAt) {
    // Unlike SearchAsTyped, an empty pattern leaves the marks alone; on every false return the
    // selection and foundAt stay as they were.
    if (pattern.empty()) return false;
    view.SetSearch(representable ? pattern : std::string(), matchCase);
    // Starting behind the selection going forward, and at its start going back, steps past the
    // match now selected.
    const std::size_t from = forward ? view.SelectionEnd() : view.SelectionStart();
    const std::size_t at = representable ? view.FindFrom(from, forward) : TextSearch::npos;
    if (at == TextSearch::npos) return false;
    view.RevealCentred(at);
    view.Select(at, at + pattern.size());
    foundAt = at;
    return true;
}

std::string SelectionToFind(const ViewContent& content, std::size_t start, std::size_t end) {
    const std::string selected = content.TextRange(start, end);
    return selected.find('\n') == std::string::npos ? selected : std::string();
}

}  // namespace tintwell
