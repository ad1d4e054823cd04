// The hostile sources every writer for others is tried on: markup characters of every output,
// control bytes, bytes 0x80 to 0xFF, very long lines and a 10 MB text. The writers' tests walk
// them (hostile_writers_test.cpp), and the checks in real readers write them out through
// picture_writer.
#pragma once

#include <string>
#include <vector>

#include "tests/support/zanthic_generator.h"

namespace tintwell::testing {

struct HostileSource {
    std::string name;  // a file name's stem: letters, digits and "_"
    std::string bytes;
};

inline std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// Small enough for every reader; large adds the 10 MB text.
inline std::vector<HostileSource> HostileSources(bool large = false) {
    using namespace std::string_literals;
    std::vector<HostileSource> sources = {
        {"markup",
         "<svg><text>&amp;</text></svg> <![CDATA[ ]]> <!-- --> <?xml ?> \"q\" 'a'\n"
         "<b>[b][/b][color=red]x[/color][code]</code>] [ ]\n"
         "&lt; &#38; &#x26; &nbsp; > < & \" '\n"},
        {"tex",
         "\\end{Verbatim}\\end{document} {}}{ \\{ \\} \\\\ \\\n"
         "$x$ & # ^ _ % ~ ^^41 ^^M ~~ -- --- `` '' << >> ,, !` ?`\n"
         "\\def\\x{\\x} \\csname end\\endcsname \\input{x} %\n"},
        {"controls",
         "nul\0tab\tcr\rcrlf\r\nesc\x1b[31mred\x1b[0m bs\b del\x7f ff\f vt\v "
         "fs\x1c gs\x1d rs\x1e us\x1f\n\0\r\r\n\n\t\t.\tx\n"s},
        {"all_bytes", AllBytes() + "\n" + AllBytes()},
        {"windows_1252",
         "\x80 \x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e \x91\x92\x93\x94"
         "\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f \xa0\xa4\xad\xb5\xc4\xdf\xe9\xff"
         " \x81\x8d\x8f\x90\x9d\n"},
        {"long_line", "If a Then ' " + std::string(5000, 'x') + " \"" + std::string(3000, '<') +
                          "\"\n" + std::string(20000, '\t') + "end\n"},
        {"no_final_line_end", "x = 1\ny = \"open"},
        {"empty", ""},
    };
    if (large) sources.push_back({"ten_megabytes", GenerateZanthicSource(10u << 20)});
    return sources;
}

}  // namespace tintwell::testing
