// Finding a text in the view's text, exactly or without regard to case. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/text/windows_1252.h"

namespace tintwell {

// A text to find in the view's text, exactly or without regard to case: fold then maps every
// byte to the byte it matches as. Matches are counted from the start of a text without overlap.
class TextSearch {
  public:
    using FoldTable = CaseFoldTable;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TextSearch() = default;
    TextSearch(std::string pattern, const FoldTable* fold);
    // A UTF-8 pattern found in a UTF-8 text without regard to case: a character matches the
    // characters FoldCase folds as it does (both of a length in bytes); a byte of the text
    // outside a well-formed sequence matches none of a pattern's characters.
    static TextSearch Utf8Folded(std::string pattern);
    bool Empty() const { return pattern_.empty(); }
    std::size_t Size() const { return pattern_.size(); }
    bool MatchesCase() const { return fold_ == nullptr && !utf8Folded_; }
    const std::string& Pattern() const { return pattern_; }

    // The first match of text[0, end) that starts in [from, startLimit), or npos.
    std::size_t First(const char* text, std::size_t from, std::size_t startLimit,
                      std::size_t end) const;
    // The last match of text[0, end) that starts in [from, before), or npos.
    std::size_t Last(const char* text, std::size_t from, std::size_t before, std::size_t end) const;

    // The first match at or after from (forward), or the last one that starts before from,
    // wrapping round the ends of text[0, size); npos when there is none.
    std::size_t FindWrapping(const char* text, std::size_t size, std::size_t from,
                             bool forward) const;

  private:
    bool MatchesAt(const char* text, std::size_t at) const;

    std::string pattern_;  // folded when fold_ is set
    const FoldTable* fold_ = nullptr;
    bool utf8Folded_ = false;
    std::u32string folded_;           // the pattern's characters, folded, when utf8Folded_
    std::array<bool, 256> starts_{};  // the bytes a match can begin with
    int startVariants_ = 0;
    unsigned char onlyStart_ = 0;  // the one such byte, when there is one
};

// Whether text[start, end), a stretch of a text of size bytes, is a match of search.
bool IsMatch(const TextSearch& search, const char* text, std::size_t size, std::size_t start,
             std::size_t end);

// Where the matches of text[start, end) begin, in order, for the marks of a search.
std::vector<std::size_t> MatchesBetween(const TextSearch& search, const char* text,
                                        std::size_t start, std::size_t end);

// Counts the matches of a text and those before a position, in slices, so that a view of a large
// text goes on answering between them.
class MatchCounter {
  public:
    // Starts over for search (kept by reference until the next Start) in a text of size bytes;
    // "before" is measured at before.
    void Start(const TextSearch& search, std::size_t size, std::size_t before);
    // Counts on for up to bytes more of text; true once the count is complete.
    bool Slice(const char* text, std::size_t bytes);
    std::size_t Total() const { return total_; }
    std::size_t Before() const { return before_; }
    bool Complete() const { return complete_; }

  private:
    const TextSearch* search_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;  // where the count goes on
    std::size_t measuredAt_ = 0;
    std::size_t total_ = 0;
    std::size_t before_ = 0;
    bool complete_ = true;
};

// The find bar's status of a count: "n / m" with the match the selection is on, "m" when it is on
// none.
std::string MatchStatus(std::size_t current, std::size_t total);

}  // namespace tintwell
