// Short output fragments copied as fixed eight-byte blocks, for the per-byte loops of the
// RTF and HTML writers.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tintwell::fragment_detail {

// Every fragment is copied as a whole block; the writers keep that much headroom in their output.
inline constexpr std::size_t kFragmentBlock = 8;

struct Fragment {
    char bytes[kFragmentBlock];
    std::size_t size;
};

constexpr Fragment MakeFragment(std::string_view text) {
    Fragment fragment{};
    for (std::size_t i = 0; i < text.size(); ++i)
        fragment.bytes[i] = text[i];
    fragment.size = text.size();
    return fragment;
}

// Each byte as itself; the writers replace the bytes they escape.
constexpr std::array<Fragment, 256> IdentityFragments() {
    std::array<Fragment, 256> fragments{};
    for (std::size_t b = 0; b < fragments.size(); ++b) {
        fragments[b].bytes[0] = static_cast<char>(b);
        fragments[b].size = 1;
    }
    return fragments;
}

}  // namespace tintwell::fragment_detail
