// A deterministic generator of realistic Zanthic source for benchmarks (CR LF line ends).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tintwell {

// Same bytes and seed give the same text; the result is exactly `bytes` long (the last block is
// cut, so a line or construct may stay open at the very end).
inline std::string GenerateZanthicSource(std::size_t bytes, std::uint32_t seed = 1) {
    std::uint32_t state = seed ? seed : 1;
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
    out.reserve(bytes + 512);
    out += "; Generated Zanthic source\r\n#MaxItems = 100\r\n\r\n";
    std::uint32_t block = 0;
    while (out.size() < bytes) {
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
                out += "Loop" + n + ":\r\n  !mov eax, [esp+4]\r\n  !add eax, " + number() +
                       "\r\n  MOV " + name() + ", eax\r\n  JMP l_loop" + n + "\r\n";
                break;
            case 5:
                out += "While " + name() + " < " + number() + "  ; count up\r\n  " + name() +
                       " + 1\r\n  " + name() + "\\" + field() + "." + field() +
                       " = \"text\"\r\nWend\r\n";
                break;
            case 6:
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
    out.resize(bytes);
    return out;
}

}  // namespace tintwell
