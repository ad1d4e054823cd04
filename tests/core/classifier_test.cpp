// The classifier's rules as a table of texts in the style notation, walked through both the
// fast pass and the stepwise rules, plus the invariants of repeated passes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/classifier.h"
#include "core/classifier_stepwise.h"
#include "core/keyword_tables.h"
#include "tests/support/style_notation.h"

namespace tintwell {
namespace {

using namespace std::string_view_literals;

// Runs texts with known paint through the fast and the stepwise classifier and compares the style
// bytes they leave. The two case tables feed one parameterised test, which splits a notation
// string into text and expected bytes. The separate tests further down cover what a single pass
// over a well-formed text can't show: repeated passes, documents without usable arrays, arbitrary
// bytes, and the notation helpers themselves. Classification looks words up in tables that
// LoadKeywordTables fills, so the fixture and the tests that classify call it first.
enum class Asm { Off, On };

struct ClassifierCase {
    const char* name;
    // A tag holds for the bytes after it up to the next tag: `{3+}If{0} a` means 67, 67, 0, 0. The
    // view also carries a length, which the case with an embedded zero byte needs: its sv suffix
    // counts past that zero, where a plain literal would be cut.
    Asm assembler;
    // The text with the style bytes expected for each of its bytes; the trailing zero byte
    // that loading adds is never painted.
    std::string_view expected;
};

using Classify = void (*)(SourceDocument&, bool);
struct Pass {
    const char* name;
    Classify classify;
};
// A failure under one name only points at that implementation; a failure under both points at the
// rule or at the expected text.
constexpr Pass kPasses[] = {{"fast pass", ClassifySource},
                            {"stepwise rules", ClassifySourceStepwise}};

class ClassifierTest : public ::testing::TestWithParam<ClassifierCase> {
  protected:
    // googletest calls this once for each of the two instantiations, and the plain tests load the
    // tables again, so LoadKeywordTables has to bear repeated calls in one process.
    static void SetUpTestSuite() { LoadKeywordTables(); }
};

TEST_P(ClassifierTest, PaintsExpectedStyleBytes) {
    const ClassifierCase& c = GetParam();
    const auto expected = test::ParseStyleNotation(c.expected);
    // A fatal check, because the optional is dereferenced right below.
    ASSERT_TRUE(expected) << "malformed notation: " << c.expected;
    for (const Pass& pass : kPasses) {
        // Each pass gets a new document: paint left by the pass before would otherwise hide bytes
        // that this one fails to paint.
        SourceDocument document = MakeSourceDocument(expected->text);
        pass.classify(document, c.assembler == Asm::On);
        // Loading adds a zero byte, so there is one style byte more than the notation describes.
        // It is cut off here and checked on its own below; for the empty text this range is empty.
        const std::vector<std::uint8_t> actual(document.styleBytes.begin(),
                                               document.styleBytes.end() - 1);
        EXPECT_TRUE(expected->styles == actual)
            << pass.name << "\n"
            << test::DescribeStyleDifference(expected->text, expected->styles, actual)
            << "  actual: " << test::FormatStyleNotation(expected->text, actual.data());
        EXPECT_EQ(document.styleBytes.back(), 0) << pass.name << ": the zero byte gets no paint";
    }
}

// In QualifierOverPointer, `Procedure` ends at a dot and is remembered as a qualifier. `*p` is
// handled as a pointer and doesn't replace it, so `Point` after the next dot paints everything
// from `Procedure` to `p` as 13. Without the asterisk `p` becomes the qualifier, and only `p` and
// `Point` get 13. In the SharedWords pair, `and` is 2 only as the first word of a line with asm
// on; between `a` and `b` it is 3+, and the `!` line is 2 under either setting.
const ClassifierCase kWorkedExamples[] = {
    {"KeywordOperatorNumberComment", Asm::Off, "{3+}If{0} a {8}={0} {7}1{0} {4}; test{0}\n"},
    {"TypeSuffixBeforeParenthesis", Asm::Off, "{3+}Dim{0} {10}a{0}.l{11}({7}10{11}){0}\n"},
    {"LabelBackslashConstant", Asm::Off, "{6}Start:{0} {13}x{0}\\{13}y{0} {8}={0} {5}#Max{0}\n"},
    {"StringAndCharacterConstant", Asm::Off, "s$ {8}={0} {12}\"a;b\"{0} {8}+{0} {5}'c'{0}\n"},
    {"SharedWordsAsmOn", Asm::On,
     "{2}and{0} eax{11},{0} {7}1{0}\nx {8}={0} a {3+}and{0} b\n{2}!mov eax, 1{0}\n"},
    {"SharedWordsAsmOff", Asm::Off,
     "{3+}and{0} eax{11},{0} {7}1{0}\nx {8}={0} a {3+}and{0} b\n{2}!mov eax, 1{0}\n"},
    {"CallAfterDot", Asm::Off, "{10}x{0}.{13}Foo{11}({7}1{11}){0}\n"},
    {"QualifierOverPointer", Asm::Off,
     "{13}Procedure.l MyProc(*p{0}.{13}Point{11},{0} x.l{11}){0}\n"},
    {"QualifierWithoutPointer", Asm::Off,
     "{3+}Procedure{0}.l {10}MyProc{11}({13}p{0}.{13}Point{11},{0} x.l{11}){0}\n"},
    {"SuffixThenNumber", Asm::Off, "x.f {8}={0} {7}1.5{0}\n"},
};
// The case name becomes part of the test name, so it must be unique within its table and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ClassifierTest, ::testing::ValuesIn(kWorkedExamples),
                         [](const auto& info) { return std::string(info.param.name); });

// Neighbouring cases often differ by a byte or two to pin down which mark wins. In `**p` the
// second asterisk takes over the pending mark, so the first stays an operator (8) and `*p` is 9;
// in `@*p` the asterisk can't displace the `@`, and all three bytes are 9. `#12abc` is 5
// throughout because the mark outlives the digits until the word ends, while the blank in `#1 =`
// drops it and leaves only the 7 of the digit.
const ClassifierCase kFurtherCases[] = {
    // The trailing zero byte closes the last line.
    {"EmptyText", Asm::Off, ""},
    {"CommentWithoutLineEnd", Asm::Off, "{4}; c"},
    {"OpenStringAtEnd", Asm::Off, "x {8}={0} {12}\"ab"},
    {"AsmLineAtEnd", Asm::Off, "{2}!nop"},
    {"LoneCrEndsNoLine", Asm::Off, "a {4}; x\rb = 1{0}\n"},
    {"CrLfLineEnds", Asm::Off, "{3+}If{0} x\r\n{4}; c\r{0}\n"},
    // Labels
    {"BlankBeforeColon", Asm::Off, "lbl :\n"},
    {"IndentedLabel", Asm::Off, "  lbl:\n"},
    {"TabBeforeLabel", Asm::Off, "\tlbl:\n"},
    {"KeywordIsNoLabel", Asm::Off, "{3+}Default{0}:\n"},
    {"MnemonicLabelAsmOn", Asm::On, "{6}MOV:{0}\n"},
    {"DigitLabel", Asm::Off, "{6}1:{0}\n"},
    {"LineHeadStaysPendingAfterLabel", Asm::On, "{6}x:{0} {2}and{0} eax{11},{0} {7}1{0}\n"},
    // A line whose end a pending mark met still begins afresh.
    {"LineHeadAfterMarkBeforeLineEnd", Asm::On, "x@{7}5{0}\n{2}xor{0} eax"},
    {"DigitInColumnZeroIsLineHead", Asm::On, "{7}1{0} {2}and"},
    {"BlankInColumnZeroIsNoLineHead", Asm::On, " {3+}and{0} eax"},
    // Pointers
    {"StarAfterFlaggedByte", Asm::Off, "x {8}={0} {11}({9}*p{11})"},
    {"StarBetweenNames", Asm::Off, "x {8}={0} a{8}*{0}p"},
    {"AtAndQuestionMarks", Asm::Off, "x {8}={0} {9}@p{0} {8}+{0} {9}?q"},
    {"StarInColumnZeroAfterCodeLine", Asm::Off, "a\n{8}*{0}p {8}={0} {7}0"},
    {"StarInColumnZeroAfterComment", Asm::Off, "{4}; c{0}\n{9}*p{0} {8}={0} {7}0"},
    {"StarReplacesPendingStar", Asm::Off, "x {8}={0} {8}*{9}*p"},
    {"AtKeepsPendingOverStar", Asm::Off, "x {8}={0} {9}@*p"},
    {"MarkAfterMarkedWordMarksNothing", Asm::Off, "{9}@ab{0}@cd"},
    {"PointerMarkOverDigits", Asm::Off, "{9}@5x"},
    {"StarInColumnZeroAfterAsmLine", Asm::Off, "{2}!nop{0}\n{9}*p"},
    // Numbers
    {"Exponent", Asm::Off, "{7}1.5e3"},
    {"LeadingDot", Asm::Off, "x {8}={0} {7}.5"},
    {"DigitsBeforeLetters", Asm::Off, "n {8}={0} 12abc"},
    {"NumberBeforeTab", Asm::Off, "x {8}={0} 1\t{4};"},
    {"NumberBeforeOperator", Asm::Off, "x {8}={0} {7}1{8}+{7}2"},
    {"NumberBeforeQuote", Asm::Off, "x {8}={0} 1{12}\""},
    {"NumberSignDroppedAtBlank", Asm::Off, "#{7}1{0} {8}={0} {7}2"},
    {"ConstantOverDigits", Asm::Off, "{5}#12abc"},
    {"HexAndBinary", Asm::Off, "x {8}={0} $FF {8}+{0} {8}%{7}101"},
    {"NumberInParentheses", Asm::Off, "{11}({7}10{11})"},
    {"DotAfterWordAndBlankStartsNoNumber", Asm::Off, "a .{7}5"},
    {"DotAfterNumberAndBlankStartsNumber", Asm::Off, "{7}1{0} {7}.5"},
    {"ExponentLetterAfterDot", Asm::Off, "x {8}={0} {7}1.e{11}({7}2{11})"},
    {"ExponentLetterAfterLeadingDot", Asm::Off, "x {8}={0} {7}.e5{8}+{0}a"},
    {"WordAfterNumberEndingInExponentLetter", Asm::Off, "1e{10}x{11}({7}2{11})"},
    // Quotes
    {"CharacterConstantOpenAtEnd", Asm::Off, "c {8}={0} {12}'a{0}\n"},
    {"SingleQuoteInsideString", Asm::Off, "{3+}Debug{0} {12}\"a'b\""},
    {"DoubleQuoteInsideConstant", Asm::Off, "c {8}={0} {5}'a\"b'"},
    {"SemicolonInsideConstant", Asm::Off, "c {8}={0} {5}';'{0}\nx"},
    // Names before a parenthesis
    {"BlankBeforeParenthesis", Asm::Off, "{10}Draw{0} {11}({7}0{11})"},
    {"TabEndsWord", Asm::Off, "a\t{10}b{11}({7}1{11})"},
    {"KeywordBeforeParenthesis", Asm::Off, "{3+}Not{11}({0}x{11})"},
    {"MnemonicBeforeParenthesis", Asm::On, "{2}mov{11}({0}x{11})"},
    // Dots and backslashes
    {"QualifierUsedUpByOwnWord", Asm::Off, "a.{13}Foo{0}.{13}Bar"},
    {"KeywordAfterDot", Asm::Off, "{13}x{0}.{13}If{0} {8}={0} {7}1"},
    {"KeywordBeforeBackslash", Asm::Off, "{3+}If{0}\\{13}x"},
    {"DotThenBackslash", Asm::Off, "a.{13}b{0}\\{13}c"},
    {"SuffixBlankParenthesis", Asm::Off, "{10}x{0}.l {11}({7}1{11})"},
    {"KeywordThenStructure", Asm::Off, "{3+}Protected{0} {13}x{0}.{13}Point"},
    {"QualifierDroppedAtLineEnd", Asm::Off, "a.\n.{13}x"},
    // Bytes 128 to 255 and zero bytes
    {"HighBytesAreNoLetters", Asm::Off, "\xE9{10}t{11}({0}\xE9"},
    {"ZeroByteEndsLine", Asm::Off, "{4}; a{0}\0{2}!x"sv},
    {"LongWordIsNoKeyword", Asm::Off, "compilerendselectx {3+}compilerendselect"},
};
INSTANTIATE_TEST_SUITE_P(FurtherCases, ClassifierTest, ::testing::ValuesIn(kFurtherCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pass paints what its rules match and clears nothing. With asm on both `mov` and `xor` become
// 2; the second pass has no rule for `mov`, which keeps its 2, but finds `xor` among the Basic
// keywords and repaints it as 3+.
TEST(ClassifierPasses, SwitchingAsmOffKeepsMnemonicPaint) {
    LoadKeywordTables();
    const auto expected =
        test::ParseStyleNotation("{2}mov{0} eax{11},{0} {7}1{0}\n{3+}xor{11}({7}1{11}){0}\n");
    ASSERT_TRUE(expected);
    for (const Pass& pass : kPasses) {
        SourceDocument document = MakeSourceDocument(expected->text);
        pass.classify(document, true);
        pass.classify(document, false);
        const std::vector<std::uint8_t> actual(document.styleBytes.begin(),
                                               document.styleBytes.end() - 1);
        EXPECT_TRUE(expected->styles == actual)
            << pass.name << "\n"
            << test::DescribeStyleDifference(expected->text, expected->styles, actual);
    }
}

TEST(ClassifierPasses, EmptyOrUnloadedDocumentGetsNoPaint) {
    LoadKeywordTables();
    for (const Pass& pass : kPasses) {
        SourceDocument document = MakeSourceDocument("");
        pass.classify(document, true);
        EXPECT_EQ(document.styleBytes, std::vector<std::uint8_t>{0}) << pass.name;
        SourceDocument none;  // no arrays at all
        pass.classify(none, true);
        EXPECT_TRUE(none.styleBytes.empty()) << pass.name;
        // Without its zero byte the text is no loaded document.
        SourceDocument unterminated{{'a', '('}, {0, 0}};
        // A pass that went ahead would paint at least the parenthesis as 11, so two zeros show
        // that the document was turned away.
        pass.classify(unterminated, true);
        EXPECT_EQ(unterminated.styleBytes, (std::vector<std::uint8_t>{0, 0})) << pass.name;
    }
}

// Every byte value in many contexts: only valid style bytes, and a second pass changes nothing.
TEST(ClassifierPasses, AllByteValuesGiveValidStableStyles) {
    LoadKeywordTables();
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) {
            text += static_cast<char>(b);
            // The filler depends on the value, so special bytes meet different followers: `*` (42)
            // gets a blank and a letter, `"` (34) is left open at a line end, and `#` (35) runs
            // straight into the next value, `$`.
            text += (b % 3 == 0) ? " x" : (b % 3 == 1 ? "\n" : "");
        }
    }
    for (bool asmEnabled : {false, true}) {
        SourceDocument document = MakeSourceDocument(text);
        ClassifySource(document, asmEnabled);
        const std::vector<std::uint8_t> first = document.styleBytes;
        // 67 is the bold form of 3, which the notation writes as {3+}; the other styles are plain.
        for (std::uint8_t s : first)
            EXPECT_TRUE(s <= 13 || s == 67) << int{s};
        // The same document again, so the paint of the first pass must not influence the second.
        ClassifySource(document, asmEnabled);
        EXPECT_EQ(document.styleBytes, first);
        EXPECT_EQ(document.styleBytes.back(), 0);
    }
}

// The notation reads back what it writes, "{{" included, and rejects malformed tags.
TEST(StyleNotation, ReadsBackWhatItWritesAndRejectsMalformedTags) {
    const std::string text = "If {a}\n";
    const std::vector<std::uint8_t> styles = {67, 67, 0, 11, 0, 11, 0};
    const std::string notation = test::FormatStyleNotation(text, styles.data());
    // An opening brace in the text is doubled to tell it from a tag, while a closing brace is
    // written once. `{11}{{` is therefore a tag and one brace, and `{11}}` a tag and a literal
    // closing brace.
    EXPECT_EQ(notation, "{3+}If{0} {11}{{{0}a{11}}{0}\n");
    const auto parsed = test::ParseStyleNotation(notation);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->text, text);
    EXPECT_EQ(parsed->styles, styles);
    // With the last argument true the current tag is repeated at the start of the next line; by
    // default a tag is written only where the style changes.
    const std::vector<std::uint8_t> twoLines = {4, 4, 4};
    EXPECT_EQ(test::FormatStyleNotation("a\nb", twoLines.data(), true), "{4}a\n{4}b");
    EXPECT_EQ(test::FormatStyleNotation("a\nb", twoLines.data()), "{4}a\nb");
    // Tags that are unclosed, hold no number, hold other characters, or go beyond 13, the highest
    // style.
    for (std::string_view bad : {"{3", "{}", "{+}", "{14}", "{3x}", "{123}", "a{7"})
        EXPECT_FALSE(test::ParseStyleNotation(bad)) << bad;
}

}  // namespace
}  // namespace tintwell
