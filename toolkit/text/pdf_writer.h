// A small PDF writer for the view's printed pages, for systems without a PDF printer: text stays
// text, in the standard Type 1 faces Courier and Courier-Bold (Windows-1252 is their encoding),
// laid out with their metrics, in the colours of the formats, page by page to a sink. Characters
// beyond Windows-1252 are drawn with a TrueType face of the system's, embedded with the glyphs
// used alone, and can be searched and copied as the characters they are. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/text/true_type.h"
#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"

namespace tintwell {

// Writes a PDF file page by page: every page goes to the sink once it is complete, the page tree
// and the cross-reference table at the end. Coordinates are points from the page's top left.
class PdfWriter {
  public:
    using Sink = std::function<bool(std::string_view)>;
    PdfWriter(const Sink& sink, const std::string& title);
    enum Font { kRegular = 1, kBold = 2 };

    void BeginPage(double width, double height);
    void FillBox(double x, double y, double width, double height, std::uint32_t colour);
    void Line(double x1, double y1, double x2, double y2, double thickness, std::uint32_t colour);
    // bytes (Windows-1252) with the baseline at y.
    void Text(double x, double y, Font font, double points, std::uint32_t colour,
              std::string_view bytes);
    // Characters in face (kept by reference until Finish), by their glyphs there.
    void Glyphs(double x, double y, const TrueTypeFace& face, double points, std::uint32_t colour,
                std::u32string_view characters);
    bool EndPage();
    // The page tree, the cross-reference table and the trailer; false when the sink refused any
    // piece.
    bool Finish();

  private:
    bool Put(std::string_view piece);
    int BeginObject();
    // An object's number now, written later with BeginReserved.
    int ReserveObject();
    void BeginReserved(int number);
    void WriteFace(std::size_t index);

    // An embedded face: its font's objects and the glyphs used with the characters they show.
    struct EmbeddedFace {
        const TrueTypeFace* face = nullptr;
        int font = 0;  // the Type0 font; the four objects after it are reserved with it
        std::map<std::uint16_t, char32_t> glyphs;
    };
    std::vector<EmbeddedFace> faces_;
    const Sink& sink_;
    bool ok_ = true;
    std::size_t written_ = 0;
    std::vector<std::size_t> offsets_;  // by object number - 1
    std::vector<int> pages_;            // the page objects
    std::string content_;               // the page being written
    double pageWidth_ = 0;
    double pageHeight_ = 0;
};

struct PdfPageOptions {
    // The face that draws a character beyond Windows-1252 in a weight, or null (it shows '?').
    std::function<const TrueTypeFace*(char32_t character, bool bold)> faceFor;
    double paperWidth = 595.276;  // A4, in points
    double paperHeight = 841.89;
    double margin = 42.52;                  // 15 mm round the page
    double fontPoints = 10;                 // the size of text in the first format
    std::string documentName;               // the header's name, Windows-1252 bytes
    std::uint32_t background = 0x00FFFFFF;  // 0x00BBGGRR, the view's
    // The text printed: positions from to to (see ForEachRow), and the lines' numbers beside it.
    std::size_t from = 0;
    std::size_t to = static_cast<std::size_t>(-1);
    bool lineNumbers = false;
    // Told after each page (done of pages); false stops the pages, the file left unfinished.
    std::function<bool(int done, int pages)> progress;
};

// The layout of the content in Courier at options' size: every byte 0.6 of the size wide, a
// character beyond Windows-1252 as wide as faceFor's face draws it, tab stops as the view has them
// at 96 pixels per inch.
ViewMetrics PdfMetrics(const ViewContent& content, double fontPoints,
                       const std::function<const TrueTypeFace*(char32_t, bool)>& faceFor = {});

// The view's pages as the print lays them out: long lines wrapped at the margin, a header with the
// document's name and "page / pages" over a rule. A light background gives way to the white paper;
// a dark one is printed with the page, its light text and a light header on it.
bool WritePdfPages(const ViewContent& content, const PdfPageOptions& options,
                   const PdfWriter::Sink& sink);

}  // namespace tintwell
