// The markup writers' state machine: transitions computed once, bodies written in pieces side by
// side.
#include "document/tag_machine.h"

#include <algorithm>

namespace tintwell::writer_detail {
namespace {

constexpr std::size_t kMaxPerPosition = sizeof(TagFragment::bytes) + sizeof(CharFragment::bytes);

}  // namespace

TagMachine::TagMachine(std::size_t states, const std::array<std::uint16_t, 256>& targetOfStyle,
                       BlankRule rule, const std::function<std::uint16_t(std::size_t)>& blankState,
                       const std::function<std::string(std::size_t, std::size_t)>& tags)
    : rule_(rule), states_(states), targets_(states + 1) {
    for (std::size_t key = 0; key < 256; ++key)
        targetOfKey_[key] = targetOfStyle[key];
    targetOfKey_[kBlankKey] = states_;
    blankState_.resize(states_);
    transitions_.resize(states_ * targets_);
    for (std::size_t from = 0; from < states_; ++from) {
        blankState_[from] = blankState(from);
        for (std::size_t to = 0; to < targets_; ++to) {
            Transition& transition = transitions_[from * targets_ + to];
            const bool blank = to == states_;
            transition.tags =
                MakeFragment<sizeof(TagFragment::bytes)>(tags(from, blank ? kBlankKey : to));
            transition.next = blank ? blankState_[from] : static_cast<std::uint16_t>(to);
        }
    }
}

void TagMachine::Write(const WrittenText& text, const std::array<CharFragment, 256>& fragments,
                       const std::function<std::string(std::size_t)>& closing, OutputBuffer& output,
                       unsigned threads) const {
    const std::size_t size = text.size();
    // Beyond a few threads the writing is bound by memory.
    const unsigned used = std::min(threads, 8u);
    const std::size_t state = used > 1 && size > 2 * kPieceBytes
                                  ? WriteInPieces(text, fragments, used, output)
                                  : WriteRange(text, fragments, 0, size, 0, output);
    output.Put(closing(state));
}

// Writes the bytes [begin, end) from `state` and returns the state after them. The first byte
// always takes its transition; from the state its key leads to, that writes nothing, so a range
// written alone gives the same bytes as within the whole text.
std::size_t TagMachine::WriteRange(const WrittenText& text,
                                   const std::array<CharFragment, 256>& fragments,
                                   std::size_t begin, std::size_t end, std::size_t state,
                                   OutputBuffer& output) const {
    const std::uint8_t* const source = text.bytes();
    const std::uint8_t* const styles = text.styles();
    std::size_t lastKey = kNoKey;
    for (std::size_t blockBegin = begin; blockBegin < end; blockBegin += kBlockBytes) {
        const std::size_t blockEnd = std::min(end, blockBegin + kBlockBytes);
        char* out = output.Room((blockEnd - blockBegin) * kMaxPerPosition);
        for (std::size_t i = blockBegin; i < blockEnd; ++i) {
            const std::uint8_t byte = source[i];
            const std::size_t key = KeyOf(byte, styles[i]);
            if (key != lastKey) {
                // A target reached stays reached: the same key again writes nothing.
                lastKey = key;
                const Transition& transition = Step(state, key);
                out = Emit(out, transition.tags);
                state = transition.next;
            }
            out = Emit(out, fragments[byte]);
        }
        output.Commit(out);
    }
    return state;
}

// The state before the byte at `at`, from the state before the byte at `from` (at >= from): the
// last byte in between that is no blank decides; where blanks end bold runs, its weight counts
// only when it is the byte right before `at`.
std::size_t TagMachine::StateBefore(const WrittenText& text, std::size_t from,
                                    std::size_t fromState, std::size_t at) const {
    const bool endsBold = rule_ == BlankRule::EndsBold;
    for (std::size_t i = at; i > from; --i) {
        if (!kIsBlank[text.bytes()[i - 1]]) {
            const std::size_t target = targetOfKey_[text.styles()[i - 1]];
            return i == at || !endsBold ? target : blankState_[target];
        }
    }
    return at > from && endsBold ? blankState_[fromState] : fromState;
}

// Writes the text as pieces on up to `threads` threads, each from the state before it, handed
// on in order; returns the state after the last.
std::size_t TagMachine::WriteInPieces(const WrittenText& text,
                                      const std::array<CharFragment, 256>& fragments,
                                      unsigned threads, OutputBuffer& output) const {
    const std::size_t size = text.size();
    const std::size_t pieces = (size + kPieceBytes - 1) / kPieceBytes;
    // The state before each piece follows from the bytes before it, not from writing them.
    std::vector<std::size_t> states(pieces + 1, 0);
    for (std::size_t k = 1; k <= pieces; ++k) {
        states[k] = StateBefore(text, (k - 1) * kPieceBytes, states[k - 1],
                                std::min(size, k * kPieceBytes));
    }
    writer_detail::WritePiecesInOrder(
        pieces, threads, kPieceBytes * 3, output, [&](std::size_t k, OutputBuffer& buffer) {
            const std::size_t begin = k * kPieceBytes;
            WriteRange(text, fragments, begin, std::min(size, begin + kPieceBytes), states[k],
                       buffer);
        });
    return states[pieces];
}

TagMachine NestedMachine(const ColourScheme& scheme, const NestedTags& tags) {
    const ColourSlots slots(scheme);
    std::array<std::uint16_t, 256> targetOfStyle{};
    for (std::size_t key = 0; key < 256; ++key) {
        const auto style = static_cast<std::uint8_t>(key);
        targetOfStyle[key] =
            static_cast<std::uint16_t>(2 * slots.SlotOf(style) + (IsBoldStyle(style) ? 1 : 0));
    }
    return TagMachine(
        2 * slots.size(), targetOfStyle, BlankRule::EndsBold,
        [](std::size_t from) { return static_cast<std::uint16_t>(from & ~std::size_t{1}); },
        [&](std::size_t from, std::size_t to) {
            const bool bold = (from & 1) != 0;
            if (to == TagMachine::kBlankKey) return std::string(bold ? tags.closeBold : "");
            const bool toBold = (to & 1) != 0;
            const bool otherColour = to / 2 != from / 2;
            std::string written;
            if (bold && (!toBold || otherColour)) written += tags.closeBold;
            if (otherColour) {
                if (from / 2 != 0) written += tags.closeColour;
                if (to / 2 != 0) written += tags.openColour(slots.ColourOf(to / 2));
            }
            if (toBold && (!bold || otherColour)) written += tags.openBold;
            return written;
        });
}

}  // namespace tintwell::writer_detail
