// The fast ClassifySource against the stepwise rules on random and generated texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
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
