// Finding a text by its first byte and a compare, folded or exact.
#include "toolkit/text/text_search.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "toolkit/text/utf8_text.h"

namespace tintwell {

// Finds a pattern in bytes in one of three ways: exactly, through a byte fold table, or by folded
// UTF-8 characters. Setting up a search folds the pattern and marks the bytes a match can begin
// with; First and Last use those marks to pass over most positions cheaply and leave the full
// compare to MatchesAt. Wrapping searches, lists of matches and the sliced count are all built on
// these two. Positions are byte offsets, and npos means no match. MatchCounter keeps a pointer to
// its search, which has to stay alive and unchanged while the count goes on.
TextSearch::TextSearch(std::string pattern, const FoldTable* fold)
    : pattern_(std::move(pattern)), fold_(fold) {
    if (pattern_.empty()) return;
    if (fold_ != nullptr) {
        for (char& c : pattern_)
            c = static_cast<char>((*fold_)[static_cast<unsigned char>(c)]);
    }
    const auto first = static_cast<unsigned char>(pattern_[0]);
    for (std::size_t b = 0; b < starts_.size(); ++b) {
        const bool starts = fold_ != nullptr ? (*fold_)[b] == first : b == first;
        if (!starts) continue;
        starts_[b] = true;
        onlyStart_ = static_cast<unsigned char>(b);
        ++startVariants_;
    }
}

TextSearch TextSearch::Utf8Folded(std::string pattern) {
    TextSearch search;
    search.pattern_ = std::move(pattern);
    search.utf8Folded_ = true;
    const std::string& bytes = search.pattern_;
    for (std::size_t i = 0; i < bytes.size();) {
        const TextCharacter character = Utf8CharacterAt(bytes.data(), bytes.size(), i);
        search.folded_.push_back(FoldCase(character.codePoint));
        i += character.length;
    }
    // An empty pattern has no first character to take; its searches give npos.
    if (search.folded_.empty()) return search;
    // The lead bytes of every character that folds as the first one does.
    const char32_t first = search.folded_.front();
    // Counts lead bytes, not characters: é (C3 A9) and É (C3 89) share C3, so marking both leaves
    // one variant and First can still use memchr.
    auto mark = [&search](char32_t c) {
        std::string lead;
        AppendUtf8(c, lead);
        const auto byte = static_cast<unsigned char>(lead.front());
        if (!search.starts_[byte]) ++search.startVariants_;
        search.starts_[byte] = true;
        search.onlyStart_ = byte;
    };
    // Marked apart from the scan, since the first character may lie outside the ranges below, as a
    // CJK one does.
    mark(first);
    for (const auto& [low, high] :
         {std::pair<char32_t, char32_t>{0, 0x52F}, {0x1E00, 0x1EFF}, {0xFF21, 0xFF5A}}) {
        for (char32_t c = low; c <= high; ++c) {
            if (c != first && FoldCase(c) == first) mark(c);
        }
    }
    return search;
}

// Checks no bounds in the exact and byte-folded compares: the caller makes sure that the pattern's
// length in bytes fits between at and the end of the text.
bool TextSearch::MatchesAt(const char* text, std::size_t at) const {
    if (utf8Folded_) {
        // Folded letters are as long as their folds, so a match is as long as the pattern.
        const std::size_t limit = at + pattern_.size();
        std::size_t i = at;
        for (const char32_t expected : folded_) {
            if (i >= limit) return false;
            const TextCharacter character = Utf8CharacterAt(text, limit, i);
            if (!character.wellFormed || FoldCase(character.codePoint) != expected) return false;
            i += character.length;
        }
        // The characters must also use up the pattern's length exactly, or the match would be
        // shorter than Size() tells callers.
        return i == limit;
    }
    if (fold_ == nullptr) return std::memcmp(text + at, pattern_.data(), pattern_.size()) == 0;
    for (std::size_t k = 0; k < pattern_.size(); ++k) {
        if ((*fold_)[static_cast<unsigned char>(text[at + k])] !=
            static_cast<unsigned char>(pattern_[k])) {
            return false;
        }
    }
    return true;
}

std::size_t TextSearch::First(const char* text, std::size_t from, std::size_t startLimit,
                              std::size_t end) const {
    if (pattern_.empty() || end < pattern_.size()) return npos;
    // One past the last place where the pattern still fits: with end 10 and a pattern of 3 bytes
    // it is 8, so 7 is the last start tried. The check above keeps the subtraction from wrapping
    // round.
    startLimit = std::min(startLimit, end - pattern_.size() + 1);
    for (std::size_t at = from; at < startLimit;) {
        if (startVariants_ == 1) {
            // Most patterns begin with a byte of one form only: the library's scan finds it.
            const void* found = std::memchr(text + at, onlyStart_, startLimit - at);
            if (found == nullptr) return npos;
            at = static_cast<std::size_t>(static_cast<const char*>(found) - text);
        } else if (!starts_[static_cast<unsigned char>(text[at])]) {
            ++at;
            continue;
        }
        if (MatchesAt(text, at)) return at;
        ++at;
    }
    return npos;
}

std::size_t TextSearch::Last(const char* text, std::size_t from, std::size_t before,
                             std::size_t end) const {
    if (pattern_.empty() || end < pattern_.size()) return npos;
    before = std::min(before, end - pattern_.size() + 1);
    // Stepping down before the look leaves out before itself and lets from be 0 without the
    // unsigned position wrapping.
    for (std::size_t at = before; at > from;) {
        --at;
        if (starts_[static_cast<unsigned char>(text[at])] && MatchesAt(text, at)) return at;
    }
    return npos;
}

std::size_t TextSearch::FindWrapping(const char* text, std::size_t size, std::size_t from,
                                     bool forward) const {
    from = std::min(from, size);
    if (forward) {
        const std::size_t found = First(text, from, size, size);
        // The second pass limits only where a match starts, not where it ends, so one that runs
        // across from is found too.
        return found != npos ? found : First(text, 0, from, size);
    }
    const std::size_t found = Last(text, 0, from, size);
    return found != npos ? found : Last(text, from, size, size);
}

bool IsMatch(const TextSearch& search, const char* text, std::size_t size, std::size_t start,
             std::size_t end) {
    // With the lengths equal, a forward search from start gives start back only if a match begins
    // right there.
    return !search.Empty() && end - start == search.Size() &&
           search.FindWrapping(text, size, start, true) == start;
}

std::vector<std::size_t> MatchesBetween(const TextSearch& search, const char* text,
                                        std::size_t start, std::size_t end) {
    std::vector<std::size_t> matches;
    if (search.Empty()) return matches;
    // Each search goes on behind the match before, so matches don't overlap: "aa" in "aaaa" gives
    // 0 and 2.
    for (std::size_t at = search.First(text, start, end, end); at != TextSearch::npos;
         at = search.First(text, at + search.Size(), end, end)) {
        matches.push_back(at);
    }
    return matches;
}

void MatchCounter::Start(const TextSearch& search, std::size_t size, std::size_t before) {
    search_ = &search;
    size_ = size;
    at_ = 0;
    measuredAt_ = before;
    total_ = 0;
    before_ = 0;
    complete_ = search.Empty();
}

bool MatchCounter::Slice(const char* text, std::size_t bytes) {
    if (complete_) return true;
    // Taking the smaller of bytes and what is left keeps the sum from overflowing for a huge
    // bytes.
    const std::size_t limit = at_ + std::min(bytes, size_ - at_);
    // Only the start of a match is held to the slice; its end may lie anywhere in the text, so a
    // match across the border is counted once, by the slice it starts in.
    for (std::size_t at = search_->First(text, at_, limit, size_); at != TextSearch::npos;
         at = search_->First(text, at_, limit, size_)) {
        ++total_;
        if (at < measuredAt_) ++before_;
        at_ = at + search_->Size();
    }
    // A match may have carried at_ beyond limit, and going back would count an overlap. With "aa"
    // in "aaaaaa" and slices of 3, the first slice counts 0 and 2 and leaves at_ at 4; the second
    // counts 4, for a total of 3.
    at_ = std::max(at_, limit);
    complete_ = at_ >= size_;
    return complete_;
}

std::string MatchStatus(std::size_t current, std::size_t total) {
    // current counts from 1, so 0 is free to mean that the selection is on no match.
    return current > 0 ? std::to_string(current) + " / " + std::to_string(total)
                       : std::to_string(total);
}

}  // namespace tintwell
