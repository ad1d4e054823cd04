// The scan of the trailing comment lines for the assembler option.
#include <gtest/gtest.h>

#include <string>

#include "document/trailing_options.h"

namespace tintwell {
namespace {

// Feeds short texts to ScanTrailingOptions and compares each answer with the one its row expects.
// The rows fix what ends the backward search: empty lines and further comment lines are passed
// over, while a code line or an indented line stops it.
struct ScanCase {
    const char* name;
    // A std::string, so that a row can hold zero bytes; such rows must give their length, as a
    // bare literal would end at the first zero.
    std::string text;
    bool enabled;
};

class TrailingOptions : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TrailingOptions, FindsTheOptionOnlyInTheTrailingRun) {
    std::string bytes = GetParam().text;
    bytes.push_back('\0');  // as in a document
    // The length leaves out the added zero, so EmptyFile passes length 0 with a pointer to one
    // readable byte.
    EXPECT_EQ(
        ScanTrailingOptions(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - 1),
        GetParam().enabled);
}

// Adds 400000 bytes to head: the first line end closes the option's line, and the other 199999
// make empty lines the scan must cross.
std::string ManyLineEnds(std::string head) {
    for (int i = 0; i < 200000; ++i)
        head += "\r\n";
    return head;
}

// Row names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrailingOptions,
    ::testing::Values(
        ScanCase{"EmptyFile", "", false},
        ScanCase{"CrLfAndCapitals", "Debug 1\r\n; EnableASM\r\n", true},
        ScanCase{"AllCapitals", "x\n; ENABLEASM\n", true},
        ScanCase{"LineWithALetterAfterTheOption", "Debug 1\r\n; EnableASM\r\nx\r\n", false},
        ScanCase{"OptionFirstInABlockWithEmptyLine", "a\r\n; enableasm\r\n; one\r\n\r\n; two\r\n",
                 true},
        ScanCase{"OptionLastInABlockWithEmptyLine", "a\r\n; one\r\n\r\n\r\n; enableasm\r\n", true},
        ScanCase{"IndentedOptionDoesNotCount", "a\n ; enableasm\n", false},
        ScanCase{"IndentedLineStopsTheScan", "a\n; enableasm\n ; note\n", false},
        ScanCase{"CodeLineStopsTheScan", "a\n; enableasm\nb\n; other\n", false},
        ScanCase{"OnlyLineOfTheFileIsNeverLookedAt", "; enableasm", false},
        ScanCase{"OnlyLineWithLineEnd", "; enableasm\r\n", false},
        ScanCase{"NoBlankAfterTheSemicolon", "a\n;enableasm\n", false},
        ScanCase{"TextAfterTheOptionStillMatches", "a\n; enableasm please\n", true},
        ScanCase{"WithoutFinalLineEnd", "a\n; enableasm", true},
        ScanCase{"CutShortByTheEndOfTheText", "a\n; enable", false},
        ScanCase{"CutShortByAZeroByte", std::string("a\n; enab\0leasm\n", 15), false},
        ScanCase{"LineStartingWithZeroByteDoesNotBreakTheRun",
                 std::string("a\n; enableasm\n\0x\n", 17), true},
        ScanCase{"LoneCrAsLineEnd", "a\r; enableasm\r", true},
        ScanCase{"OnlyLineEnds", "\r\n\n\r", false},
        ScanCase{"LongRunOfLineEnds", ManyLineEnds("a\n; enableasm"), true}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tintwell
