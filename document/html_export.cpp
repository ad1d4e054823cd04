// The HTML page of a classified document, and writing it to a file.
#include "document/html_export.h"

#include <array>
#include <cstdint>

#include "document/html_parts.h"
#include "document/output_buffer.h"
#include "document/tag_machine.h"

namespace tintwell {
namespace {

using writer_detail::OutputBuffer;
using writer_detail::TagMachine;
using writer_detail::WrittenText;

// The body's states: 2 * colour slot + bold, the font element outside the bold one. Slot 0 is
// NormalText's colour, which the body's own text colour shows without an element. A blank, CR or
// LF ends a bold run and keeps the colour.
TagMachine ClassicMachine(const ColourScheme& scheme) {
    return writer_detail::NestedMachine(
        scheme,
        {[](std::uint32_t colour) { return "<font color=" + FormatHtmlColour(colour) + ">"; },
         "</font>", "<b>", "</b>"});
}

std::string ClosingTags(std::size_t state) {
    return std::string((state & 1) != 0 ? "</b>" : "") + (state / 2 != 0 ? "</font>" : "");
}

// The text's block: its "<pre>", or the row of the line column and the text's "<pre>" when there
// are numbers or marks. A fragment carries the colours on its block (in its outer element's
// style), and the rules of the marks before it when there are marks.
void EmitBlock(const SourceDocument& document, const ColourScheme& scheme,
               const HtmlPageOptions& options, OutputBuffer& output) {
    const WrittenText text(document, options.encoding);
    const bool column = options.lineNumbers || !options.marks.Empty();
    std::string colours;
    if (options.fragment) {
        // The weight too: the other page's rules for pre must not make the text bold.
        colours = "background-color:#" + FormatHtmlColour(scheme.colours[0]) + ";color:#" +
                  FormatHtmlColour(scheme.colours[1]) + ";font-weight:400";
        if (!options.marks.Empty())
            output.Put("<style>" + writer_detail::MarkRules(scheme) + "</style>");
    }
    const std::string font =
        "<font face=\"" + writer_detail::EscapeAttribute(scheme.fontName) + "\"size=2>";
    if (column) {
        // The numbers are a column of their own, so that a selection of the text holds none of
        // them; in one font both columns have the same line height and stay aligned. The layout
        // is in the elements' styles, so that it holds where a site drops the style sheet.
        output.Put("<div style=\"display:flex" + (colours.empty() ? "" : ";" + colours) +
                   "\" class=tw-row><pre style=\"");
        output.Put(options.lineNumbers ? "padding-right:1em;" : "");
        output.Put(writer_detail::kUnselectable);
        output.Put(options.lineNumbers ? "\" class=tw-ln>" : "\" class=tw-mc>");
        output.Put(font);
        writer_detail::PutLineColumn(writer_detail::ShownLineCount(text), options.lineNumbers,
                                     options.marks, output);
        output.Put("</font></pre><pre>");
    } else if (!colours.empty()) {
        output.Put("<pre style=\"" + colours + "\">");
    } else {
        output.Put("<pre>");
    }
    output.Put(font);
    ClassicMachine(scheme).Write(text, writer_detail::kHtmlCharFragments, ClosingTags, output,
                                 options.threads);
    output.Put("</font></pre>");
    if (column) output.Put("</div>");
}

// The page's body: the colours, then the text's block.
void EmitBody(const SourceDocument& document, const ColourScheme& scheme,
              const HtmlPageOptions& options, OutputBuffer& output) {
    output.Put("<body bgcolor=");
    output.Put(FormatHtmlColour(scheme.colours[0]));
    output.Put(" text=");
    output.Put(FormatHtmlColour(scheme.colours[1]));
    output.Put(">\r\n");
    EmitBlock(document, scheme, options, output);
}

void EmitPage(const SourceDocument& document, const ColourScheme& scheme,
              const HtmlPageOptions& options, OutputBuffer& output) {
    if (options.fragment) {
        EmitBlock(document, scheme, options, output);
        return;
    }
    const bool column = options.lineNumbers || !options.marks.Empty();
    writer_detail::PutHead(options.title, column ? writer_detail::MarkRules(scheme) : "",
                           options.encoding, output);
    EmitBody(document, scheme, options, output);
}

}  // namespace

std::string FormatHtmlColour(std::uint32_t colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(6, '0');
    const int components[3] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
    for (std::size_t k = 0; k < 3; ++k) {
        text[2 * k] = kDigits[components[k] >> 4];
        text[2 * k + 1] = kDigits[components[k] & 15];
    }
    return text;
}

std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                          const HtmlPageOptions& options) {
    // Reserved, not touched: a line's number and anchor take about as much as a line.
    const std::size_t perByte = options.lineNumbers ? 5 : 3;
    OutputBuffer output(perByte * (document.sourceBytes.size() + 1) + 256);
    EmitPage(document, scheme, options, output);
    return output.TakeText();
}

std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                          std::string_view title) {
    return BuildHtmlPage(document, scheme, HtmlPageOptions{title, false});
}

std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildHtmlPage(document, scheme, HtmlPageOptions{});
}

std::string BuildHtmlFragment(const SourceDocument& document, const ColourScheme& scheme,
                              TextEncoding encoding) {
    OutputBuffer output(3 * (document.sourceBytes.size() + 1) + 256);
    HtmlPageOptions options;
    options.encoding = encoding;
    EmitBody(document, scheme, options, output);
    return output.TakeText();
}

std::string BuildHtmlBlock(const SourceDocument& document, const ColourScheme& scheme,
                           bool lineNumbers) {
    HtmlPageOptions options;
    options.lineNumbers = lineNumbers;
    options.fragment = true;
    return BuildHtmlPage(document, scheme, options);
}

bool WriteHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                   const HtmlPageOptions& options, const OutputSink& sink) {
    return writer_detail::EmitToSink(
        sink, [&](OutputBuffer& output) { EmitPage(document, scheme, options, output); });
}

bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme, const HtmlPageOptions& options) {
    return WriteOutputFile(path, [&](const OutputSink& sink) {
        return WriteHtmlPage(document, scheme, options, sink);
    });
}

bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme, std::string_view title) {
    return WriteHtmlFile(path, document, scheme, HtmlPageOptions{title, false});
}

bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme) {
    return WriteHtmlFile(path, document, scheme, HtmlPageOptions{});
}

}  // namespace tintwell
