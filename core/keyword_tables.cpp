// The built-in keyword and mnemonic lists and the hash index over both.
#include "core/keyword_tables.h"

#include <cstring>
#include <utility>
#include <vector>

namespace tintwell {
namespace {

// Stored in lower case, alphabetical.
constexpr std::array<std::string_view, kBasicKeywordCount> kBasicKeywordList{
    "and",
    "as",
    "break",
    "calldebugger",
    "case",
    "compilercase",
    "compilerdefault",
    "compilerelse",
    "compilerendif",
    "compilerendselect",
    "compilererror",
    "compilerif",
    "compilerselect",
    "continue",
    "data",
    "datasection",
    "debug",
    "debuglevel",
    "declare",
    "declarecdll",
    "declaredll",
    "default",
    "define",
    "dim",
    "disabledebugger",
    "disableexplicit",
    "else",
    "elseif",
    "enabledebugger",
    "enableexplicit",
    "end",
    "enddatasection",
    "endenumeration",
    "endif",
    "endimport",
    "endinterface",
    "endmacro",
    "endprocedure",
    "endselect",
    "endstructure",
    "endstructureunion",
    "endwith",
    "enumeration",
    "extends",
    "fakereturn",
    "for",
    "foreach",
    "forever",
    "global",
    "gosub",
    "goto",
    "if",
    "import",
    "importc",
    "includebinary",
    "includefile",
    "includepath",
    "interface",
    "macro",
    "newlist",
    "next",
    "not",
    "or",
    "procedure",
    "procedurec",
    "procedurecdll",
    "proceduredll",
    "procedurereturn",
    "protected",
    "prototype",
    "prototypec",
    "read",
    "redim",
    "repeat",
    "restore",
    "return",
    "select",
    "shared",
    "static",
    "step",
    "structure",
    "structureunion",
    "swap",
    "to",
    "until",
    "wend",
    "while",
    "with",
    "xincludefile",
    "xor",
};

// Stored in upper case, alphabetical except that LODSW precedes LODSD.
constexpr std::array<std::string_view, kAsmMnemonicCount> kAsmMnemonicList{
    "AAA",     "AAD",   "AAM",     "AAS",    "ADC",    "ADD",    "AND",   "ARPL",   "BOUND",
    "BSF",     "BSR",   "BSWAP",   "BT",     "BTC",    "BTR",    "BTS",   "CALL",   "CBW",
    "CDQ",     "CLC",   "CLD",     "CLI",    "CLTS",   "CMC",    "CMP",   "CMPS",   "CMPXCHG",
    "CWD",     "CWDE",  "DAA",     "DAS",    "DB",     "DD",     "DEC",   "DIV",    "DW",
    "ENTER",   "ESC",   "F2XM1",   "FABS",   "FADD",   "FCHS",   "FCLEX", "FCOM",   "FDIV",
    "FDIVR",   "FFREE", "FINCSTP", "FINIT",  "FLD",    "FLD1",   "FLDCW", "FMUL",   "FNOP",
    "FPATAN",  "FPREM", "FRNDINT", "FSAVE",  "FSCALE", "FSETPM", "FSIN",  "FSQRT",  "FST",
    "FSTENV",  "FSTSW", "FSUB",    "FSUBR",  "FTST",   "FUCOM",  "FWAIT", "FXAM",   "FXCH",
    "FXTRACT", "FYL2X", "FYL2XP1", "HLT",    "IDIV",   "IMUL",   "IN",    "INC",    "INS",
    "INT",     "INTO",  "INVLPG",  "IRET",   "IRETD",  "JA",     "JAE",   "JB",     "JBE",
    "JC",      "JCXZ",  "JE",      "JECXZ",  "JG",     "JGE",    "JL",    "JLE",    "JMP",
    "JNA",     "JNAE",  "JNB",     "JNBE",   "JNC",    "JNE",    "JNG",   "JNGE",   "JNL",
    "JNLE",    "JNO",   "JNP",     "JNS",    "JNZ",    "JO",     "JP",    "JPE",    "JPO",
    "JS",      "JZ",    "LAHF",    "LAR",    "LDS",    "LEA",    "LEAVE", "LES",    "LFS",
    "LGDT",    "LGS",   "LIDT",    "LLDT",   "LMSW",   "LOCK",   "LODS",  "LODSB",  "LODSW",
    "LODSD",   "LOOP",  "LOOPE",   "LOOPNE", "LOOPNZ", "LOOPZ",  "LSL",   "LSS",    "LTR",
    "MOV",     "MOVS",  "MOVSX",   "MOVZX",  "MUL",    "NEG",    "NOP",   "NOT",    "OR",
    "OUT",     "OUTS",  "POP",     "POPA",   "POPAD",  "POPF",   "POPFD", "PUSH",   "PUSHA",
    "PUSHAD",  "PUSHF", "PUSHFD",  "RCL",    "RCR",    "REP",    "REPE",  "REPNE",  "REPNZ",
    "REPZ",    "RET",   "RETF",    "ROL",    "ROR",    "SAHF",   "SAL",   "SAR",    "SBB",
    "SCAS",    "SETAE", "SETB",    "SETBE",  "SETC",   "SETE",   "SETG",  "SETGE",  "SETL",
    "SETLE",   "SETNA", "SETNAE",  "SETNB",  "SETNC",  "SETNE",  "SETNG", "SETNGE", "SETNL",
    "SETNLE",  "SETNO", "SETNP",   "SETNS",  "SETNZ",  "SETO",   "SETP",  "SETPE",  "SETPO",
    "SETS",    "SETZ",  "SGDT",    "SHL",    "SHLD",   "SHR",    "SHRD",  "SIDT",   "SLDT",
    "SMSW",    "STC",   "STD",     "STI",    "STOS",   "STR",    "SUB",   "TEST",   "VERR",
    "VERW",    "WAIT",  "WBINVD",  "XCHG",   "XLAT",   "XLATB",  "XOR",
};

using detail::KeywordSlot;
// With 10 slot bits this is 1024 slots. The lists have 90 + 232 entries, and the four shared words
// merge, so 318 slots end up occupied.
constexpr std::size_t kSlotCount = std::size_t{1} << detail::kKeywordSlotBits;  // under 1/3 full
using SlotTable = std::array<KeywordSlot, kSlotCount>;

// Owns the lower-case words handed out by the accessors. Lookups don't read these strings, as the
// slot table holds its own packed copies.
struct KeywordTables {
    std::array<std::string, kBasicKeywordCount> basicKeywords;
    std::array<std::string, kAsmMnemonicCount> asmMnemonics;
};

// Constructed on first use, so the accessors work even before a load and then return empty
// strings.
KeywordTables& Tables() {
    static KeywordTables tables;
    return tables;
}

// The word may be at most 24 bytes, the size of the key, as the copy checks nothing. It must hold
// no zero byte either: "or" followed by a zero would pack to the same key as "or". Copying in
// memory order gives the same key as the classifier's masked loads.
KeywordKey PackKey(std::string_view word) {
    KeywordKey key{};
    std::memcpy(key.data(), word.data(), word.size());
    return key;
}

// Cuckoo insertion: the entry takes its first slot, and whatever it displaces moves on to its own
// other slot, until an empty slot absorbs the last one. The lookup must use the same seed, or it
// would probe different slots.
bool Insert(SlotTable& table, KeywordSlot entry, std::uint64_t seed) {
    std::size_t index = detail::FirstKeywordSlot(detail::KeywordHash(entry.key, seed));
    // Displacements can run in a cycle, so the chain is cut off after 500 swaps.
    for (int kick = 0; kick < 500; ++kick) {
        std::swap(entry, table[index]);
        // An entry with no table bits counts as an empty slot, so entries passed in must have at
        // least one bit set.
        if (entry.tables == 0) return true;
        const std::uint64_t h = detail::KeywordHash(entry.key, seed);
        // `entry` is now the displaced word and `index` the slot it just lost, so it goes to the
        // other of its two. If both of its slots are the same one, it returns there and pushes the
        // newcomer on to its alternative.
        index = index == detail::FirstKeywordSlot(h) ? detail::SecondKeywordSlot(h)
                                                     : detail::FirstKeywordSlot(h);
    }
    // One entry is still without a slot here, and not necessarily the one passed in, so the table
    // is unusable and the caller drops it.
    return false;
}

}  // namespace

namespace detail {
// Plain arrays, zero before loading: a lookup then finds nothing.
std::array<KeywordSlot, std::size_t{1} << kKeywordSlotBits> keywordSlots{};
// Always the seed that `keywordSlots` was built with; the two change together.
std::uint64_t keywordSeed = 0x9E3779B97F4A7C15ull;
// One entry for every possible first byte, so no byte indexes out of range.
std::array<std::uint32_t, 256> keywordLengths{};
}  // namespace detail

std::string LowerCaseAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(LowerAscii(static_cast<std::uint8_t>(c)));
    return lower;
}

// Writes the globals that lookups read, without a lock, so no lookup may run at the same time.
void LoadKeywordTables() {
    KeywordTables& tables = Tables();
    // Merge the two lists first: four words are in both.
    std::vector<KeywordSlot> entries;
    // `add` only sets bits, so the filter has to start from zero to describe just these lists.
    detail::keywordLengths = {};
    // Expects a lower-case word that is not empty, since it reads the first byte and packs the
    // word as it stands.
    auto add = [&entries](const std::string& word, std::uint8_t table) {
        // For "and" this sets bit 3 of the entry for 'a'.
        detail::keywordLengths[static_cast<std::uint8_t>(word[0])] |= std::uint32_t{1}
                                                                      << word.size();
        const KeywordKey key = PackKey(word);
        for (KeywordSlot& entry : entries) {
            if (entry.key == key) {
                // "and" is a keyword and a mnemonic: its bits become 1 | 2 = 3 and it takes a
                // single slot.
                entry.tables |= table;
                return;
            }
        }
        entries.push_back({key, table});
    };
    for (std::size_t i = 0; i < kBasicKeywordCount; ++i) {
        tables.basicKeywords[i] = std::string(kBasicKeywordList[i]);
        add(tables.basicKeywords[i], kInBasicKeywords);
    }
    for (std::size_t i = 0; i < kAsmMnemonicCount; ++i) {
        // Lower-cased before packing, because keys are compared byte for byte and the classifier
        // looks up lower-cased words.
        tables.asmMnemonics[i] = LowerCaseAscii(kAsmMnemonicList[i]);
        add(tables.asmMnemonics[i], kInAsmMnemonics);
    }
    // A seed whose table builds; the first one does for these lists, the loop is insurance.
    for (std::uint64_t seed = 0x9E3779B97F4A7C15ull;; seed += 0x632BE59BD9B4E019ull) {
        // Each seed starts with an empty table, as a failed attempt leaves entries placed by the
        // old seed.
        SlotTable table{};
        bool built = true;
        // After the first failure the remaining entries are skipped.
        for (const KeywordSlot& entry : entries)
            built = built && Insert(table, entry, seed);
        if (built) {
            // Published only once complete, so a failed attempt never reaches the lookups.
            detail::keywordSlots = table;
            detail::keywordSeed = seed;
            return;
        }
    }
}

// The reference stays valid across another load, which assigns the strings in place.
const std::array<std::string, kBasicKeywordCount>& BasicKeywords() {
    return Tables().basicKeywords;
}
const std::array<std::string, kAsmMnemonicCount>& AsmMnemonics() {
    return Tables().asmMnemonics;
}

// The length check keeps `PackKey` within its key. A word with capitals isn't found, as nothing is
// lower-cased here.
std::uint8_t LookupKeyword(std::string_view lowerWord) {
    if (lowerWord.empty() || lowerWord.size() > kMaxKeywordLength) return 0;
    return LookupKeywordKey(PackKey(lowerWord));
}

}  // namespace tintwell
