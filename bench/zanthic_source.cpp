// Writes the benchmarks' generated Zanthic source of a given size to a file, for benchmarks that
// run outside C++ (bench/pygments_bench).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/support/zanthic_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zanthic_source BYTES FILE\n";
        return 2;
    }
    const std::string text = tintwell::GenerateZanthicSource(std::strtoull(argv[1], nullptr, 10));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out.good() ? 0 : 1;
}
