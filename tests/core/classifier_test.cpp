// The classifier's rules as a table of texts and their expected style bytes, plus invariants.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"

namespace tintwell {
namespace {

struct ClassifierCase {
    const char* name;
    std::string text;
    bool asmEnabled;
    const char* expected;  // style bytes per text byte; "13*21" is 21 times 13
};

std::vector<int> ParseExpected(const std::string& notation) {
    std::vector<int> values;
    std::istringstream in(notation);
    std::string item;
    while (in >> item) {
        const auto star = item.find('*');
        const int value = std::stoi(item.substr(0, star));
        const int count = star == std::string::npos ? 1 : std::stoi(item.substr(star + 1));
        values.insert(values.end(), static_cast<std::size_t>(count), value);
    }
    return values;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c >= 127)
            out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

// One line per byte position from the first difference on, so the culprit is obvious.
std::string Describe(const std::string& text, const std::vector<int>& expected,
                     const std::vector<int>& actual) {
    std::ostringstream out;
    out << "text: \"" << Escaped(text) << "\"\n  pos byte   expected actual\n";
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string byte = i < text.size() ? Escaped(text.substr(i, 1)) : "(end)";
        const std::string want = i < expected.size() ? std::to_string(expected[i]) : "-";
        const std::string got = i < actual.size() ? std::to_string(actual[i]) : "-";
        out << "  " << i << "\t" << byte << "\t" << want << "\t" << got
            << (want != got ? "   <<<" : "") << "\n";
    }
    return out.str();
}

std::vector<int> Classify(SourceDocument& document, bool asmEnabled) {
    ClassifySource(document, asmEnabled);
    return {document.styleBytes.begin(), document.styleBytes.end() - 1};
}

class ClassifierTest : public ::testing::TestWithParam<ClassifierCase> {
  protected:
    static void SetUpTestSuite() { LoadKeywordTables(); }
};

TEST_P(ClassifierTest, PaintsExpectedStyleBytes) {
    const ClassifierCase& c = GetParam();
    SourceDocument document = MakeSourceDocument(c.text);
    const std::vector<int> expected = ParseExpected(c.expected);
    const std::vector<int> actual = Classify(document, c.asmEnabled);
    EXPECT_EQ(expected, actual) << Describe(c.text, expected, actual);
    EXPECT_EQ(document.styleBytes.back(), 0) << "the trailing zero byte is never painted";
}

const ClassifierCase kWorkedExamples[] = {
    {"KeywordOperatorNumberComment", "If a = 1 ; test\n", false, "67 67 0 0 0 8 0 7 0 4*6 0"},
    {"TypeSuffixBeforeParenthesis", "Dim a.l(10)\n", false, "67 67 67 0 10 0 0 11 7 7 11 0"},
    {"LabelBackslashConstant", "Start: x\\y = #Max\n", false, "6*6 0 13 0 13 0 8 0 5*4 0"},
    {"StringAndCharacterConstant", "s$ = \"a;b\" + 'c'\n", false, "0 0 0 8 0 12*5 0 8 0 5*3 0"},
    {"SharedWordsAsmOn", "and eax, 1\nx = a and b\n!mov eax, 1\n", true,
     "2 2 2 0 0 0 0 11 0 7 0  0 0 8 0 0 0 67 67 67 0 0 0  2*11 0"},
    {"SharedWordsAsmOff", "and eax, 1\nx = a and b\n!mov eax, 1\n", false,
     "67 67 67 0 0 0 0 11 0 7 0  0 0 8 0 0 0 67 67 67 0 0 0  2*11 0"},
    {"CallAfterDot", "x.Foo(1)\n", false, "10 0 13 13 13 11 7 11 0"},
    {"QualifierOverPointer", "Procedure.l MyProc(*p.Point, x.l)\n", false,
     "13*21 0 13*5 11 0 0 0 0 11 0"},
    {"QualifierWithoutPointer", "Procedure.l MyProc(p.Point, x.l)\n", false,
     "67*9 0 0 0 10*6 11 13 0 13*5 11 0 0 0 0 11 0"},
    {"SuffixThenNumber", "x.f = 1.5\n", false, "0 0 0 0 8 0 7 7 7 0"},
};
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ClassifierTest, ::testing::ValuesIn(kWorkedExamples),
                         [](const auto& info) { return std::string(info.param.name); });

const ClassifierCase kFurtherCases[] = {
    // The trailing zero byte closes the last line.
    {"EmptyText", "", false, ""},
    {"CommentWithoutLineEnd", "; c", false, "4 4 4"},
    {"OpenStringAtEnd", "x = \"ab", false, "0 0 8 0 12 12 12"},
    {"AsmLineAtEnd", "!nop", false, "2 2 2 2"},
    {"LoneCrEndsNoLine", "a ; x\rb = 1\n", false, "0 0 4*9 0"},
    {"CrLfLineEnds", "If x\r\n; c\r\n", false, "67 67 0 0 0 0 4*4 0"},
    // Labels
    {"BlankBeforeColon", "lbl :\n", false, "0*6"},
    {"IndentedLabel", "  lbl:\n", false, "0*7"},
    {"TabBeforeLabel", "\tlbl:\n", false, "0*6"},
    {"KeywordIsNoLabel", "Default:\n", false, "67*7 0 0"},
    {"MnemonicLabelAsmOn", "MOV:\n", true, "6 6 6 6 0"},
    {"DigitLabel", "1:\n", false, "6 6 0"},
    {"LineHeadStaysPendingAfterLabel", "x: and eax, 1\n", true, "6 6 0 2 2 2 0 0 0 0 11 0 7 0"},
    {"DigitInColumnZeroIsLineHead", "1 and", true, "7 0 2 2 2"},
    {"BlankInColumnZeroIsNoLineHead", " and eax", true, "0 67 67 67 0 0 0 0"},
    // Pointers
    {"StarAfterFlaggedByte", "x = (*p)", false, "0 0 8 0 11 9 9 11"},
    {"StarBetweenNames", "x = a*p", false, "0 0 8 0 0 8 0"},
    {"AtAndQuestionMarks", "x = @p + ?q", false, "0 0 8 0 9 9 0 8 0 9 9"},
    {"StarInColumnZeroAfterCodeLine", "a\n*p = 0", false, "0 0 8 0 0 8 0 7"},
    {"StarInColumnZeroAfterComment", "; c\n*p = 0", false, "4 4 4 0 9 9 0 8 0 7"},
    {"StarReplacesPendingStar", "x = **p", false, "0 0 8 0 8 9 9"},
    {"AtKeepsPendingOverStar", "x = @*p", false, "0 0 8 0 9 9 9"},
    // Numbers
    {"Exponent", "1.5e3", false, "7*5"},
    {"LeadingDot", "x = .5", false, "0 0 8 0 7 7"},
    {"DigitsBeforeLetters", "n = 12abc", false, "0 0 8 0 0*5"},
    {"NumberBeforeTab", "x = 1\t;", false, "0 0 8 0 0 0 4"},
    {"NumberBeforeOperator", "x = 1+2", false, "0 0 8 0 7 8 7"},
    {"NumberBeforeQuote", "x = 1\"", false, "0 0 8 0 0 12"},
    {"NumberSignDroppedAtBlank", "#1 = 2", false, "0 7 0 8 0 7"},
    {"ConstantOverDigits", "#12abc", false, "5*6"},
    {"HexAndBinary", "x = $FF + %101", false, "0 0 8 0 0 0 0 0 8 0 8 7 7 7"},
    {"NumberInParentheses", "(10)", false, "11 7 7 11"},
    // Quotes
    {"CharacterConstantOpenAtEnd", "c = 'a\n", false, "0 0 8 0 12 12 0"},
    {"SingleQuoteInsideString", "Debug \"a'b\"", false, "67*5 0 12*5"},
    {"DoubleQuoteInsideConstant", "c = 'a\"b'", false, "0 0 8 0 5*5"},
    {"SemicolonInsideConstant", "c = ';'\nx", false, "0 0 8 0 5 5 5 0 0"},
    // Names before a parenthesis
    {"BlankBeforeParenthesis", "Draw (0)", false, "10*4 0 11 7 11"},
    {"TabEndsWord", "a\tb(1)", false, "0 0 10 11 7 11"},
    {"KeywordBeforeParenthesis", "Not(x)", false, "67*3 11 0 11"},
    {"MnemonicBeforeParenthesis", "mov(x)", true, "2 2 2 11 0 11"},
    // Dots and backslashes
    {"QualifierUsedUpByOwnWord", "a.Foo.Bar", false, "0 0 13*3 0 13*3"},
    {"KeywordAfterDot", "x.If = 1", false, "13 0 13 13 0 8 0 7"},
    {"KeywordBeforeBackslash", "If\\x", false, "67 67 0 13"},
    {"DotThenBackslash", "a.b\\c", false, "0 0 13 0 13"},
    {"SuffixBlankParenthesis", "x.l (1)", false, "10 0 0 0 11 7 11"},
    {"KeywordThenStructure", "Protected x.Point", false, "67*9 0 13 0 13*5"},
    {"QualifierDroppedAtLineEnd", "a.\n.x", false, "0 0 0 0 13"},
    // Bytes 128 to 255 and zero bytes
    {"HighBytesAreNoLetters", "\xE9t(\xE9", false, "0 10 11 0"},
    {"ZeroByteEndsLine", std::string("; a\0!x", 6), false, "4 4 4 0 2 2"},
    {"LongWordIsNoKeyword", "compilerendselectx compilerendselect", false, "0*19 67*17"},
};
INSTANTIATE_TEST_SUITE_P(FurtherCases, ClassifierTest, ::testing::ValuesIn(kFurtherCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClassifierPasses, SwitchingAsmOffKeepsMnemonicPaint) {
    LoadKeywordTables();
    SourceDocument document = MakeSourceDocument("mov eax, 1\nxor(1)\n");
    Classify(document, true);
    const std::vector<int> afterOff = Classify(document, false);
    EXPECT_EQ(afterOff, ParseExpected("2 2 2 0 0 0 0 11 0 7 0  67 67 67 11 7 11 0"))
        << Describe("mov eax, 1\nxor(1)\n",
                    ParseExpected("2 2 2 0 0 0 0 11 0 7 0  67 67 67 11 7 11 0"), afterOff);
}

TEST(ClassifierPasses, EmptyDocumentGetsNoPaint) {
    LoadKeywordTables();
    SourceDocument document = MakeSourceDocument("");
    ClassifySource(document, true);
    EXPECT_EQ(document.styleBytes, std::vector<std::uint8_t>{0});
    SourceDocument none;  // no arrays at all
    ClassifySource(none, true);
    EXPECT_TRUE(none.styleBytes.empty());
}

// Every byte value in many contexts: only valid style bytes, and a second pass changes nothing.
TEST(ClassifierPasses, AllByteValuesGiveValidStableStyles) {
    LoadKeywordTables();
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) {
            text += static_cast<char>(b);
            text += (b % 3 == 0) ? " x" : (b % 3 == 1 ? "\n" : "");
        }
    }
    for (bool asmEnabled : {false, true}) {
        SourceDocument document = MakeSourceDocument(text);
        const std::vector<int> first = Classify(document, asmEnabled);
        for (int s : first)
            EXPECT_TRUE((s >= 0 && s <= 13) || s == 67) << s;
        EXPECT_EQ(Classify(document, asmEnabled), first);
        EXPECT_EQ(document.styleBytes.back(), 0);
    }
}

}  // namespace
}  // namespace tintwell
