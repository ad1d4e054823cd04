// The page with classes, its fragment and its style sheet.
#include "document/html_classes.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "document/html_parts.h"
#include "document/output_buffer.h"
#include "document/tag_machine.h"

namespace tintwell {
namespace {

using writer_detail::BlankRule;
using writer_detail::CssColour;
using writer_detail::OutputBuffer;
using writer_detail::TagMachine;
using writer_detail::WrittenText;

constexpr std::size_t kClasses = kStyleClassCount;

// The class whose colour and name a style byte's run takes; classes beyond the table draw as
// NormalText.
std::size_t ClassOf(std::uint8_t style) {
    const auto drawn = static_cast<std::size_t>(DrawnClassOf(style));
    return drawn < kClasses ? drawn : 1;
}

// The classes that get elements: those drawn in another colour than NormalText in one of the
// schemes shown.
std::array<bool, kClasses> ClassesWithElements(const ColourScheme& scheme,
                                               const ColourScheme* dark) {
    std::array<bool, kClasses> own{};
    for (std::size_t c = 2; c < kClasses; ++c) {
        const auto differs = [c](const ColourScheme& s) {
            return (s.colours[c] & 0xFFFFFF) != (s.colours[1] & 0xFFFFFF);
        };
        own[c] = differs(scheme) || (dark != nullptr && differs(*dark));
    }
    return own;
}

// What the page uses: the classes with elements that some byte is drawn in, and bold.
struct Used {
    std::array<bool, kClasses> classes{};
    bool bold = false;
};

Used UsedBy(const WrittenText& text, const std::array<bool, kClasses>& own) {
    // One store per byte and no branch, in four tables so that the stores do not wait on each
    // other. A class seen only on blanks adds a rule that nothing uses, which costs less than
    // telling the blanks apart here.
    std::array<std::array<std::uint8_t, 256>, 4> marks{};
    const std::uint8_t* const styles = text.styles();
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        marks[0][styles[i]] = 1;
        marks[1][styles[i + 1]] = 1;
        marks[2][styles[i + 2]] = 1;
        marks[3][styles[i + 3]] = 1;
    }
    for (; i < size; ++i)
        marks[0][styles[i]] = 1;
    std::array<bool, 256> seen{};
    for (std::size_t style = 0; style < 256; ++style)
        seen[style] = (marks[0][style] | marks[1][style] | marks[2][style] | marks[3][style]) != 0;
    Used used;
    for (std::size_t style = 1; style < 256; ++style) {
        if (!seen[style]) continue;
        const std::size_t c = ClassOf(static_cast<std::uint8_t>(style));
        used.classes[c] = used.classes[c] || own[c];
        used.bold = used.bold || IsBoldStyle(static_cast<std::uint8_t>(style));
    }
    return used;
}

// The colours of a scheme: the block's, then the classes', those of one colour in one rule.
std::string ColourRules(const ColourScheme& scheme, const std::array<bool, kClasses>& classes,
                        std::string_view blockSelector) {
    std::string rules = std::string(blockSelector) + "{background:" + CssColour(scheme.colours[0]) +
                        ";color:" + CssColour(scheme.colours[1]) + "}";
    std::array<bool, kClasses> done{};
    for (std::size_t c = 2; c < kClasses; ++c) {
        if (!classes[c] || done[c]) continue;
        const std::uint32_t colour = scheme.colours[c] & 0xFFFFFF;
        std::string selectors;
        for (std::size_t other = c; other < kClasses; ++other) {
            if (!classes[other] || (scheme.colours[other] & 0xFFFFFF) != colour) continue;
            done[other] = true;
            if (!selectors.empty()) selectors += ',';
            selectors += "." + std::string(kStyleClasses[other].cssClass);
        }
        rules += selectors + "{color:" + CssColour(colour) + "}";
    }
    return rules;
}

// The whole style sheet: the block's font, the elements' weights, the colours, the line column,
// and the dark scheme's colours in their media query. A page shows its text on the background of
// the whole page; a block that is pasted elsewhere has its own, and its runs take the block's
// font whatever the other page's style sheet says of span and b elements.
std::string Rules(const ColourScheme& scheme, const ColourScheme* dark, const Used& used,
                  bool column, bool fragment) {
    const std::string_view block = fragment ? ".tw" : "html";
    std::string rules =
        ".tw{font:small " + writer_detail::CssString(scheme.fontName) + ",monospace}";
    if (fragment) rules += ".tw span,.tw b,.tw pre{font:inherit}";
    if (!fragment && column) rules += ".tw pre{font:inherit}";
    if (used.bold) rules += ".tw b{font-weight:bold}";
    rules += ColourRules(scheme, used.classes, block);
    if (column) rules += writer_detail::RowRules(scheme);
    if (dark != nullptr) {
        rules += "@media(prefers-color-scheme:dark){" + ColourRules(*dark, used.classes, block);
        if (column) rules += writer_detail::RowColourRules(*dark);
        rules += "}";
    }
    return rules;
}

// The body's states: 2 * element + bold, element 0 for none (the block's own colour) or the
// class number of a class with elements. Bold runs are "b" elements, the others "span".
TagMachine ClassMachine(const std::array<bool, kClasses>& own) {
    std::array<std::uint16_t, 256> targetOfStyle{};
    for (std::size_t key = 0; key < 256; ++key) {
        const auto style = static_cast<std::uint8_t>(key);
        const std::size_t c = ClassOf(style);
        targetOfStyle[key] =
            static_cast<std::uint16_t>(2 * (own[c] ? c : 0) + (IsBoldStyle(style) ? 1 : 0));
    }
    return TagMachine(
        2 * kClasses, targetOfStyle, BlankRule::KeepsState,
        [](std::size_t from) { return static_cast<std::uint16_t>(from); },
        [](std::size_t from, std::size_t to) {
            if (to == TagMachine::kBlankKey || to == from) return std::string();
            std::string tags;
            if (from / 2 != 0) tags = (from & 1) != 0 ? "</b>" : "</span>";
            if (from / 2 == 0 && (from & 1) != 0) tags = "</b>";
            const std::string_view element = (to & 1) != 0 ? "b" : "span";
            if (to / 2 != 0) {
                tags += "<" + std::string(element) +
                        " class=" + std::string(kStyleClasses[to / 2].cssClass) + ">";
            } else if ((to & 1) != 0) {
                tags += "<b>";
            }
            return tags;
        });
}

std::string ClosingTag(std::size_t state) {
    if ((state & 1) != 0) return "</b>";
    return state / 2 != 0 ? "</span>" : "";
}

void EmitClassPage(const SourceDocument& document, const ColourScheme& scheme,
                   const HtmlPageOptions& options, OutputBuffer& output) {
    const WrittenText text(document, options.encoding);
    const std::array<bool, kClasses> own = ClassesWithElements(scheme, options.darkScheme);
    const bool column = options.lineNumbers || !options.marks.Empty();
    const bool linked = !options.stylesheetHref.empty();
    const std::string rules =
        linked ? std::string()
               : Rules(scheme, options.darkScheme, UsedBy(text, own), column, options.fragment);
    if (options.fragment) {
        if (!linked) output.Put("<style>" + rules + "</style>");
    } else {
        writer_detail::PutHead(options.title, rules, options.encoding, output);
        if (linked) {
            // The head ends with its line end; the link goes before the body.
            output.Put("<link rel=stylesheet href=\"" +
                       writer_detail::EscapeAttribute(options.stylesheetHref) + "\">");
        }
    }
    if (column) {
        output.Put("<div class=\"tw tw-row\"><pre class=");
        output.Put(options.lineNumbers ? "tw-ln>" : "tw-mc>");
        writer_detail::PutLineColumn(writer_detail::ShownLineCount(text), options.lineNumbers,
                                     options.marks, output);
        output.Put("</pre><pre>");
    } else {
        output.Put("<pre class=tw>");
    }
    ClassMachine(own).Write(text, writer_detail::kHtmlCharFragments, ClosingTag, output,
                            options.threads);
    output.Put(column ? "</pre></div>" : "</pre>");
}

}  // namespace

std::string BuildClassPage(const SourceDocument& document, const ColourScheme& scheme,
                           const HtmlPageOptions& options) {
    OutputBuffer output(4 * (document.sourceBytes.size() + 1) + 1024);
    EmitClassPage(document, scheme, options, output);
    return output.TakeText();
}

bool WriteClassPage(const SourceDocument& document, const ColourScheme& scheme,
                    const HtmlPageOptions& options, const OutputSink& sink) {
    return writer_detail::EmitToSink(
        sink, [&](OutputBuffer& output) { EmitClassPage(document, scheme, options, output); });
}

std::string BuildStylesheet(const ColourScheme& scheme, const ColourScheme* darkScheme) {
    Used all;
    all.classes = ClassesWithElements(scheme, darkScheme);
    all.bold = true;
    return Rules(scheme, darkScheme, all, true, false) + "\n";
}

}  // namespace tintwell
