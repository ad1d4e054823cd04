// Finding a text in the view's text, exactly or without regard to case. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <string>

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
    bool Empty() const { return pattern_.empty(); }
    std::size_t Size() const { return pattern_.size(); }
    bool MatchesCase() const { return fold_ == nullptr; }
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
    std::array<bool, 256> starts_{};  // the bytes a match can begin with
    int startVariants_ = 0;
    unsigned char onlyStart_ = 0;  // the one such byte, when there is one
};

}  // namespace tintwell
