// The fast ClassifySource against the stepwise rules on random and generated texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/char_classes.h"
#include "core/classifier.h"
#include "core/classifier_stepwise.h"
#include "core/keyword_tables.h"
#include "tests/support/style_notation.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

// Classifies `text` with both passes: asm on, asm off, then on and off again over the same
// style bytes, so that paint left by an earlier pass is covered too.
void ExpectSameAsStepwise(const std::string& text, const std::string& what) {
    SourceDocument fast = MakeSourceDocument(text);
    SourceDocument plain = MakeSourceDocument(text);
    int pass = 0;
    for (bool asmEnabled : {true, false, false, true, true, false}) {
        ClassifySource(fast, asmEnabled);
        ClassifySourceStepwise(plain, asmEnabled);
        ASSERT_TRUE(plain.styleBytes == fast.styleBytes)
            << what << ", pass " << pass << " (asm " << (asmEnabled ? "on" : "off") << ")\n"
            << test::DescribeStyleDifference(text, plain.styleBytes, fast.styleBytes);
        ++pass;
    }
    // A fresh document per option as well: the first pass over zero style bytes.
    for (bool asmEnabled : {false, true}) {
        SourceDocument fresh = MakeSourceDocument(text);
        SourceDocument expected = MakeSourceDocument(text);
        ClassifySource(fresh, asmEnabled);
        ClassifySourceStepwise(expected, asmEnabled);
        ASSERT_TRUE(expected.styleBytes == fresh.styleBytes)
            << what << ", fresh (asm " << (asmEnabled ? "on" : "off") << ")\n"
            << test::DescribeStyleDifference(text, expected.styleBytes, fresh.styleBytes);
    }
}

// Bytes that the rules treat specially, each as likely as a letter or digit.
constexpr std::string_view kSignificant = ".\\#@?*;'\"!:(),+-/=<>&|%[] \t\r\n";
// Whole words that reach the keyword lookups, in mixed case, and fragments that make labels,
// type suffixes, numbers and qualifiers.
constexpr std::string_view kPieces[] = {
    "If",
    "endif",
    "and",
    "XOR",
    "Not",
    "mov",
    "MOV",
    "eax",
    "fld1",
    "F2XM1",
    "Procedure",
    "compilerendselect",
    "compilerendselectx",
    "x.l",
    ".s",
    "1.5e3",
    "1:",
    "lbl:",
    "Default:",
    "*p",
    "@p",
    "?q",
    "#Max",
    "\r\n",
    "\n!",
    "\n*",
    "\n;",
    "  ",
    "a.b\\c",
    "(",
    "'c'",
    "\"s\"",
    "a_1",
    "e",
    "E",
    "0",
};

std::string RandomText(std::mt19937& random, std::size_t length) {
    std::string text;
    text.reserve(length + 32);
    std::uniform_int_distribution<int> pick(0, 99);
    while (text.size() < length) {
        const int kind = pick(random);
        if (kind < 25) {
            text += static_cast<char>(
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_"[random() % 53]);
        } else if (kind < 35) {
            text += static_cast<char>('0' + random() % 10);
        } else if (kind < 65) {
            text += kSignificant[random() % kSignificant.size()];
        } else if (kind < 85) {
            text += kPieces[random() % std::size(kPieces)];
        } else if (kind < 90) {
            text += '\0';
        } else if (kind < 95) {
            text += static_cast<char>(128 + random() % 128);
        } else {
            text += static_cast<char>(random() % 256);
        }
    }
    return text;
}

class ClassifierDifferentialTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { LoadKeywordTables(); }
};

TEST_F(ClassifierDifferentialTest, RandomShortTextsMatchStepwise) {
    for (std::uint32_t seed : {1u, 2u, 3u, 17u, 4242u}) {
        std::mt19937 random(seed);
        for (int round = 0; round < 400; ++round) {
            const std::string text = RandomText(random, 1 + random() % 64);
            ExpectSameAsStepwise(
                text, "seed " + std::to_string(seed) + ", round " + std::to_string(round));
            if (HasFatalFailure()) return;
        }
    }
}

// Longer texts reach the wide fast paths (runs of 16 bytes and more) and their ends.
TEST_F(ClassifierDifferentialTest, RandomLongTextsMatchStepwise) {
    for (std::uint32_t seed : {5u, 6u, 7u}) {
        std::mt19937 random(seed);
        for (int round = 0; round < 20; ++round) {
            std::string text = RandomText(random, 4000);
            // Long runs of one kind: blanks, identifier bytes, comment and quoted text.
            text += std::string(random() % 70, ' ') + "x" + std::string(random() % 70, 'a') + "(;" +
                    std::string(random() % 70, '.') + "\n\"" + std::string(random() % 70, 'q') +
                    "'" + std::string(random() % 70, '9');
            ExpectSameAsStepwise(
                text, "seed " + std::to_string(seed) + ", long round " + std::to_string(round));
            if (HasFatalFailure()) return;
        }
    }
}

// Every cut of a short text: constructs left open at the trailing zero byte.
TEST_F(ClassifierDifferentialTest, EveryPrefixMatchesStepwise) {
    const std::string text =
        "Procedure.l MyProc(*p.Point, x.l)\r\n  x.If = a.b\\c + #Max*2 ; note\r\nLbl_1: mov eax, "
        "1\n!nop\n  s$ = \"a;b\" + 'c' : y = .5e3 + 12abc(@q, ?r)\n*p = 0\nDefault:\n";
    for (std::size_t length = 0; length <= text.size(); ++length) {
        ExpectSameAsStepwise(text.substr(0, length), "prefix " + std::to_string(length));
        if (HasFatalFailure()) return;
    }
}

TEST_F(ClassifierDifferentialTest, GeneratedSourceMatchesStepwise) {
    for (std::uint32_t seed : {1u, 2u, 99u, 123456u}) {
        ExpectSameAsStepwise(GenerateZanthicSource(200000, seed),
                             "generated, seed " + std::to_string(seed));
        if (HasFatalFailure()) return;
    }
}

// Generated source with random bytes spliced in, so the fast paths meet odd neighbours.
TEST_F(ClassifierDifferentialTest, MutatedGeneratedSourceMatchesStepwise) {
    std::mt19937 random(77);
    std::string text = GenerateZanthicSource(100000, 7);
    for (int round = 0; round < 10; ++round) {
        for (int k = 0; k < 500; ++k) {
            const std::size_t at = random() % text.size();
            text[at] = RandomText(random, 1)[0];
        }
        ExpectSameAsStepwise(text, "mutated, round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
}

// A text painted in two pieces of whole lines, each over style bytes that hold a value no rule
// paints: each piece paints nothing outside itself, and together they paint what one pass does.
void ExpectPiecesMatchWholePass(const std::string& text, std::size_t border,
                                const std::string& what) {
    constexpr std::uint8_t kUnpainted = 0xEE;
    const auto fresh = [&] {
        SourceDocument document = MakeSourceDocument(text);
        document.styleBytes.assign(document.styleBytes.size(), kUnpainted);
        return document;
    };
    const std::size_t size = text.size() + 1;
    for (bool asmEnabled : {true, false}) {
        SourceDocument whole = fresh();
        ClassifySource(whole, asmEnabled);
        SourceDocument before = fresh();
        SourceDocument after = fresh();
        ASSERT_TRUE(ClassifyLines(before, asmEnabled, 0, border)) << what;
        ASSERT_TRUE(ClassifyLines(after, asmEnabled, border, size)) << what;
        std::vector<std::uint8_t> joined(before.styleBytes.begin(),
                                         before.styleBytes.begin() + static_cast<long>(border));
        joined.insert(joined.end(), after.styleBytes.begin() + static_cast<long>(border),
                      after.styleBytes.end());
        ASSERT_TRUE(std::all_of(before.styleBytes.begin() + static_cast<long>(border),
                                before.styleBytes.end(),
                                [](std::uint8_t style) { return style == kUnpainted; }) &&
                    std::all_of(after.styleBytes.begin(),
                                after.styleBytes.begin() + static_cast<long>(border),
                                [](std::uint8_t style) { return style == kUnpainted; }))
            << what << ": a piece painted outside itself";
        ASSERT_TRUE(joined == whole.styleBytes)
            << what << " (asm " << (asmEnabled ? "on" : "off") << ")\n"
            << test::DescribeStyleDifference(text, whole.styleBytes, joined);
    }
}

TEST_F(ClassifierDifferentialTest, LinesClassifiedApartMatchTheWholePass) {
    std::mt19937 random(31);
    std::vector<std::pair<std::string, std::string>> texts = {
        {"lines of every kind",
         "Procedure.l MyProc(*p.Point, x.l)\r\n  x.If = a.b\\c + #Max*2 ; note\n*q = 1\nLbl_1: "
         "mov eax, 1\n!nop\n*r\n  s$ = \"a;b\n'c\n y = .5e3\n12abc(@q, ?r)\nq.\nx = 1 *\n"
         "\n\nDefault:\n"}};
    for (int round = 0; round < 30; ++round)
        texts.emplace_back("random, round " + std::to_string(round), RandomText(random, 300));
    for (const auto& [what, text] : texts) {
        const SourceDocument document = MakeSourceDocument(text);
        for (std::size_t border = 1; border < text.size(); ++border) {
            if (!IsLineBorder(document, border)) continue;
            ExpectPiecesMatchWholePass(text, border, what + ", border " + std::to_string(border));
            if (HasFatalFailure()) return;
        }
    }
    const std::string irregular = GenerateIrregularSource(200000, 3);
    const SourceDocument document = MakeSourceDocument(irregular);
    for (std::size_t from = 1; from < irregular.size(); from += 9973) {
        std::size_t border = from;
        while (border < irregular.size() && !IsLineBorder(document, border))
            ++border;
        ExpectPiecesMatchWholePass(irregular, border,
                                   "irregular, border " + std::to_string(border));
        if (HasFatalFailure()) return;
    }
}

// Borders that are no line start, or whose line would start from another state, are refused
// and paint nothing.
TEST_F(ClassifierDifferentialTest, LinesAreOnlyClassifiedBetweenLineBorders) {
    SourceDocument document = MakeSourceDocument("a = 1 ; c\n*p = 2\nb\n");
    const std::size_t size = document.sourceBytes.size();
    EXPECT_TRUE(IsLineBorder(document, 0));
    EXPECT_TRUE(IsLineBorder(document, 17));        // "b"
    EXPECT_TRUE(IsLineBorder(document, size - 1));  // after the last LF, the zero byte
    const struct {
        std::size_t begin, end;
        const char* why;
    } refused[] = {
        {0, 5, "end inside a line"},
        {3, size, "begin inside a line"},
        {0, 10, "an asterisk after a comment's line end"},
        {10, size, "begin at that asterisk"},
        {17, 17, "an empty range"},
        {17, size + 1, "end past the zero byte"},
    };
    for (const auto& range : refused) {
        EXPECT_FALSE(ClassifyLines(document, true, range.begin, range.end)) << range.why;
    }
    EXPECT_TRUE(std::all_of(document.styleBytes.begin(), document.styleBytes.end(),
                            [](std::uint8_t style) { return style == 0; }));
    SourceDocument unloaded = document;
    unloaded.sourceBytes.back() = 'x';
    EXPECT_FALSE(IsLineBorder(unloaded, 0));
    EXPECT_FALSE(ClassifyLines(unloaded, true, 0, size));
}

// The run scanners (16 bytes at a time where SSE2 is there) against their byte-by-byte versions,
// from every start position, so that each block boundary and the short tail are met.
TEST(RunScanners, MatchByteByByteScan) {
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        std::string text = RandomText(random, 1 + random() % 100);
        if (round % 3 == 0) text += std::string(random() % 40, "a 9\"'"[round % 5]);
        text.push_back('\0');
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        const auto size = static_cast<scan::Pos>(text.size());
        for (scan::Pos from = 0; from < size; ++from) {
            SCOPED_TRACE("round " + std::to_string(round) + ", from " + std::to_string(from));
            EXPECT_EQ(scan::BlankRunEnd(bytes, from, size),
                      scan::PortableBlankRunEnd(bytes, from, size));
            EXPECT_EQ(scan::IdentifierRunEnd(bytes, from, size),
                      scan::PortableIdentifierRunEnd(bytes, from, size));
            EXPECT_EQ(scan::NumberRunEnd(bytes, from, size),
                      scan::PortableNumberRunEnd(bytes, from, size));
            EXPECT_EQ(scan::LineEnd(bytes, from, size), scan::PortableLineEnd(bytes, from, size));
            for (std::uint8_t quote : {'"', '\''}) {
                EXPECT_EQ(scan::QuoteOrLineEnd(bytes, from, size, quote),
                          scan::PortableQuoteOrLineEnd(bytes, from, size, quote));
            }
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace tintwell
