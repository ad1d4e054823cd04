// Reading a TrueType face's tables, its character map and advances, and writing a subset of it.
#include "toolkit/text/true_type.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace tintwell {
namespace {

// Reads a TrueType face, maps characters to glyphs and advances, and writes a font file in which
// only chosen glyphs keep their outlines. The constructor fetches every table once through a
// lookup by tag, such as the one TablesOfFontFile makes, and sets usable_ when they are long
// enough; the other methods work on those copies. Numbers are big-endian and read through helpers
// that give 0 beyond a table's end. Subset writes into the head table at fixed places, so call it
// only on a usable face. Tags pack four characters into 32 bits, first character highest, so their
// numeric order is their byte order.
constexpr std::uint32_t Tag(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// Big-endian numbers of a table, 0 beyond its end.
std::uint32_t U16(const std::string& table, std::size_t at) {
    if (at + 2 > table.size()) return 0;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(table[at])) << 8 |
           static_cast<unsigned char>(table[at + 1]);
}
std::int32_t S16(const std::string& table, std::size_t at) {
    const std::uint32_t value = U16(table, at);
    // Two's complement by hand: 0xFFFE is 65534, less 65536 gives -2.
    return value >= 0x8000 ? static_cast<std::int32_t>(value) - 0x10000
                           : static_cast<std::int32_t>(value);
}
std::uint32_t U32(const std::string& table, std::size_t at) {
    return U16(table, at) << 16 | U16(table, at + 2);
}
void Put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

// The sum of the table's big-endian 32-bit words, wrapping at 32 bits. A last word cut short
// counts as if filled with zeros, which agrees with the padding Subset writes: 5 bytes make two
// words.
std::uint32_t Checksum(const std::string& table) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < table.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            word = word << 8 |
                   (at + k < table.size() ? static_cast<unsigned char>(table[at + k]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// The glyph of a character in a cmap subtable of format 4 or 12, 0 for none.
std::uint16_t GlyphInSubtable(const std::string& cmap, std::size_t at, char32_t character) {
    const std::uint32_t format = U16(cmap, at);
    if (format == 12) {
        const std::uint32_t groups = U32(cmap, at + 12);
        for (std::uint32_t g = 0; g < groups; ++g) {
            const std::size_t group = at + 16 + std::size_t{g} * 12;
            const std::uint32_t first = U32(cmap, group);
            const std::uint32_t last = U32(cmap, group + 4);
            if (character >= first && character <= last) {
                // A group maps a run of characters to a run of glyphs: if it starts at 0x4E00 with
                // glyph 100, 0x4E05 gets glyph 105.
                return static_cast<std::uint16_t>(U32(cmap, group + 8) + (character - first));
            }
        }
        return 0;
    }
    if (format != 4 || character > 0xFFFF) return 0;
    // The subtable stores twice the number of segments. Four arrays of 16-bit values follow, one
    // entry a segment: end codes, start codes, deltas and range offsets.
    const std::size_t segments = U16(cmap, at + 6) / 2;
    const std::size_t ends = at + 14;
    // The extra 2 steps over the padding word between the end codes and the start codes.
    const std::size_t starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments;
    const std::size_t ranges = deltas + 2 * segments;
    for (std::size_t s = 0; s < segments; ++s) {
        // Segments are sorted by end code, so the first one that doesn't end before the character
        // is the only one that can hold it. If it starts later, the character falls in a gap.
        if (character > U16(cmap, ends + 2 * s)) continue;
        const std::uint32_t start = U16(cmap, starts + 2 * s);
        if (character < start) return 0;
        const std::uint32_t delta = U16(cmap, deltas + 2 * s);
        const std::uint32_t range = U16(cmap, ranges + 2 * s);
        // The sum is taken modulo 65536, which lets a delta act as a negative number: 0x41 with
        // delta 0xFFC3 gives 0x10004, so glyph 4.
        if (range == 0) return static_cast<std::uint16_t>((character + delta) & 0xFFFF);
        // The range offset is counted in bytes from its own place in the array, so the address
        // starts at that entry and adds two bytes for each character after start.
        const std::uint32_t glyph = U16(cmap, ranges + 2 * s + range + 2 * (character - start));
        // A 0 here means no glyph and must stay 0; adding the delta would turn it into some other
        // glyph.
        return glyph == 0 ? 0 : static_cast<std::uint16_t>((glyph + delta) & 0xFFFF);
    }
    return 0;
}

}  // namespace

TrueTypeFace::TrueTypeFace(const Tables& tables, std::string name) : name_(std::move(name)) {
    head_ = tables(Tag("head"));
    hhea_ = tables(Tag("hhea"));
    maxp_ = tables(Tag("maxp"));
    hmtx_ = tables(Tag("hmtx"));
    loca_ = tables(Tag("loca"));
    glyf_ = tables(Tag("glyf"));
    cmap_ = tables(Tag("cmap"));
    cvt_ = tables(Tag("cvt "));
    fpgm_ = tables(Tag("fpgm"));
    prep_ = tables(Tag("prep"));
    // The sizes cover the fixed fields read below. cvt, fpgm and prep may be missing. A face that
    // fails here stays unusable and keeps the default measures of the header.
    if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6 || hmtx_.empty() ||
        loca_.empty() || glyf_.empty() || cmap_.size() < 4) {
        return;
    }
    // The floor of 16, the least the format allows, also keeps the divisions below from dividing
    // by 0.
    unitsPerEm_ = std::max<double>(16, U16(head_, 18));
    longLoca_ = S16(head_, 50) == 1;
    glyphs_ = static_cast<std::uint16_t>(U16(maxp_, 4));
    // At least 1, so that the last entry's index in Advance is 0 or more for a usable face.
    metrics_ = static_cast<std::uint16_t>(std::max<std::uint32_t>(1, U16(hhea_, 34)));
    for (int k = 0; k < 4; ++k)
        box_[k] = S16(head_, 36 + 2 * static_cast<std::size_t>(k)) / unitsPerEm_;
    ascent_ = S16(hhea_, 4) / unitsPerEm_;
    descent_ = S16(hhea_, 6) / unitsPerEm_;
    const std::size_t locaEntry = longLoca_ ? 4 : 2;
    // loca needs one entry more than there are glyphs, because a glyph ends where the next one
    // starts: 100 glyphs in the short form take 202 bytes.
    usable_ = loca_.size() >= (std::size_t{glyphs_} + 1) * locaEntry &&
              hmtx_.size() >= std::size_t{metrics_} * 4;
}

std::uint16_t TrueTypeFace::GlyphOf(char32_t character) const {
    if (!usable_) return 0;
    // The Unicode subtables, the full repertoire's first.
    std::size_t best = 0;
    int rank = 0;
    const std::uint32_t count = U16(cmap_, 2);
    for (std::uint32_t t = 0; t < count; ++t) {
        const std::size_t record = 4 + std::size_t{t} * 8;
        const std::uint32_t platform = U16(cmap_, record);
        const std::uint32_t encoding = U16(cmap_, record + 2);
        const std::size_t at = U32(cmap_, record + 4);
        const std::uint32_t format = U16(cmap_, at);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // Format 12 reaches beyond U+FFFF and outranks format 4; other formats, which
        // GlyphInSubtable can't read, rank 0. Between equals the first one stays.
        const int thisRank = !unicode ? 0 : format == 12 ? 2 : format == 4 ? 1 : 0;
        if (thisRank > rank) {
            rank = thisRank;
            best = at;
        }
    }
    if (rank == 0) return 0;
    const std::uint16_t glyph = GlyphInSubtable(cmap_, best, character);
    // A map may name a glyph the face doesn't have; that counts as none.
    return glyph < glyphs_ ? glyph : 0;
}

double TrueTypeFace::Advance(std::uint16_t glyph) const {
    // Glyphs beyond the last entry share its advance: with 3 metrics, glyph 10 uses entry 2. An
    // entry is 4 bytes, the advance first and then the side bearing.
    const std::size_t entry = std::min<std::size_t>(glyph, metrics_ - 1u);
    return U16(hmtx_, entry * 4) / unitsPerEm_;
}

std::uint32_t TrueTypeFace::GlyphOffset(std::uint16_t glyph) const {
    // The short form stores half the offset, so an entry of 150 means byte 300.
    return longLoca_ ? U32(loca_, std::size_t{glyph} * 4) : U16(loca_, std::size_t{glyph} * 2) * 2;
}

std::string TrueTypeFace::Subset(const std::set<std::uint16_t>& wanted) const {
    // The glyphs given and, for composite ones, their components, followed through.
    std::set<std::uint16_t> kept{0};
    std::vector<std::uint16_t> pending(wanted.begin(), wanted.end());
    while (!pending.empty()) {
        const std::uint16_t glyph = pending.back();
        pending.pop_back();
        // The insert fails for a glyph already kept, which also ends the walk when composite
        // glyphs refer to each other in a circle.
        if (glyph >= glyphs_ || !kept.insert(glyph).second) continue;
        const std::uint32_t start = GlyphOffset(glyph);
        const std::uint32_t end = GlyphOffset(static_cast<std::uint16_t>(glyph + 1));
        // Equal offsets mean a glyph without an outline, such as a space; a negative contour count
        // marks a composite one.
        if (end <= start || S16(glyf_, start) >= 0) continue;
        // Components start after the 10 bytes of contour count and box.
        for (std::size_t at = start + 10; at + 4 <= end;) {
            const std::uint32_t flags = U16(glyf_, at);
            pending.push_back(static_cast<std::uint16_t>(U16(glyf_, at + 2)));
            // The flags tell how long a component's record is: 0x1 makes its two arguments words
            // instead of bytes, 0x8 adds one scale, 0x40 two, 0x80 a two-by-two matrix, and 0x20
            // says another component follows. Flags of 0x21 move on by 8 bytes and go round again.
            at += 4 + ((flags & 0x1) != 0 ? 4 : 2);
            if ((flags & 0x8) != 0) at += 2;
            if ((flags & 0x40) != 0) at += 4;
            if ((flags & 0x80) != 0) at += 8;
            if ((flags & 0x20) == 0) break;
        }
    }
    std::string glyf;
    std::string loca;
    for (std::uint32_t glyph = 0; glyph < glyphs_; ++glyph) {
        // Written for every glyph, kept or not, so that glyph numbers don't shift. One left out
        // gets the same offset as its successor and so is empty: if glyph 0 takes 20 bytes and 3
        // is the next kept, entries 1, 2 and 3 are all 20.
        Put32(loca, static_cast<std::uint32_t>(glyf.size()));
        if (!kept.count(static_cast<std::uint16_t>(glyph))) continue;
        const std::uint32_t start = GlyphOffset(static_cast<std::uint16_t>(glyph));
        const std::uint32_t end = GlyphOffset(static_cast<std::uint16_t>(glyph + 1));
        // An outline whose offsets run backwards or beyond the table is left empty.
        if (end > start && end <= glyf_.size()) glyf.append(glyf_, start, end - start);
        while (glyf.size() % 4 != 0)
            glyf.push_back('\0');
    }
    // The extra entry, which gives the last glyph its end.
    Put32(loca, static_cast<std::uint32_t>(glyf.size()));
    // The head's loca in long form, its checksum to be made anew by readers that care.
    std::string head = head_;
    head[50] = 0;
    head[51] = 1;
    // The checksum adjustment is 0 while the head table's own checksum is taken.
    for (int k = 8; k < 12; ++k)
        head[static_cast<std::size_t>(k)] = 0;

    // The map sorts by tag, the order the table directory has to be in. There is no cmap in the
    // file, so its glyphs are reached by number and not by character.
    std::map<std::uint32_t, const std::string*> tables = {
        {Tag("head"), &head},  {Tag("hhea"), &hhea_}, {Tag("maxp"), &maxp_},
        {Tag("hmtx"), &hmtx_}, {Tag("loca"), &loca},  {Tag("glyf"), &glyf}};
    if (!cvt_.empty()) tables[Tag("cvt ")] = &cvt_;
    if (!fpgm_.empty()) tables[Tag("fpgm")] = &fpgm_;
    if (!prep_.empty()) tables[Tag("prep")] = &prep_;
    std::string file;
    Put32(file, 0x00010000);
    const auto count = static_cast<std::uint32_t>(tables.size());
    std::uint32_t power = 1;
    std::uint32_t log = 0;
    // Finds the largest power of two not above count, for the directory's binary search fields. 9
    // tables give power 8 and log 3, so the fields are 128, 3 and 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    Put16(file, count);
    Put16(file, power * 16);
    Put16(file, log);
    Put16(file, count * 16 - power * 16);
    // The first table comes after the 12-byte header and a 16-byte record for each table: at 156
    // for 9 tables.
    std::size_t offset = 12 + tables.size() * 16;
    for (const auto& [tag, table] : tables) {
        Put32(file, tag);
        Put32(file, Checksum(*table));
        Put32(file, static_cast<std::uint32_t>(offset));
        Put32(file, static_cast<std::uint32_t>(table->size()));
        // Offsets move by the padded length while the record keeps the true one: a table of 5
        // bytes takes up 8.
        offset += (table->size() + 3) / 4 * 4;
    }
    // Must go in the same order and with the same padding as the loop above, or the offsets
    // already written would point to the wrong bytes.
    for (const auto& [tag, table] : tables) {
        file += *table;
        while (file.size() % 4 != 0)
            file.push_back('\0');
    }
    return file;
}

TrueTypeFace::Tables TablesOfFontFile(std::string file) {
    // Shared, so the bytes outlive this call and copies of the returned function don't copy the
    // whole file.
    auto bytes = std::make_shared<const std::string>(std::move(file));
    std::size_t directory = 0;
    // In a collection, the offset of the first face's directory is at byte 12; a plain font file
    // has its directory at 0.
    if (U32(*bytes, 0) == Tag("ttcf")) directory = U32(*bytes, 12);
    return [bytes, directory](std::uint32_t tag) -> std::string {
        const std::uint32_t count = U16(*bytes, directory + 4);
        for (std::uint32_t t = 0; t < count; ++t) {
            const std::size_t record = directory + 12 + std::size_t{t} * 16;
            if (U32(*bytes, record) != tag) continue;
            const std::size_t at = U32(*bytes, record + 8);
            const std::size_t length = U32(*bytes, record + 12);
            // The offset is checked first, so the subtraction can't wrap round. A table that
            // doesn't lie wholly in the file counts as missing.
            if (at > bytes->size() || length > bytes->size() - at) return {};
            return bytes->substr(at, length);
        }
        return {};
    };
}

}  // namespace tintwell
