// The page with classes: the text in a "<pre class=tw>" block whose runs carry the style class
// of their text as a CSS class (kStyleClasses' cssClass: tw-kw for BasicKeyword, tw-cm for
// Comment, ...), and a style sheet that gives each class its colour, so that a site's own style
// sheet can restyle them.
//
// A run of a bold style byte is a "<b>" element, any other run a "<span>"; the style sheet gives
// "b" its weight. Background and NormalText are the block's own: its background and text colour
// (and the page's background). A class drawn in NormalText's colour in every scheme the page
// shows gets no element of its own, as in the classic page: that keeps the page no larger than the
// classic one. Blanks, CR and LF keep the run they are in, since they show neither colour nor
// weight. "<", ">" and "&" are entities, every other byte is itself; the page is Windows-1252.
//
// With a dark scheme, the style sheet holds its colours too, in force when the reader prefers a
// dark colour scheme ("@media (prefers-color-scheme: dark)"). The style sheet holds the rules of
// the classes the page uses; linked instead (stylesheetHref), the page holds none and the linked
// file (BuildStylesheet) all of them. The numbers and marks are laid out as in the classic page
// (see document/html_export.h), on the row "<div class="tw tw-row">". The fragment is the block
// alone, after its own "<style>" unless a style sheet is linked.
#pragma once

#include <string>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "document/output_sink.h"

namespace tintwell {

std::string BuildClassPage(const SourceDocument& document, const ColourScheme& scheme,
                           const HtmlPageOptions& options);
// The page handed to sink in pieces as it is built, never held whole; false when the sink refused
// a piece (it gets nothing more) or memory ran out.
bool WriteClassPage(const SourceDocument& document, const ColourScheme& scheme,
                    const HtmlPageOptions& options, const OutputSink& sink);

// The style sheet for pages that link it: the rules of every class, of bold runs, of the line
// column, and of the dark scheme when there is one.
std::string BuildStylesheet(const ColourScheme& scheme, const ColourScheme* darkScheme);

}  // namespace tintwell
