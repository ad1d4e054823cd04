// Strict readers of the page with classes and of the BBCode, for the document tests: they know
// only the writers' own tags, and give back each character with the look a reader gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/style_classes.h"

namespace tintwell::testing {

// One character of an output as its reader shows it.
struct ShownChar {
    std::uint32_t codePoint;
    int look;  // the class number of a page's run (0: the block's own), a BBCode colour 0xRRGGBB or
               // -1
    bool bold;
};

struct ReadMarkup {
    std::vector<ShownChar> chars;
    std::string rules;  // the page's style sheet
    std::string error;  // empty when the markup holds only the writer's tags, well nested
};

// The page with classes (or its fragment): its head, its block or row, and in the text only
// <span class=tw-..>, <b class=tw-..> and <b>, each closed by its own end tag, the entities
// &lt; &gt; &amp;. Bytes are Windows-1252 and given back as bytes.
inline ReadMarkup ReadClassPage(std::string_view html) {
    ReadMarkup read;
    struct Open {
        std::string name;
        int look;
    };
    std::vector<Open> stack;
    bool inText = false, inColumn = false;
    auto fail = [&read](std::string why) {
        if (read.error.empty()) read.error = std::move(why);
    };
    auto classNumber = [](std::string_view name) {
        for (const StyleClassInfo& info : kStyleClasses)
            if (info.cssClass == name && name != "tw") return static_cast<int>(info.styleClass);
        return -1;
    };
    std::size_t i = 0;
    while (i < html.size() && read.error.empty()) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t j = html.find('>', i);
            if (j == std::string_view::npos) {
                fail("unclosed tag at byte " + std::to_string(i));
                break;
            }
            const std::string tag(html.substr(i + 1, j - i - 1));
            i = j + 1;
            const int look = stack.empty() ? 0 : stack.back().look;
            auto close = [&](const std::string& name) {
                if (stack.empty() || stack.back().name != name)
                    fail("</" + name + "> closes no " + name + " at byte " + std::to_string(j));
                else
                    stack.pop_back();
            };
            if (!inText && !inColumn && stack.empty()) {
                if (tag == "meta charset=windows-1252" || tag == "/title" ||
                    tag.rfind("link rel=stylesheet href=\"", 0) == 0) {
                } else if (tag == "title") {
                    i = html.find('<', i);
                } else if (tag == "style") {
                    const std::size_t end = html.find("</style>", i);
                    if (end == std::string_view::npos) {
                        fail("<style> left open");
                        break;
                    }
                    read.rules = std::string(html.substr(i, end - i));
                    i = end + 8;
                } else if (tag == "pre class=tw") {
                    inText = true;
                    stack.push_back({"pre", 0});
                } else if (tag == "div class=\"tw tw-row\"") {
                    stack.push_back({"div", 0});
                } else {
                    fail("unknown tag <" + tag + "> outside the text");
                }
                continue;
            }
            if (stack.size() == 1 && stack[0].name == "div" && !inColumn && !inText) {
                if (tag == "pre class=tw-ln" || tag == "pre class=tw-mc") {
                    inColumn = true;
                    stack.push_back({"pre", 0});
                } else if (tag == "pre") {
                    inText = true;
                    stack.push_back({"pre", 0});
                } else if (tag == "/div") {
                    stack.pop_back();
                } else {
                    fail("unknown tag <" + tag + "> in the row");
                }
                continue;
            }
            if (inColumn) {
                if (tag == "/pre") {
                    close("pre");
                    inColumn = false;
                } else if (tag == "/a") {
                    close("a");
                } else if (tag.rfind("a ", 0) == 0) {
                    stack.push_back({"a", 0});
                } else {
                    fail("unknown tag <" + tag + "> in the column");
                }
                continue;
            }
            if (tag == "/pre") {
                close("pre");
                inText = false;
            } else if (tag == "b") {
                stack.push_back({"b", look});
            } else if (tag.rfind("span class=", 0) == 0 && classNumber(tag.substr(11)) > 0) {
                stack.push_back({"span", classNumber(tag.substr(11))});
            } else if (tag.rfind("b class=", 0) == 0 && classNumber(tag.substr(8)) > 0) {
                stack.push_back({"b", classNumber(tag.substr(8))});
            } else if (tag == "/span" || tag == "/b") {
                close(tag.substr(1));
            } else {
                fail("unknown tag <" + tag + "> in the text");
            }
            if (stack.size() > 3) fail("nested deeper than a run at byte " + std::to_string(j));
            continue;
        }
        std::uint8_t byte = static_cast<std::uint8_t>(c);
        std::size_t advance = 1;
        if (c == '&') {
            const std::string_view rest = html.substr(i, 5);
            if (rest.substr(0, 4) == "&lt;") {
                byte = '<', advance = 4;
            } else if (rest.substr(0, 4) == "&gt;") {
                byte = '>', advance = 4;
            } else if (rest == "&amp;") {
                byte = '&', advance = 5;
            } else {
                fail("unknown entity at byte " + std::to_string(i));
            }
        } else if (c == '>') {
            fail("a bare > at byte " + std::to_string(i));
        }
        i += advance;
        if (inText) {
            bool bold = false;
            for (const Open& open : stack)
                bold = bold || open.name == "b";
            read.chars.push_back({byte, stack.back().look, bold});
        } else if (!inColumn && c != '\r' && c != '\n') {
            fail("text outside the block at byte " + std::to_string(i));
        }
    }
    if (read.error.empty() && !stack.empty()) fail("<" + stack.back().name + "> left open");
    return read;
}

// BBCode as the writer writes it: "[font=Courier New]" ... "[/font]" around the text, which
// holds only "[color=#RRGGBB]", "[/color]", "[b]", "[/b]", well nested (colour outside bold), and
// the empty "[i][/i]" right after a "[" of the text. Anything else that a forum could take for a
// tag (a "[" followed by a letter or "/") is an error. The text is UTF-8, given back as code
// points.
inline ReadMarkup ReadBbcode(std::string_view bbcode) {
    ReadMarkup read;
    auto fail = [&read](std::string why) {
        if (read.error.empty()) read.error = std::move(why);
    };
    const std::string_view open = "[font=Courier New]", close = "[/font]";
    if (bbcode.substr(0, open.size()) != open || bbcode.size() < open.size() + close.size() ||
        bbcode.substr(bbcode.size() - close.size()) != close) {
        read.error = "not inside [font=Courier New]";
        return read;
    }
    const std::string_view text =
        bbcode.substr(open.size(), bbcode.size() - open.size() - close.size());
    int colour = -1;
    bool bold = false;
    auto isHex = [](std::string_view digits) {
        return digits.size() == 6 &&
               digits.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    };
    std::size_t i = 0;
    while (i < text.size() && read.error.empty()) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (byte == '[') {
            const std::string_view rest = text.substr(i);
            if (rest.substr(0, 8) == "[color=#" && rest.size() >= 15 && isHex(rest.substr(8, 6)) &&
                rest[14] == ']') {
                if (colour >= 0 || bold) fail("[color] inside a run at byte " + std::to_string(i));
                colour = std::stoi(std::string(rest.substr(8, 6)), nullptr, 16);
                i += 15;
            } else if (rest.substr(0, 8) == "[/color]") {
                if (colour < 0 || bold)
                    fail("[/color] closes nothing at byte " + std::to_string(i));
                colour = -1;
                i += 8;
            } else if (rest.substr(0, 3) == "[b]") {
                if (bold) fail("[b] inside [b] at byte " + std::to_string(i));
                bold = true;
                i += 3;
            } else if (rest.substr(0, 4) == "[/b]") {
                if (!bold) fail("[/b] closes nothing at byte " + std::to_string(i));
                bold = false;
                i += 4;
            } else if (rest.substr(0, 8) == "[[i][/i]") {
                read.chars.push_back({'[', colour, bold});
                i += 8;
            } else {
                fail("a tag that is not the writer's at byte " + std::to_string(i));
            }
            continue;
        }
        // UTF-8 of the Basic Multilingual Plane.
        std::uint32_t codePoint = byte;
        std::size_t length = 1;
        if (byte >= 0xE0) {
            length = 3, codePoint = byte & 0x0F;
        } else if (byte >= 0xC0) {
            length = 2, codePoint = byte & 0x1F;
        } else if (byte >= 0x80) {
            fail("not UTF-8 at byte " + std::to_string(i));
        }
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            codePoint = codePoint << 6 | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
        i += length;
        read.chars.push_back({codePoint, colour, bold});
    }
    if (read.error.empty() && (colour >= 0 || bold)) fail("a run left open at the end");
    return read;
}

}  // namespace tintwell::testing
