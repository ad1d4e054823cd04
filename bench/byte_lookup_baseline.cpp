// The floor batch export is measured against: a program that reads a file, does one table lookup
// per byte and writes the result, with nothing else in the way.
//
//     byte_lookup_baseline INPUT OUTPUT
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    if (size < 0) return 1;
    const auto count = static_cast<std::size_t>(size);
    // Not zero-filled first: the read fills it.
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[count]);
    const std::size_t got = std::fread(bytes.get(), 1, count, in);
    std::fclose(in);
    if (got != count) return 1;

    // Any table will do: the cost is the lookup, not what it holds.
    std::array<std::uint8_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = static_cast<std::uint8_t>((b * 7 + 3) & 0x3F);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = table[bytes[i]];

    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) return 1;
    const bool written = std::fwrite(bytes.get(), 1, count, out) == count;
    return std::fclose(out) == 0 && written ? 0 : 1;
}
