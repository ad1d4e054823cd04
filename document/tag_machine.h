// The state machine that the markup writers (the pages, BBCode) write their bodies with: the open
// elements as a state, each byte's style as a target, and the tags that lead from every state to
// every target computed once, so that each byte costs a lookup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/style_classes.h"

#include "document/output_buffer.h"

namespace tintwell::writer_detail {

// The tags between two bytes: "</b></font><font color=RRGGBB><b>" at the most.
using TagFragment = Fragment<48>;

// What a blank, CR or LF does to the state: nothing (it keeps colour and weight, since it shows
// neither), or it ends a bold run and keeps the colour (so bold never spans a line end or blank).
enum class BlankRule { KeepsState, EndsBold };

class TagMachine {
  public:
    // The key of a byte that a blank rule applies to; keys 0 to 255 are style bytes.
    static constexpr std::size_t kBlankKey = 256;

    struct Transition {
        TagFragment tags;
        std::uint16_t next;
    };

    // states: how many states there are, state 0 the one a body starts in (nothing open);
    // targetOfStyle: the state each style byte leads to; tags(from, to): the tags that lead from
    // state `from` to state `to`, and for to == kBlankKey from the state to the one the blank
    // rule gives (endsBoldState(from)). A target state must be reached in one transition.
    TagMachine(std::size_t states, const std::array<std::uint16_t, 256>& targetOfStyle,
               BlankRule rule, const std::function<std::uint16_t(std::size_t)>& blankState,
               const std::function<std::string(std::size_t, std::size_t)>& tags);

    // Writes the body of text to output, each byte as fragments[byte], and closes what it
    // opened with closing(state); on up to `threads` threads side by side when the text is long
    // enough to be worth it (the bytes are the same).
    void Write(const WrittenText& text, const std::array<CharFragment, 256>& fragments,
               const std::function<std::string(std::size_t)>& closing, OutputBuffer& output,
               unsigned threads) const;

    const Transition& Step(std::size_t state, std::size_t key) const {
        return transitions_[state * targets_ + targetOfKey_[key]];
    }
    std::size_t KeyOf(std::uint8_t byte, std::uint8_t style) const {
        return kIsBlank[byte] ? kBlankKey : style;
    }

    static constexpr std::array<bool, 256> kIsBlank = [] {
        std::array<bool, 256> blank{};
        blank[' '] = blank['\r'] = blank['\n'] = true;
        return blank;
    }();

  private:
    static constexpr std::size_t kNoKey = 257;
    // Pieces of the text written side by side: large enough that handing one on costs little
    // beside writing it, small enough that the pieces waiting to be handed on stay in the cache.
    static constexpr std::size_t kPieceBytes = std::size_t{128} << 10;

    std::size_t WriteRange(const WrittenText& text, const std::array<CharFragment, 256>& fragments,
                           std::size_t begin, std::size_t end, std::size_t state,
                           OutputBuffer& output) const;
    std::size_t StateBefore(const WrittenText& text, std::size_t from, std::size_t fromState,
                            std::size_t at) const;
    std::size_t WriteInPieces(const WrittenText& text,
                              const std::array<CharFragment, 256>& fragments, unsigned threads,
                              OutputBuffer& output) const;

    BlankRule rule_;
    std::size_t states_ = 0;
    std::size_t targets_ = 0;
    std::array<std::size_t, 257> targetOfKey_{};
    std::vector<std::uint16_t> blankState_;
    std::vector<Transition> transitions_;
};

// The tags of markup whose colour element holds its bold one: the classic page ("<font
// color=...>", "<b>") and BBCode ("[color=...]", "[b]").
struct NestedTags {
    std::function<std::string(std::uint32_t colour)> openColour;
    std::string_view closeColour;
    std::string_view openBold;
    std::string_view closeBold;
};

// The machine of such markup: state 2 * colour slot + bold (see ColourSlots: NormalText's colour,
// slot 0, has no element); a blank, CR or LF ends a bold run and keeps the colour.
TagMachine NestedMachine(const ColourScheme& scheme, const NestedTags& tags);

}  // namespace tintwell::writer_detail
