// Deterministic generators of realistic Zanthic source for tests and benchmarks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tintwell {

// Blocks of typical code (CR LF line ends) drawn from a few shapes with a few names each. Same
// bytes and seed give the same text; the result is exactly `bytes` long (the last block is cut,
// so a line or construct may stay open at the very end).
inline std::string GenerateZanthicSource(std::size_t bytes, std::uint32_t seed = 1) {
    // A xorshift state of 0 would stay 0 for good, so seed 0 is replaced by 1; seeds 0 and 1
    // therefore give the same text.
    std::uint32_t state = seed ? seed : 1;
    // One xorshift step, reduced to 0 .. range - 1, so range must not be 0. With seed 1 the state
    // goes 1, 8193, 8193, 270369, and 270369 % 8 = 1 makes the first block a procedure. The
    // lambdas below share this state through the reference, so adding or removing a single draw
    // changes the text after it.
    auto next = [&state](std::uint32_t range) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % range;
    };
    constexpr std::array<std::string_view, 12> names{"count",  "Total",  "index",      "buffer",
                                                     "Width",  "height", "result",     "value",
                                                     "Offset", "node",   "LineLength", "i"};
    constexpr std::array<std::string_view, 6> fields{"x", "y", "Name", "Next", "Size", "Flags"};
    constexpr std::array<std::string_view, 8> calls{
        "OpenWindow", "CreateFile", "PeekB", "AllocateMemory",
        "Len",        "Str",        "Mid",   "MessageRequester"};
    auto name = [&] { return std::string(names[next(names.size())]); };
    auto field = [&] { return std::string(fields[next(fields.size())]); };
    auto call = [&] { return std::string(calls[next(calls.size())]); };
    // Each branch has to return std::string, or the lambda's return type could not be deduced;
    // hence the wrapped literal in case 2. Case 1 gives "$FF0" to "$FF89", whose decimal digits
    // are valid hex digits too.
    auto number = [&] {
        switch (next(4)) {
            case 0:
                return std::to_string(next(1000));
            case 1:
                return "$" + std::string("FF") + std::to_string(next(90));
            case 2:
                return std::string("%1011");
            default:
                return std::to_string(next(100)) + "." + std::to_string(next(100));
        }
    };

    std::string out;
    // The loop ends once the text has reached `bytes`, so the last block may run past it; the
    // extra 512 leaves room for that without another allocation.
    out.reserve(bytes + 512);
    // The header is 47 bytes long. For 47 bytes or fewer the loop below does not run and the
    // result is the cut header: 10 bytes give "; Generate".
    out += "; Generated Zanthic source\r\n#MaxItems = 100\r\n\r\n";
    std::uint32_t block = 0;
    while (out.size() < bytes) {
        // The number goes up with each block, whether its shape uses it or not, so names such as
        // Item4 or Compute7 do not repeat. A number belongs to one block, so a procedure's
        // parameter type Item7 has no matching Structure: the text looks like a program but its
        // names do not resolve.
        const std::string n = std::to_string(block++);
        switch (next(8)) {
            case 0:
                out += "Structure Item" + n + "\r\n  " + field() + ".l\r\n  " + field() +
                       ".s\r\n  *Next.Item" + n + "\r\nEndStructure\r\n\r\n";
                break;
            case 1:
                out += "Procedure.l Compute" + n + "(*p.Item" + n + ", " + name() + ".l)\r\n";
                out += "  Protected " + name() + ".l = " + number() + "  ; local\r\n";
                out += "  " + name() + " = *p\\" + field() + " + " + call() + "(" + name() + ", " +
                       number() + ")\r\n";
                out += "  ProcedureReturn " + name() + " * 2\r\nEndProcedure\r\n\r\n";
                break;
            case 2:
                // The string holds a ";" that must not start a comment, and 'A' puts a second kind
                // of quote close to it.
                out += "Select " + name() + "\r\n  Case " + number() + "\r\n    Debug \"case " + n +
                       ";\" + Str(" + name() + ")\r\n  Case 'A'\r\n    " + name() +
                       " = #MaxItems\r\n  Default\r\n    " + name() + " = -1\r\nEndSelect\r\n";
                break;
            case 3:
                out += "For " + name() + " = 0 To #MaxItems - 1\r\n  If " + name() + "(" + name() +
                       ") > " + number() + " And @" + name() + " <> 0\r\n    " + name() + "." +
                       field() + " = ?" + name() + "\r\n  EndIf\r\nNext\r\n";
                break;
            case 4:
                // Assembler in two forms: lines marked with "!", and bare upper-case instructions
                // that a classifier has to know by their names.
                out += "Loop" + n + ":\r\n  !mov eax, [esp+4]\r\n  !add eax, " + number() +
                       "\r\n  MOV " + name() + ", eax\r\n  JMP l_loop" + n + "\r\n";
                break;
            case 5:
                out += "While " + name() + " < " + number() + "  ; count up\r\n  " + name() +
                       " + 1\r\n  " + name() + "\\" + field() + "." + field() +
                       " = \"text\"\r\nWend\r\n";
                break;
            case 6:
                // The comment holds plain words and a colon; the string in the next line has
                // single quotes inside double ones, which must not end it.
                out += "; ---- block " + n + ": comments explain what the following code does\r\n";
                out +=
                    "Global " + name() + ".s = \"Zanthic 'quoted' \" + Chr(" + number() + ")\r\n";
                break;
            default:
                out += "Repeat\r\n  " + name() + " = " + call() + "(" + name() + " & $FF, " +
                       number() + ") | %101\r\nUntil " + name() + " = 0\r\n\r\n";
                break;
        }
    }
    // The text is at least `bytes` long here, so this only cuts and does not pad with zero bytes.
    // The cut can fall between CR and LF.
    out.resize(bytes);
    return out;
}

// Lines of code in random order, each built afresh from random parts (names of any length and
// case, numbers of every form, operators, separators, pointer marks, strings, comments, labels,
// assembler), so that no stretch of the text repeats and a classifier's branches cannot learn
// it. Mostly CR LF line ends, some LF. Same bytes and seed give the same text, exactly `bytes`
// long.
inline std::string GenerateIrregularSource(std::size_t bytes, std::uint32_t seed = 1) {
    // The odd multiplier spreads a small seed over the 64 bits, so neighbouring seeds start far
    // apart. Adding 1 keeps seed 0 from giving state 0, which xorshift cannot leave, and makes
    // seeds 0 and 1 differ.
    std::uint64_t state = 0x9E3779B97F4A7C15ull * (seed + 1);
    // The draw uses the upper 32 bits of the state. The largest range asked for is 100000, tiny
    // against 2^32, so the remainder favours no value noticeably.
    auto next = [&state](std::uint32_t range) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>((state >> 32) % range);
    };
    constexpr std::string_view kSyllables[] = {
        "co",   "unt", "to",  "tal", "in",  "dex", "buf", "fer", "wid", "th",  "he",
        "ight", "res", "ult", "va",  "lue", "off", "set", "no",  "de",  "li",  "ne",
        "len",  "gth", "x",   "y",   "z",   "i",   "n",   "_",   "ptr", "str", "ma",
        "in",   "win", "dow", "fi",  "le",  "my",  "it",  "em"};
    constexpr std::string_view kKeywords[] = {
        "If",     "EndIf",   "Else",   "ElseIf", "And",     "Or",        "Not",
        "XOr",    "For",     "Next",   "To",     "Step",    "While",     "Wend",
        "Repeat", "Until",   "Select", "Case",   "Default", "EndSelect", "Protected",
        "Global", "Shared",  "Static", "Dim",    "ReDim",   "Debug",     "ProcedureReturn",
        "Break",  "Continue"};
    constexpr std::string_view kMnemonics[] = {"mov", "MOV", "add",  "sub",  "push", "pop", "lea",
                                               "cmp", "jne", "JMP",  "call", "xor",  "and", "inc",
                                               "dec", "shl", "test", "ret",  "nop"};
    constexpr std::string_view kRegisters[] = {"eax", "ebx", "ecx", "edx",
                                               "esi", "edi", "esp", "ebp"};
    constexpr std::string_view kOperators[] = {"+", "-", "*",  "/",  "&",  "|",  "=", "<>",
                                               "<", ">", "<=", ">=", "<<", ">>", "%", "!"};
    constexpr std::string_view kSuffixes[] = {".l", ".b", ".w", ".s", ".f", ".q", ".d", ".c"};
    // The repeated " " is a weight: three draws in five give one space, one gives none and one
    // gives two.
    constexpr std::string_view kSpaces[] = {"", " ", " ", " ", "  "};
    // The list comes by reference so that it stays an array and std::size works. The result is a
    // std::string, which can be joined to literals with "+".
    auto pick = [&next](const auto& list) { return std::string(list[next(std::size(list))]); };

    // One to four syllables, then a number from 0 to 99 on one name in four: "co" and "unt" can
    // become "count", "Count" or "Count42".
    auto name = [&] {
        std::string word;
        const std::uint32_t syllables = 1 + next(4);
        for (std::uint32_t k = 0; k < syllables; ++k)
            word += kSyllables[next(std::size(kSyllables))];
        // Subtracting 32 turns an ASCII small letter into its capital. The range test comes first
        // because a name may start with "_", which must stay as it is.
        if (word[0] >= 'a' && word[0] <= 'z' && next(2)) word[0] = static_cast<char>(word[0] - 32);
        if (next(4) == 0) word += std::to_string(next(100));
        return word;
    };
    // Seven forms, equally likely, such as 7, 48213, 12.305, .57, 3.1e12, $AF7 and %1011.
    auto number = [&] {
        switch (next(7)) {
            case 0:
                return std::to_string(next(10));
            case 1:
                return std::to_string(next(100000));
            case 2:
                return std::to_string(next(1000)) + "." + std::to_string(next(1000));
            case 3:
                return "." + std::to_string(next(100));
            case 4:
                return std::to_string(next(10)) + "." + std::to_string(next(10)) + "e" +
                       std::to_string(next(20));
            case 5:
                return "$" + std::string(1, "0123456789ABCDEF"[next(16)]) + "F" +
                       std::to_string(next(100));
            default:
                return "%" + std::to_string(next(2)) + "01" + std::to_string(next(2));
        }
    };
    // The repeated cases are weights: 3 of 12 draws give a number, 2 (10 and 11, through default)
    // a bare name, and each other form gets one.
    auto term = [&]() -> std::string {
        switch (next(12)) {
            case 0:
            case 1:
            case 2:
                return number();
            case 3:
                return "*" + name();
            case 4:
                return "@" + name();
            case 5:
                return "?" + name();
            case 6:
                return "#" + name();
            case 7:
                return name() + "\\" + name();
            case 8:
                return name() + "." + name();
            case 9:
                return name() + "(" + number() + ")";
            default:
                return name();
        }
    };
    // One to four terms. A parenthesised pair is built from plain terms, not from expressions, so
    // nothing recurses and the length stays bounded.
    auto expression = [&] {
        std::string text = term();
        const std::uint32_t more = next(4);
        for (std::uint32_t k = 0; k < more; ++k) {
            // Drawn once and used on both sides of the operator, giving "a+b" or "a + b" but not
            // "a +b".
            const std::string space = pick(kSpaces);
            text += space + pick(kOperators) + space;
            text +=
                next(6) == 0 ? "(" + term() + " " + pick(kOperators) + " " + term() + ")" : term();
        }
        return text;
    };
    // Zero to three expressions; zero gives an empty pair of parentheses in the call.
    auto arguments = [&] {
        std::string text;
        const std::uint32_t count = next(4);
        for (std::uint32_t k = 0; k < count; ++k)
            text += (k ? "," + pick(kSpaces) : "") + expression();
        return text;
    };
    auto comment = [&] {
        std::string text = ";";
        const std::uint32_t words = next(8);
        for (std::uint32_t k = 0; k < words; ++k)
            text += " " + name();
        return text;
    };
    // A ";" may follow a word inside the quotes, where it is text and not a comment. No syllable
    // holds a quote, so the literal ends where it is meant to.
    auto stringLiteral = [&] {
        std::string text = "\"";
        const std::uint32_t words = next(5);
        for (std::uint32_t k = 0; k < words; ++k)
            text += (k ? " " : "") + name() + (next(3) == 0 ? ";" : "");
        return text + "\"";
    };

    std::string out;
    out.reserve(bytes + 512);
    while (out.size() < bytes) {
        // Half the lines get no indent: 1/3 directly, plus 2/3 * 1/4 from drawing 0. The others
        // get 2, 4 or 6 spaces.
        std::string line(next(3) == 0 ? 0 : 2 * next(4), ' ');
        switch (next(16)) {
            case 0:
            case 1:
            case 2:
                line += name() + pick(kSuffixes) + " = " + expression();
                break;
            case 3:
                line += pick(kKeywords) + " " + expression() + " " + pick(kOperators) + " " +
                        expression();
                break;
            case 4:
            case 5:
                line += name() + "(" + arguments() + ")";
                break;
            case 6:
                line += "Procedure" + pick(kSuffixes) + " " + name() + "(*" + name() + "." +
                        name() + ", " + name() + pick(kSuffixes) + ")";
                break;
            case 7:
                // Assigned, not appended: this drops the indent, so the comment starts in the
                // first column, as the label in case 9 does.
                line = comment();
                break;
            case 8:
                line += pick(kKeywords) + " " + name() + "$ = " + stringLiteral() + " + '" +
                        std::string(1, static_cast<char>('a' + next(26))) + "'";
                break;
            case 9:
                line = name() + ":";
                break;
            case 10:
                // The offset is a multiple of 4 from 0 to 28.
                line += "!" + pick(kMnemonics) + " " + pick(kRegisters) + ", [" + pick(kRegisters) +
                        "+" + std::to_string(4 * next(8)) + "]";
                break;
            case 11:
                line += pick(kMnemonics) + " " + pick(kRegisters) + ", " + number();
                break;
            case 12:
                line += "#" + name() + " = " + number();
                break;
            case 13:
                line += "*" + name() + "\\" + name() + "(" + number() + ")\\" + name() + " = " +
                        expression();
                break;
            case 14:
                line += "Dim " + name() + pick(kSuffixes) + "(" + number() + ", " + term() + ")";
                break;
            default:
                line += pick(kKeywords) + " " + expression();
                break;
        }
        // This can follow a comment line as well, which then holds a second ";" inside the
        // comment.
        if (next(5) == 0) line += "  " + comment();
        out += line;
        // One line in eight ends in a bare LF. Since a line end is added each time, even an empty
        // comment line makes progress towards `bytes`.
        out += next(8) == 0 ? "\n" : "\r\n";
    }
    out.resize(bytes);
    return out;
}

}  // namespace tintwell
