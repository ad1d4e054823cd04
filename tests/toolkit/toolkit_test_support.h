// Shared helpers of the toolkit tests: the application and streaming bytes into a view.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// The tests open windows and the view under the numbers the program gives them.
#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell::test {

// Starts the toolkit when it is not running (the window tests shut it down after each test).
inline void EnsureToolkit() {
    static int argc = 1;
    static char name[] = "tintwell_toolkit_tests";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(InitToolkit(argc, argv));
}

// A stream-in source that hands out a text in chunks of at most `chunk` bytes and then answers
// as the program's own callback does: 1 once nothing is left.
struct ChunkSource {
    std::string text;
    std::size_t chunk = 1u << 30;
    std::size_t position = 0;
    int calls = 0;
    std::uint32_t failWith = 0;  // returned at once when not 0

    static std::uint32_t Callback(std::uintptr_t cookie, std::uint8_t* buffer,
                                  std::int32_t capacity, std::int32_t* countOut) {
        auto* source = reinterpret_cast<ChunkSource*>(cookie);
        ++source->calls;
        if (source->failWith != 0) return source->failWith;
        if (source->position >= source->text.size()) return 1;
        const std::size_t n = std::min({source->chunk, static_cast<std::size_t>(capacity),
                                        source->text.size() - source->position});
        std::memcpy(buffer, source->text.data() + source->position, n);
        source->position += n;
        *countOut = static_cast<std::int32_t>(n);
        return 0;
    }

    EditStream Stream() {
        EditStream stream;
        stream.cookie = reinterpret_cast<std::uintptr_t>(this);
        stream.callback = &ChunkSource::Callback;
        return stream;
    }
};

}  // namespace tintwell::test
