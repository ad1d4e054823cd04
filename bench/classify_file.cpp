// Times the native classifier on a file's bytes, for comparison with other builds of it
// (bench/wasm_bench.mjs): libtintwell's tintwell_classify, as the WebAssembly build's classify
// calls it, and ClassifySource on the document alone; the best of several runs of each, in ms.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "capi/tintwell.h"
#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "platform/memory.h"

namespace {

template <typename Work>
double BestMilliseconds(int runs, Work work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: classify_file FILE [RUNS]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> text((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (!in.eof() && !in) {
        std::cerr << "classify_file: cannot read " << argv[1] << "\n";
        return 1;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 30;
    // The WebAssembly build's allocator keeps freed memory for the next call; so does this run,
    // so that both time the classifier rather than the system's page faults.
    tintwell::KeepFreedMemoryForReuse();
    std::vector<unsigned char> styles(text.size());
    const double library = BestMilliseconds(runs, [&] {
        if (tintwell_classify(text.data(), text.size(), TINTWELL_ASM_FROM_TEXT, styles.data()) !=
            TINTWELL_OK)
            std::exit(1);
    });
    int enabled = 0;
    tintwell_scan_trailing_options(text.data(), text.size(), &enabled);
    const bool asmEnabled = enabled != 0;
    tintwell::LoadKeywordTables();
    tintwell::SourceDocument document;
    document.sourceBytes.assign(text.begin(), text.end());
    document.sourceBytes.push_back(0);
    document.styleBytes.assign(document.sourceBytes.size(), 0);
    const double core =
        BestMilliseconds(runs, [&] { tintwell::ClassifySource(document, asmEnabled); });
    std::cout << "{\"bytes\": " << text.size() << ", \"tintwell_classify_ms\": " << library
              << ", \"ClassifySource_ms\": " << core << "}\n";
    return 0;
}
