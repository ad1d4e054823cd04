// Reading, querying, changing and saving preferences files.
#include "settings/prefs_file.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "platform/files.h"

namespace tintwell {

// First occurrences of names among the lines of one kind in a range of a file, found through an
// open-addressing table of the lines' offsets and their names' hashes; a name is read from the
// file only when its hash matches. The table covers the range from its start as far as lookups have
// needed, so a name near the start costs little and a missing one walks the range once. When
// the file's budget of slots is spent, covering stops and the rest of the range is walked for
// each name that the table does not hold.
struct PrefsSlot {
    std::uint32_t line = 0;  // the line's content offset plus one; 0 in a free slot
    std::uint32_t hash = 0;  // of its name
};

struct PrefsNameIndex {
    bool headers = false;  // the names of all headers, or the keys of one group's entries
    std::vector<PrefsSlot> slots;
    std::size_t used = 0;
    std::size_t coveredTo = 0;       // the lines before this are in the table
    bool full = false;               // no room for more: lines from coveredTo on are walked
    std::optional<std::size_t> end;  // where the range ends, once a walk has got there
};

struct PrefsLookup {
    std::optional<PrefsNameIndex> headers;
    std::map<std::size_t, PrefsNameIndex> groups;  // by the offset where the group's lines begin
    std::size_t slotBudget = 0;                    // slots that all tables may still take
};

namespace {

// The three bytes EF BB BF in front of a file decide PrefsFile::isUtf8 at load, and PrefsText puts
// them back on saving.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

bool IsCrOrLf(char c) {
    return c == '\r' || c == '\n';
}

// Wider than IsSpaceOrTab on purpose: ParseNumber skips all six of these characters before the
// sign, while keys and text values are trimmed of blanks and tabs alone.
bool IsWhiteSpace(char c) {
    return IsSpaceOrTab(c) || IsCrOrLf(c) || c == '\v' || c == '\f';
}

// The result is a view into the caller's buffer, so it must not outlive that text. Text made of
// blanks alone gives an empty view.
std::string_view SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpaceOrTab(text[i]))
        ++i;
    return text.substr(i);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && IsSpaceOrTab(text[n - 1]))
        --n;
    return text.substr(0, n);
}

// Works on plain byte ranges, so the locale has no influence and bytes from 0x80 up pass
// unchanged. That lets SameName compare UTF-8 bytes without decoding them.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

std::uint32_t NameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(FoldAscii(c));
        hash *= 16777619u;
    }
    // Spread every byte over the low bits, which place the name in a table.
    hash ^= hash >> 16;
    hash *= 0x45D9F3Bu;
    return hash ^ (hash >> 16);
}

// Each byte as the code point of the same value.
std::string EncodeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // A byte from 0x80 up becomes two: 0xE9 is 233, 233 / 64 = 3 and 233 % 64 = 41, which
        // gives C3 A9. The lead byte is therefore C2 or C3, and DecodeUtf8 turns the pair back
        // into the same single byte.
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 + b / 64));
            out.push_back(static_cast<char>(0x80 + b % 64));
        }
    }
    return out;
}

// One byte per code point; anything that cannot be one byte spoils the whole value.
std::string DecodeUtf8(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            continue;
        }
        int follow = 0;
        std::uint32_t code = 0;
        // The lead byte tells how many continuation bytes follow and supplies the top bits of the
        // code. A lone continuation byte (0x80 to 0xBF) or a lead from 0xF8 up fits no range and
        // empties the result.
        if (lead >= 0xC0 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            follow = 3;
            code = lead & 0x07u;
        } else {
            return {};
        }
        for (int k = 0; k < follow; ++k) {
            if (i == text.size()) return out;  // cut off by the end: the text ends here
            const auto next = static_cast<unsigned char>(text[i++]);
            if ((next & 0xC0u) != 0x80u) return {};
            // Each continuation byte adds six bits: for C3 A9, code starts at 3 and becomes 3 * 64
            // + 41 = 233. The longest form reaches 3 + 18 = 21 bits, so the 32-bit code cannot
            // overflow.
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code > 0xFF) return {};
        out.push_back(static_cast<char>(code));
    }
    return out;
}

std::int32_t ParseNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate as a magnitude that stops growing once past the 32-bit range: the clamp.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // The clamp runs after every digit, so the product stays near 2^31 * 10, far inside 64
        // bits, however many digits follow.
        magnitude = magnitude * 10 + (text[i++] - '0');
        if (magnitude > kLimit) magnitude = kLimit;
    }
    // The magnitude may reach 2147483648, which is valid only with a minus sign: "-2147483648"
    // gives exactly the lowest value, while "2147483648" without a sign falls to 2147483647 on the
    // next line.
    if (negative) return static_cast<std::int32_t>(-magnitude);
    return static_cast<std::int32_t>(magnitude < kLimit ? magnitude : kLimit - 1);
}

// Written texts must stay on their own line when saved.
std::string WithoutLineBreaks(std::string text) {
    for (char& c : text) {
        if (IsCrOrLf(c)) c = ' ';
    }
    return text;
}

// The text as the file holds it: UTF-8 bytes in a UTF-8 file.
std::string InFileEncoding(const PrefsFile& file, std::string_view text) {
    return file.isUtf8 ? EncodeUtf8(text) : std::string(text);
}

std::string_view TextOf(const PrefsFile& file) {
    return {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()};
}

// ---- Lines where they lie in the file ----

// A kept line: not empty and not only blanks and tabs.
struct Line {
    std::size_t start;    // its first byte, indentation included
    std::size_t content;  // its first byte after the indentation
    std::size_t end;      // its line end (CR or LF), or the end of the text
    std::size_t equals;   // its first "=", or end when it has none
};

// The first kept line at or after from, which is a line start or a line end. Every byte of the
// file passes through here, once per walk: one loop finds the line's end and its first "=".
std::optional<Line> NextLine(std::string_view text, std::size_t from) {
    const std::size_t size = text.size();
    std::size_t i = from;
    for (;;) {
        while (i < size && IsCrOrLf(text[i]))
            ++i;
        if (i == size) return std::nullopt;
        const std::size_t start = i;
        while (i < size && IsSpaceOrTab(text[i]))
            ++i;
        const std::size_t content = i;
        std::size_t equals = size;
        for (; i < size; ++i) {
            const char c = text[i];
            if (c == '=') {
                if (equals == size) equals = i;
            } else if (IsCrOrLf(c)) {
                break;
            }
        }
        if (i > content) return Line{start, content, i, std::min(equals, i)};
    }
}

// The length of the line end at end: CR LF, a lone CR or LF, or none at the end of the text.
std::size_t LineEndLength(std::string_view text, std::size_t end) {
    if (end == text.size()) return 0;
    return text.substr(end, 2) == kLineEnd ? 2 : 1;
}

// What a line says by the reading rules.
struct LineParts {
    PrefsLineKind kind = PrefsLineKind::Entry;
    std::string_view text;  // the name of a header, the text of a comment
    std::string_view key;
    std::string_view value;
    bool hasEquals = false;
};

LineParts PartsOf(std::string_view text, const Line& line) {
    std::string_view rest = text.substr(line.content, line.end - line.content);
    LineParts parts;
    if (rest.front() == ';') {
        parts.kind = PrefsLineKind::Comment;
        rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        parts.text = rest;
    } else if (rest.front() == '[') {
        parts.kind = PrefsLineKind::GroupHeader;
        rest.remove_prefix(1);
        parts.text = rest.substr(0, rest.find(']'));
    } else {
        const std::size_t equals = line.equals - line.content;
        parts.key = TrimTrailingBlanks(rest.substr(0, equals));
        parts.hasEquals = line.equals < line.end;
        if (parts.hasEquals) parts.value = SkipBlanks(rest.substr(equals + 1));
    }
    return parts;
}

// The name a line is found by: a header's name among headers, an entry's key among entries.
std::optional<std::string_view> NameOf(const LineParts& parts, bool headers) {
    const PrefsLineKind wanted = headers ? PrefsLineKind::GroupHeader : PrefsLineKind::Entry;
    if (parts.kind != wanted) return std::nullopt;
    return headers ? parts.text : parts.key;
}

// The line whose content begins at content (offsets name lines by where their content begins).
Line LineAt(std::string_view text, std::size_t content) {
    return *NextLine(text, content);
}

// Whether any line of the kind could have name: a header's name holds no "]", a key no "=" and
// no blank at its end, neither a line end.
bool CanBeName(std::string_view name, bool headers) {
    if (name.find_first_of(headers ? "]\r\n" : "=\r\n") != std::string_view::npos) return false;
    return headers || name.empty() || !IsSpaceOrTab(name.back());
}

// Whether the line of the kind whose content begins at content has name, which CanBeName
// allows; reads no further than the name and what ends it.
bool HasName(std::string_view text, std::size_t content, std::string_view name, bool headers) {
    std::size_t i = content + (headers ? 1 : 0);
    if (text.size() - i < name.size()) return false;
    for (const char c : name) {
        if (FoldAscii(text[i++]) != FoldAscii(c)) return false;
    }
    if (headers) return i == text.size() || text[i] == ']' || IsCrOrLf(text[i]);
    while (i < text.size() && IsSpaceOrTab(text[i]))
        ++i;
    return i == text.size() || text[i] == '=' || IsCrOrLf(text[i]);
}

// ---- The lookup tables ----

constexpr std::size_t kMinSlots = 16;
constexpr std::size_t kMinSlotBudget = 4 * kMinSlots;
// All tables of a file together take at most half as many bytes as the file, and some to start
// with.
constexpr std::size_t kBytesPerSlot = 2 * sizeof(PrefsSlot);

void Place(PrefsNameIndex& index, PrefsSlot slot) {
    const std::size_t mask = index.slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (index.slots[i].line != 0)
        i = (i + 1) & mask;
    index.slots[i] = slot;
}

bool InTable(const PrefsNameIndex& index, std::string_view text, std::string_view name,
             std::uint32_t hash, std::size_t& at) {
    if (index.slots.empty()) return false;
    const std::size_t mask = index.slots.size() - 1;
    for (std::size_t i = hash & mask; index.slots[i].line != 0; i = (i + 1) & mask) {
        const PrefsSlot slot = index.slots[i];
        if (slot.hash == hash && HasName(text, slot.line - 1, name, index.headers)) {
            at = slot.line - 1;
            return true;
        }
    }
    return false;
}

// False when the budget allows no more room, or offsets do not fit a slot. A table grows at
// 70 % full while the budget allows, and is filled up to 90 % once it does not.
bool Insert(PrefsLookup& lookup, PrefsNameIndex& index, std::string_view text, std::size_t content,
            std::uint32_t hash) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return false;
    const std::size_t size = index.slots.size();
    if ((index.used + 1) * 10 > size * 7) {
        const std::size_t grown = std::max(kMinSlots, size * 2);
        if (grown - size <= lookup.slotBudget) {
            lookup.slotBudget -= grown - size;
            const std::vector<PrefsSlot> old =
                std::exchange(index.slots, std::vector<PrefsSlot>(grown));
            for (const PrefsSlot slot : old) {
                if (slot.line != 0) Place(index, slot);
            }
        } else if ((index.used + 1) * 10 > size * 9) {
            return false;
        }
    }
    Place(index, {static_cast<std::uint32_t>(content + 1), hash});
    ++index.used;
    return true;
}

// Walks on from where the table stops, adding each line's name while there is room, until a
// line with wanted (its offset is the result), the end of the range, or, among entries, the
// next header.
std::optional<std::size_t> Cover(PrefsLookup& lookup, PrefsNameIndex& index, std::string_view text,
                                 std::optional<std::string_view> wanted) {
    std::size_t from = index.coveredTo;
    while (!index.end || from < *index.end) {
        const std::optional<Line> line = NextLine(text, from);
        const LineParts parts = line ? PartsOf(text, *line) : LineParts{};
        if (!line || (!index.headers && parts.kind == PrefsLineKind::GroupHeader)) {
            index.end = line ? line->content : text.size();
            if (!index.full) index.coveredTo = *index.end;
            break;
        }
        from = line->end;
        const std::optional<std::string_view> name = NameOf(parts, index.headers);
        if (!index.full) {
            std::size_t first = 0;
            const std::uint32_t hash = name ? NameHash(*name) : 0;
            if (name && !InTable(index, text, *name, hash, first) &&
                !Insert(lookup, index, text, line->content, hash)) {
                index.full = true;  // this line and those after it are not in the table
            } else {
                index.coveredTo = from;
            }
        }
        if (name && wanted && SameName(*name, *wanted)) return line->content;
    }
    return std::nullopt;
}

std::size_t RangeEnd(PrefsLookup& lookup, PrefsNameIndex& index, std::string_view text) {
    if (!index.end) Cover(lookup, index, text, std::nullopt);
    return *index.end;
}

// The offset of the first line of the index's kind with name, if any.
std::optional<std::size_t> Lookup(PrefsLookup& lookup, PrefsNameIndex& index, std::string_view text,
                                  std::string_view name) {
    if (!CanBeName(name, index.headers)) {
        RangeEnd(lookup, index, text);
        return std::nullopt;
    }
    std::size_t at = 0;
    if (InTable(index, text, name, NameHash(name), at)) return at;
    if (index.end && !index.full && index.coveredTo >= *index.end) return std::nullopt;
    return Cover(lookup, index, text, name);
}

PrefsLookup& LookupOf(PrefsFile& file) {
    if (!file.lookup) {
        file.lookup = std::make_shared<PrefsLookup>();
        file.lookup->slotBudget = kMinSlotBudget + file.bytes.size() / kBytesPerSlot;
    }
    return *file.lookup;
}

PrefsNameIndex& HeaderIndex(PrefsFile& file) {
    PrefsLookup& lookup = LookupOf(file);
    if (!lookup.headers) {
        lookup.headers.emplace();
        lookup.headers->headers = true;
        lookup.headers->coveredTo = file.bodyStart;
    }
    return *lookup.headers;
}

// The entries of the group whose lines begin at begin.
PrefsNameIndex& EntryIndex(PrefsFile& file, std::size_t begin) {
    PrefsNameIndex& index = LookupOf(file).groups[begin];
    if (index.coveredTo < begin) index.coveredTo = begin;
    return index;
}

// Where the lines that a lookup walks begin: after the selected header, or at the first line
// while no group of the file is selected.
std::size_t GroupBegin(const PrefsFile& file) {
    if (!file.selectedGroup) return file.bodyStart;
    return LineAt(TextOf(file), file.selectedGroup->at).end;
}

// ---- Entries ----

enum class Where { InFile, Inserted, Added };

struct EntryPlace {
    Where where;
    std::size_t at;  // the line's offset, an index into inserted, or into the added group
};

// The key is given in the file's encoding.
std::optional<EntryPlace> FindEntry(PrefsFile& file, std::string_view key) {
    if (file.pendingGroup) return std::nullopt;
    if (file.selectedGroup && file.selectedGroup->added) {
        const std::vector<PrefsEntry>& entries = file.added[file.selectedGroup->at].entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (SameName(entries[i].key, key)) return EntryPlace{Where::Added, i};
        }
        return std::nullopt;
    }
    PrefsNameIndex& index = EntryIndex(file, GroupBegin(file));
    const std::string_view text = TextOf(file);
    if (const std::optional<std::size_t> at = Lookup(*file.lookup, index, text, key)) {
        return EntryPlace{Where::InFile, *at};
    }
    const std::size_t end = RangeEnd(*file.lookup, index, text);
    for (std::size_t i = 0; i < file.inserted.size(); ++i) {
        const auto& [before, entry] = file.inserted[i];
        if (before == end && SameName(entry.key, key)) return EntryPlace{Where::Inserted, i};
    }
    return std::nullopt;
}

std::string_view ValueAt(const PrefsFile& file, const EntryPlace& place) {
    switch (place.where) {
        case Where::InFile: {
            const auto rewritten = file.rewritten.find(place.at);
            if (rewritten != file.rewritten.end()) return rewritten->second.value;
            const std::string_view text = TextOf(file);
            return PartsOf(text, LineAt(text, place.at)).value;
        }
        case Where::Inserted:
            return file.inserted[place.at].second.value;
        case Where::Added:
            return file.added[file.selectedGroup->at].entries[place.at].value;
    }
    return {};
}

void WriteValue(const std::string& key, const std::string& value) {
    std::optional<PrefsFile>& current = CurrentPrefs();
    if (!current) return;
    PrefsFile& file = *current;
    PrefsEntry written{InFileEncoding(file, WithoutLineBreaks(key)),
                       InFileEncoding(file, WithoutLineBreaks(value))};
    if (file.pendingGroup) {
        file.added.push_back({*std::exchange(file.pendingGroup, std::nullopt), {}});
        file.selectedGroup = PrefsGroupRef{true, file.added.size() - 1};
    }
    file.changed = true;
    if (const std::optional<EntryPlace> place = FindEntry(file, written.key)) {
        switch (place->where) {
            case Where::InFile:
                file.rewritten[place->at] = std::move(written);
                return;
            case Where::Inserted:
                file.inserted[place->at].second = std::move(written);
                return;
            case Where::Added:
                file.added[file.selectedGroup->at].entries[place->at] = std::move(written);
                return;
        }
    }
    if (file.selectedGroup && file.selectedGroup->added) {
        file.added[file.selectedGroup->at].entries.push_back(std::move(written));
    } else {
        // Before the next header, after every line of the group and what was added to it.
        PrefsNameIndex& index = EntryIndex(file, GroupBegin(file));
        file.inserted.emplace_back(RangeEnd(*file.lookup, index, TextOf(file)), std::move(written));
    }
}

// ---- Saving ----

// A line as it is saved: by its parts, or, for a line of no known shape, as it stood.
struct SavedLine {
    PrefsLineKind kind = PrefsLineKind::Entry;
    std::string_view text;
    std::string_view key;
    std::string_view value;
    std::optional<std::string_view> asItStood;  // its bytes with its own line end
};

// Calls visit with every line in the order it is saved.
template <typename Visit>
void VisitSavedLines(const PrefsFile& file, Visit&& visit) {
    const std::string_view text = TextOf(file);
    auto entryLine = [](const PrefsEntry& entry) {
        return SavedLine{PrefsLineKind::Entry, {}, entry.key, entry.value, std::nullopt};
    };
    // New entries in the order of their places, each place's in the order written.
    std::vector<std::size_t> order(file.inserted.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return file.inserted[a].first < file.inserted[b].first;
    });
    std::size_t nextInserted = 0;
    auto insertedUpTo = [&](std::size_t at) {
        for (; nextInserted < order.size() && file.inserted[order[nextInserted]].first <= at;
             ++nextInserted) {
            visit(entryLine(file.inserted[order[nextInserted]].second));
        }
    };
    auto rewritten = file.rewritten.begin();
    std::size_t from = file.bodyStart;
    while (const std::optional<Line> line = NextLine(text, from)) {
        from = line->end;
        const LineParts parts = PartsOf(text, *line);
        if (parts.kind != PrefsLineKind::Entry) {
            if (parts.kind == PrefsLineKind::GroupHeader) insertedUpTo(line->content);
            visit(SavedLine{parts.kind, parts.text, {}, {}, std::nullopt});
            continue;
        }
        while (rewritten != file.rewritten.end() && rewritten->first < line->content)
            ++rewritten;
        if (rewritten != file.rewritten.end() && rewritten->first == line->content) {
            visit(entryLine(rewritten->second));
        } else if (parts.hasEquals) {
            visit(SavedLine{parts.kind, {}, parts.key, parts.value, std::nullopt});
        } else {
            const std::size_t size = line->end + LineEndLength(text, line->end) - line->start;
            visit(SavedLine{parts.kind, {}, parts.key, {}, text.substr(line->start, size)});
        }
    }
    insertedUpTo(text.size());
    for (const PrefsAddedGroup& group : file.added) {
        visit(SavedLine{PrefsLineKind::GroupHeader, group.name, {}, {}, std::nullopt});
        for (const PrefsEntry& entry : group.entries)
            visit(entryLine(entry));
    }
}

// Gives the saved text piece by piece, except the empty line that keeps a plain file plain.
template <typename Sink>
void BuildText(const PrefsFile& file, Sink&& sink) {
    if (file.isUtf8) {
        sink(kByteOrderMark);
        sink(kLineEnd);
    }
    bool unended = false;  // a line kept as it stood ended the file without a line end
    VisitSavedLines(file, [&](const SavedLine& line) {
        if (unended) sink(kLineEnd);
        unended = false;
        if (line.asItStood) {
            sink(*line.asItStood);
            unended = line.asItStood->empty() || !IsCrOrLf(line.asItStood->back());
            return;
        }
        switch (line.kind) {
            case PrefsLineKind::GroupHeader:
                sink("[");
                sink(line.text);
                sink("]");
                break;
            case PrefsLineKind::Comment:
                sink("; ");
                sink(line.text);
                break;
            case PrefsLineKind::Entry:
                sink(line.key);
                sink(" = ");
                sink(line.value);
                break;
        }
        sink(kLineEnd);
    });
}

// A plain file must not begin with the mark, or it would load as UTF-8 with its first line cut;
// an empty line, which the reader skips, keeps it plain.
bool NeedsPlainMarker(const PrefsFile& file, std::string_view start) {
    return !file.isUtf8 && start.starts_with(kByteOrderMark);
}

// Writes the text to the file in pieces of about a megabyte, so that saving never holds it whole.
// A text beyond the size that OpenPrefs loads is not written at all: the file would no longer be
// read, and its settings would be gone for the program.
class FileSink {
  public:
    FileSink(const PrefsFile& file, AtomicFileWriter& writer) : file_(file), writer_(writer) {}

    void operator()(std::string_view piece) {
        total_ += piece.size();
        if (TooLarge()) return;
        buffer_ += piece;
        if (buffer_.size() >= kPieceBytes) Flush();
    }

    void Flush() {
        if (first_ && NeedsPlainMarker(file_, buffer_)) {
            total_ += kLineEnd.size();
            writer_.Write(kLineEnd);
        }
        first_ = false;
        if (!TooLarge()) writer_.Write(buffer_);
        buffer_.clear();
    }

    bool TooLarge() const { return total_ > kMaxPrefsFileBytes; }

  private:
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
    const PrefsFile& file_;
    AtomicFileWriter& writer_;
    std::string buffer_;
    std::uint64_t total_ = 0;
    bool first_ = true;
};

void Save(const PrefsFile& file) {
    // A file that could only be read keeps its content, even if it is writable by now; the
    // atomic write itself refuses a file that has become unwritable since. What could not be
    // loaded is never written: a device or FIFO must not get the settings, nor replace them.
    // Nor is a file that holds no settings: it is some other program's.
    if (file.access != PrefsAccess::None && file.access != PrefsAccess::ReadWrite) return;
    AtomicFileWriter writer;
    if (!writer.Open(file.path)) return;
    FileSink sink(file, writer);
    BuildText(file, sink);
    sink.Flush();
    if (!sink.TooLarge()) writer.Commit();
}

PrefsFile Load(const std::string& path, std::vector<std::uint8_t> bytes) {
    PrefsFile file;
    file.path = path;
    file.bytes = std::move(bytes);
    if (TextOf(file).starts_with(kByteOrderMark)) {
        file.isUtf8 = true;
        file.bodyStart = kByteOrderMark.size();
    }
    return file;
}

}  // namespace

std::optional<PrefsFile>& CurrentPrefs() {
    // Created on first use and shared by all the functions below: opening, selecting, reading and
    // writing act on this one object, so a group selected by one caller holds for the next.
    static std::optional<PrefsFile> current;
    return current;
}

PrefsFile ParsePrefs(const std::string& path, std::string_view bytes) {
    return Load(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<PrefsLine> PrefsLines(const PrefsFile& file) {
    std::vector<PrefsLine> lines;
    VisitSavedLines(file, [&](const SavedLine& line) {
        lines.push_back(
            {line.kind, std::string(line.text), std::string(line.key), std::string(line.value)});
    });
    return lines;
}

std::string PrefsText(const PrefsFile& file) {
    std::string text;
    BuildText(file, [&](std::string_view piece) { text += piece; });
    if (NeedsPlainMarker(file, text)) text.insert(0, kLineEnd);
    return text;
}

bool HoldsSettings(const PrefsFile& file) {
    const std::string_view text = TextOf(file);
    bool anyLine = false;
    std::size_t from = file.bodyStart;
    while (const std::optional<Line> line = NextLine(text, from)) {
        const LineParts parts = PartsOf(text, *line);
        if (parts.kind == PrefsLineKind::GroupHeader || parts.hasEquals) return true;
        anyLine = true;
        from = line->end;
    }
    return !anyLine;
}

bool OpenPrefs(const std::string& path) {
    ClosePrefs();
    std::optional<PrefsFile>& current = CurrentPrefs();
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxPrefsFileBytes);
    if (!bytes) {
        current.emplace();
        current->path = path;
        current->access = PathExists(path) ? PrefsAccess::Unloadable : PrefsAccess::None;
        return false;
    }
    current = Load(path, std::move(*bytes));
    if (!HoldsSettings(*current)) {
        current->access = PrefsAccess::Foreign;
    } else {
        current->access = CanOpenForWriting(path) ? PrefsAccess::ReadWrite : PrefsAccess::ReadOnly;
    }
    return true;
}

bool CanLoadPrefs(const std::string& path) {
    return ReadWholeFile(path, kMaxPrefsFileBytes).has_value();
}

bool SelectGroup(const std::string& name) {
    std::optional<PrefsFile>& current = CurrentPrefs();
    if (!current) return false;
    PrefsFile& file = *current;
    const std::string wanted = InFileEncoding(file, name);
    if (const std::optional<std::size_t> at =
            Lookup(LookupOf(file), HeaderIndex(file), TextOf(file), wanted)) {
        file.selectedGroup = PrefsGroupRef{false, *at};
        file.pendingGroup.reset();
        return true;
    }
    for (std::size_t i = 0; i < file.added.size(); ++i) {
        if (SameName(file.added[i].name, wanted)) {
            file.selectedGroup = PrefsGroupRef{true, i};
            file.pendingGroup.reset();
            return true;
        }
    }
    file.selectedGroup.reset();
    file.pendingGroup = WithoutLineBreaks(wanted);
    return false;
}

std::int32_t ReadNumber(const std::string& key, std::int32_t defaultValue) {
    std::optional<PrefsFile>& current = CurrentPrefs();
    if (!current) return defaultValue;
    const std::optional<EntryPlace> place = FindEntry(*current, InFileEncoding(*current, key));
    return place ? ParseNumber(ValueAt(*current, *place)) : defaultValue;
}

std::string ReadText(const std::string& key, const std::string& defaultValue) {
    std::optional<PrefsFile>& current = CurrentPrefs();
    if (!current) return defaultValue;
    const std::optional<EntryPlace> place = FindEntry(*current, InFileEncoding(*current, key));
    if (!place) return defaultValue;
    const std::string_view value = SkipBlanks(ValueAt(*current, *place));
    if (!current->isUtf8) return std::string(TrimTrailingBlanks(value));
    const std::string decoded = DecodeUtf8(value);
    return std::string(TrimTrailingBlanks(decoded));
}

void WriteNumber(const std::string& key, std::int32_t value) {
    WriteValue(key, std::to_string(value));
}

void WriteText(const std::string& key, const std::string& value) {
    WriteValue(key, value);
}

void ClosePrefs() {
    std::optional<PrefsFile>& current = CurrentPrefs();
    if (!current) return;
    if (current->changed) {
        current->lookup.reset();  // not needed to save, and not kept while the text is written
        Save(*current);
    }
    current.reset();
}

}  // namespace tintwell
