// The loaded keyword and mnemonic tables and their lookup.
#include <gtest/gtest.h>

#include <set>

#include "core/keyword_tables.h"

namespace tintwell {
namespace {

// Checks the loaded tables from three sides: their content and order at fixed indices, the answers
// for chosen words, and the absence of near misses. The tables are loaded once for the fixture and
// only read afterwards, so the tests don't depend on their order. Lookups do not fold case, which
// is why words in mixed case pass through LowerCaseAscii first.
class KeywordTablesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { LoadKeywordTables(); }
};

TEST_F(KeywordTablesTest, TablesHoldTheListsInOrderLowerCased) {
    EXPECT_EQ(AsmMnemonics()[0], "aaa");
    EXPECT_EQ(AsmMnemonics()[134], "lodsw");
    EXPECT_EQ(AsmMnemonics()[135], "lodsd");
    EXPECT_EQ(AsmMnemonics()[231], "xor");
    EXPECT_EQ(BasicKeywords()[0], "and");
    EXPECT_EQ(BasicKeywords()[89], "xor");
    // A set drops repeated words, so a duplicate would make it smaller than the expected count.
    std::set<std::string> basic(BasicKeywords().begin(), BasicKeywords().end());
    std::set<std::string> mnemonics(AsmMnemonics().begin(), AsmMnemonics().end());
    EXPECT_EQ(basic.size(), kBasicKeywordCount) << "no duplicates";
    EXPECT_EQ(mnemonics.size(), kAsmMnemonicCount) << "no duplicates";
    for (const std::string& word : mnemonics) {
        for (char c : word)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << word;
    }
    // The reference classifier skips the lookup for words above this limit, so a longer keyword
    // would go unpainted.
    for (const auto& word : BasicKeywords())
        EXPECT_LE(word.size(), kMaxKeywordLength);
}

TEST_F(KeywordTablesTest, LookupIsExactOnLowerCasedWords) {
    struct Row {
        const char* word;
        bool basic;
        bool mnemonic;
    };
    // `and`, `not`, `or` and `xor` are in both tables, so one lookup has to report both
    // memberships. `mo` and `movx` lie one byte either side of a mnemonic, and the empty word must
    // match nothing.
    const Row rows[] = {
        {"EndIf", true, false},        {"ENDIF", true, false},
        {"End_If", false, false},      {"Fld1", false, true},
        {"F2XM1", false, true},        {"movq", false, false},
        {"cpuid", false, false},       {"eax", false, false},
        {"include", false, false},     {"IncludeFile", true, false},
        {"XIncludeFile", true, false}, {"and", true, true},
        {"Not", true, true},           {"or", true, true},
        {"xor", true, true},           {"mo", false, false},
        {"movx", false, false},        {"", false, false},
    };
    for (const Row& row : rows) {
        const std::string lower = LowerCaseAscii(row.word);
        EXPECT_EQ(IsBasicKeyword(lower), row.basic) << row.word;
        EXPECT_EQ(IsAsmMnemonic(lower), row.mnemonic) << row.word;
    }
    EXPECT_FALSE(IsBasicKeyword("If")) << "lookups take lower-case words";
    for (const auto& word : BasicKeywords())
        EXPECT_TRUE(IsBasicKeyword(word)) << word;
    for (const auto& word : AsmMnemonics())
        EXPECT_TRUE(IsAsmMnemonic(word)) << word;
}

// The hashed index must not find near misses: every proper prefix and one-byte extension of an
// entry that is not itself an entry finds nothing.
TEST_F(KeywordTablesTest, LookupFindsNoPrefixOrExtensionOfAnEntry) {
    // Both tables go into one set because LookupKeyword answers for both: a prefix of a keyword
    // may be a genuine mnemonic and must then be skipped. Zero means that the word is in neither
    // table.
    std::set<std::string> entries(BasicKeywords().begin(), BasicKeywords().end());
    entries.insert(AsmMnemonics().begin(), AsmMnemonics().end());
    for (const std::string& word : entries) {
        for (std::size_t length = 1; length < word.size(); ++length) {
            const std::string prefix = word.substr(0, length);
            if (!entries.count(prefix)) {
                EXPECT_EQ(LookupKeyword(prefix), 0) << prefix;
            }
        }
        for (char extra : {'a', 's', '1', '_'}) {
            const std::string longer = word + extra;
            if (!entries.count(longer)) {
                EXPECT_EQ(LookupKeyword(longer), 0) << longer;
            }
        }
    }
}

}  // namespace
}  // namespace tintwell
