// libFuzzer target for the RTF reader behind the view: any bytes, split into chunks of any
// sizes, read the same as whole (text, runs, formats, font names), and so does the view's
// storage filled chunk by chunk; sizes stay within what the input can give.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/text/rtf_reader.h"
#include "toolkit/text/view_content.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameRuns(const std::vector<tintwell::RtfRun>& a, const std::vector<tintwell::RtfRun>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.start == y.start && x.length == y.length && x.format == y.format;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tintwell::RtfReader;
    if (size == 0) return 0;
    // The first byte seeds the chunk sizes; the rest is the RTF text.
    std::uint32_t seed = data[0] * 2654435761u + 1;
    const std::uint8_t* rtf = data + 1;
    const std::size_t length = size - 1;

    RtfReader whole;
    const std::size_t wholeTaken = whole.Feed(rtf, length);
    whole.Finish();
    Check(wholeTaken <= length);
    if (whole.Finished()) Check(whole.Feed(rtf, length) == 0);

    RtfReader pieces;   // fed in chunks, keeping its text
    RtfReader handing;  // fed in the same chunks, its text taken after each
    tintwell::ViewContent view;
    std::string text;
    std::vector<tintwell::RtfRun> runs;
    std::string handed;
    std::size_t taken = 0;
    for (std::size_t at = 0; at < length;) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const std::size_t chunk = std::min<std::size_t>(length - at, 1 + seed % 97);
        const std::size_t took = pieces.Feed(rtf + at, chunk);
        Check(took <= chunk);
        Check(handing.Feed(rtf + at, chunk) == took);
        handing.TakeText(text, runs);
        handed += text;
        view.Append(text, runs, handing.Content().formats);
        taken += took;
        at += chunk;
        if (pieces.Finished()) break;
    }
    pieces.Finish();
    handing.Finish();
    handing.TakeText(text, runs);
    handed += text;
    view.Append(text, runs, handing.Content().formats);

    const tintwell::RtfContent& expected = whole.Content();
    Check(taken == wholeTaken);
    Check(pieces.Finished() == whole.Finished());
    Check(pieces.Content().text == expected.text);
    Check(SameRuns(pieces.Content().runs, expected.runs));
    Check(pieces.Content().formats == expected.formats);
    Check(pieces.Content().fontNames == expected.fontNames);
    Check(handed == expected.text);
    Check(handing.Content().formats == expected.formats);

    // No more text than input bytes, no format without text, tables within their caps.
    Check(expected.text.size() <= length);
    Check(expected.formats.size() <= expected.runs.size());
    Check(expected.fontNames.size() <= 4096);
    for (const auto& [number, name] : expected.fontNames)
        Check(!name.empty() && name.size() <= 255);
    std::size_t covered = 0;
    for (const tintwell::RtfRun& run : expected.runs) {
        Check(run.start == covered && run.length > 0 && run.format < expected.formats.size());
        covered += run.length;
    }
    Check(covered == expected.text.size());

    // The view's storage: the same text with CR as LF, a line per line break, each character in
    // its run's format while the formats fit the view's table.
    std::string shown = expected.text;
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    Check(view.TextRange(0, view.Size()) == shown);
    Check(view.LineCount() ==
          static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1);
    for (std::size_t line = 0; line < view.LineCount(); ++line) {
        Check(view.LineStart(line) <= view.LineEnd(line));
        Check(view.LineEnd(line) == view.Size() || shown[view.LineEnd(line)] == '\n');
        Check(view.LineOf(view.LineStart(line)) == line);
    }
    Check(view.LineOf(view.Size()) == view.LineCount() - 1);
    if (expected.formats.size() <= tintwell::ViewContent::kMaxFormats) {
        for (const tintwell::RtfRun& run : expected.runs) {
            for (std::size_t i = run.start; i < run.start + run.length; ++i)
                Check(view.Format(view.FormatAt(i)) == expected.formats[run.format]);
        }
    }
    return 0;
}
