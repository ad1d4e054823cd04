// A TrueType face read from its tables, for the PDF writer's characters beyond Windows-1252: the
// glyph of a character, the glyphs' advances, and a font file of the glyphs used alone, to embed
// (a whole face of CJK glyphs is megabytes). Standard library only.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace tintwell {

class TrueTypeFace {
  public:
    // A table's bytes by its tag ('glyf' as 0x676C7966), empty when the face has none.
    using Tables = std::function<std::string(std::uint32_t tag)>;
    TrueTypeFace(const Tables& tables, std::string name);

    // The face has outlines as glyphs (not CFF) and every table a font file needs.
    bool Usable() const { return usable_; }
    const std::string& Name() const { return name_; }
    // The glyph of a character, 0 when the face has none.
    std::uint16_t GlyphOf(char32_t character) const;
    // In parts of the em.
    double Advance(std::uint16_t glyph) const;
    double Ascent() const { return ascent_; }
    double Descent() const { return descent_; }
    // The face's box round all glyphs: xMin, yMin, xMax, yMax.
    const double* Box() const { return box_; }

    // A font file of the glyphs given and the glyphs they are made of, every other glyph empty;
    // the glyphs keep their numbers.
    std::string Subset(const std::set<std::uint16_t>& glyphs) const;

  private:
    std::uint32_t GlyphOffset(std::uint16_t glyph) const;

    std::string name_;
    bool usable_ = false;
    std::string head_, hhea_, maxp_, hmtx_, loca_, glyf_, cmap_, cvt_, fpgm_, prep_;
    std::uint16_t glyphs_ = 0;
    std::uint16_t metrics_ = 0;  // glyphs with an advance of their own in hmtx
    double unitsPerEm_ = 1000;
    bool longLoca_ = false;
    double ascent_ = 0.8;
    double descent_ = -0.2;
    double box_[4] = {0, -0.2, 1, 0.8};
};

// The tables of a font file (a TrueType file, or the first face of a collection) by tag.
TrueTypeFace::Tables TablesOfFontFile(std::string file);

}  // namespace tintwell
