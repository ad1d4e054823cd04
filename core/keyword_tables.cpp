// The built-in keyword and mnemonic lists and the hash index over both.
#include "core/keyword_tables.h"

#include <cstring>
#include <utility>
#include <vector>

namespace tintwell {
namespace {

// Stored in lower case, alphabetical.
constexpr std::array<std::string_view, kBasicKeywordCount> kBasicKeywordList{
    "and", "as", "break", "calldebugger", "case", "compilercase", "compilerdefault",
    "compilerelse", "compilerendif", "compilerendselect", "compilererror", "compilerif",
    "compilerselect", "continue", "data", "datasection", "debug", "debuglevel", "declare",
    "declarecdll", "declaredll", "default", "define", "dim", "disabledebugger", "disableexplicit",
    "else", "elseif", "enabledebugger", "enableexplicit", "end", "enddatasection",
    "endenumeration", "endif", "endimport", "endinterface", "endmacro", "endprocedure",
    "endselect", "endstructure", "endstructureunion", "endwith", "enumeration", "extends",
    "fakereturn", "for", "foreach", "forever", "global", "gosub", "goto", "if", "import",
    "importc", "includebinary", "includefile", "includepath", "interface", "macro", "newlist",
    "next", "not", "or", "procedure", "procedurec", "procedurecdll", "proceduredll",
    "procedurereturn", "protected", "prototype", "prototypec", "read", "redim", "repeat",
    "restore", "return", "select", "shared", "static", "step", "structure", "structureunion",
    "swap", "to", "until", "wend", "while", "with", "xincludefile", "xor",};

// Stored in upper case, alphabetical except that LODSW precedes LODSD.
constexpr std::array<std::string_view, kAsmMnemonicCount> kAsmMnemonicList{
    "AAA", "AAD", "AAM", "AAS", "ADC", "ADD", "AND", "ARPL", "BOUND", "BSF", "BSR", "BSWAP", "BT",
    "BTC", "BTR", "BTS", "CALL", "CBW", "CDQ", "CLC", "CLD", "CLI", "CLTS", "CMC", "CMP", "CMPS",
    "CMPXCHG", "CWD", "CWDE", "DAA", "DAS", "DB", "DD", "DEC", "DIV", "DW", "ENTER", "ESC",
    "F2XM1", "FABS", "FADD", "FCHS", "FCLEX", "FCOM", "FDIV", "FDIVR", "FFREE", "FINCSTP", "FINIT",
    "FLD", "FLD1", "FLDCW", "FMUL", "FNOP", "FPATAN", "FPREM", "FRNDINT", "FSAVE", "FSCALE",
    "FSETPM", "FSIN", "FSQRT", "FST", "FSTENV", "FSTSW", "FSUB", "FSUBR", "FTST", "FUCOM", "FWAIT",
    "FXAM", "FXCH", "FXTRACT", "FYL2X", "FYL2XP1", "HLT", "IDIV", "IMUL", "IN", "INC", "INS",
    "INT", "INTO", "INVLPG", "IRET", "IRETD", "JA", "JAE", "JB", "JBE", "JC", "JCXZ", "JE",
    "JECXZ", "JG", "JGE", "JL", "JLE", "JMP", "JNA", "JNAE", "JNB", "JNBE", "JNC", "JNE", "JNG",
    "JNGE", "JNL", "JNLE", "JNO", "JNP", "JNS", "JNZ", "JO", "JP", "JPE", "JPO", "JS", "JZ",
    "LAHF", "LAR", "LDS", "LEA", "LEAVE", "LES", "LFS", "LGDT", "LGS", "LIDT", "LLDT", "LMSW",
    "LOCK", "LODS", "LODSB", "LODSW", "LODSD", "LOOP", "LOOPE", "LOOPNE", "LOOPNZ", "LOOPZ", "LSL",
    "LSS", "LTR", "MOV", "MOVS", "MOVSX", "MOVZX", "MUL", "NEG", "NOP", "NOT", "OR", "OUT", "OUTS",
    "POP", "POPA", "POPAD", "POPF", "POPFD", "PUSH", "PUSHA", "PUSHAD", "PUSHF", "PUSHFD", "RCL",
    "RCR", "REP", "REPE", "REPNE", "REPNZ", "REPZ", "RET", "RETF", "ROL", "ROR", "SAHF", "SAL",
    "SAR", "SBB", "SCAS", "SETAE", "SETB", "SETBE", "SETC", "SETE", "SETG", "SETGE", "SETL",
    "SETLE", "SETNA", "SETNAE", "SETNB", "SETNC", "SETNE", "SETNG", "SETNGE", "SETNL", "SETNLE",
    "SETNO", "SETNP", "SETNS", "SETNZ", "SETO", "SETP", "SETPE", "SETPO", "SETS", "SETZ", "SGDT",
    "SHL", "SHLD", "SHR", "SHRD", "SIDT", "SLDT", "SMSW", "STC", "STD", "STI", "STOS", "STR",
    "SUB", "TEST", "VERR", "VERW", "WAIT", "WBINVD", "XCHG", "XLAT", "XLATB", "XOR",};

// Two-choice (cuckoo) hashing over zero-padded keys: every word sits in one of its two slots, so
// a lookup is two loads and two compares without a probe loop. Words hold no zero byte, so the
// padding also encodes the length.
constexpr std::size_t kSlotBits = 10;
constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;  // under 1/3 full

struct Slot {
    KeywordKey key{};
    std::uint8_t tables = 0;  // 0: empty slot
};

struct KeywordTables {
    std::array<std::string, kBasicKeywordCount> basicKeywords;
    std::array<std::string, kAsmMnemonicCount> asmMnemonics;
};

KeywordTables& Tables() {
    static KeywordTables tables;
    return tables;
}

// Plain arrays, zero before loading: a lookup then finds nothing.
std::array<Slot, kSlotCount> slots{};
std::uint64_t hashSeed = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(const KeywordKey& key, std::uint64_t seed) {
    std::uint64_t h = (key[0] ^ seed) * 0xC2B2AE3D27D4EB4Full;
    h ^= (key[1] + (h >> 29)) * 0x165667B19E3779F9ull;
    h ^= (key[2] + (h >> 32)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 31);
}
std::size_t FirstSlot(std::uint64_t h) { return static_cast<std::size_t>(h >> (64 - kSlotBits)); }
std::size_t SecondSlot(std::uint64_t h) { return static_cast<std::size_t>(h) & (kSlotCount - 1); }

KeywordKey PackKey(std::string_view word) {
    KeywordKey key{};
    std::memcpy(key.data(), word.data(), word.size());
    return key;
}

bool Insert(std::array<Slot, kSlotCount>& table, Slot entry, std::uint64_t seed) {
    std::size_t index = FirstSlot(Mix(entry.key, seed));
    for (int kick = 0; kick < 500; ++kick) {
        std::swap(entry, table[index]);
        if (entry.tables == 0) return true;
        const std::uint64_t h = Mix(entry.key, seed);
        index = index == FirstSlot(h) ? SecondSlot(h) : FirstSlot(h);
    }
    return false;
}

}  // namespace

std::string LowerCaseAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(LowerAscii(static_cast<std::uint8_t>(c)));
    return lower;
}

void LoadKeywordTables() {
    KeywordTables& tables = Tables();
    // Merge the two lists first: four words are in both.
    std::vector<Slot> entries;
    auto add = [&entries](const std::string& word, std::uint8_t table) {
        const KeywordKey key = PackKey(word);
        for (Slot& entry : entries) {
            if (entry.key == key) {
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
        tables.asmMnemonics[i] = LowerCaseAscii(kAsmMnemonicList[i]);
        add(tables.asmMnemonics[i], kInAsmMnemonics);
    }
    // A seed whose table builds; the first one does for these lists, the loop is insurance.
    for (std::uint64_t seed = 0x9E3779B97F4A7C15ull;; seed += 0x632BE59BD9B4E019ull) {
        std::array<Slot, kSlotCount> table{};
        bool built = true;
        for (const Slot& entry : entries) built = built && Insert(table, entry, seed);
        if (built) {
            slots = table;
            hashSeed = seed;
            return;
        }
    }
}

const std::array<std::string, kBasicKeywordCount>& BasicKeywords() { return Tables().basicKeywords; }
const std::array<std::string, kAsmMnemonicCount>& AsmMnemonics() { return Tables().asmMnemonics; }

std::uint8_t LookupKeywordKey(const KeywordKey& key) {
    const std::uint64_t h = Mix(key, hashSeed);
    const Slot& first = slots[FirstSlot(h)];
    const Slot& second = slots[SecondSlot(h)];
    return static_cast<std::uint8_t>((first.key == key ? first.tables : 0) |
                                     (second.key == key ? second.tables : 0));
}

std::uint8_t LookupKeyword(std::string_view lowerWord) {
    if (lowerWord.empty() || lowerWord.size() > kMaxKeywordLength) return 0;
    return LookupKeywordKey(PackKey(lowerWord));
}

}  // namespace tintwell
