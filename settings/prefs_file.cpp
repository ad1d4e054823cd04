// Reading, querying, changing and saving preferences files.
#include "settings/prefs_file.h"

#include <limits>

#include "platform/files.h"

namespace tintwell {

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

// The line must not be empty, because front() is called at once; ParsePrefs keeps this by
// stripping leading blanks and dropping lines with nothing left. The views are copied into the
// strings of the result.
PrefsLine ParseLine(std::string_view line) {
    PrefsLine parsed;
    if (line.front() == ';') {
        parsed.kind = PrefsLineKind::Comment;
        line.remove_prefix(1);
        // Just one blank is dropped, matching the one PrefsText adds after the semicolon, so
        // deeper indentation in a comment survives load and save and does not grow.
        if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        parsed.text = line;
    } else if (line.front() == '[') {
        parsed.kind = PrefsLineKind::GroupHeader;
        line.remove_prefix(1);
        // Without a closing bracket find gives npos and the rest of the line is the name. Text
        // after the bracket is not kept: "[Main] old" gives "Main".
        parsed.text = line.substr(0, line.find(']'));
    } else {
        parsed.kind = PrefsLineKind::Entry;
        // The first equals sign splits the line, so "a = b = c" has key "a" and value "b = c". A
        // line without one is an entry whose key is the whole line and whose value is empty; it is
        // saved with " = " added.
        const std::size_t equals = line.find('=');
        parsed.key = TrimTrailingBlanks(line.substr(0, equals));
        if (equals != std::string_view::npos) parsed.value = SkipBlanks(line.substr(equals + 1));
    }
    return parsed;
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

// The lines a lookup walks: after the selected header (or from the first line) up to the next
// header. Returns the end of that range, the index a new entry goes to.
std::size_t GroupEnd(const PrefsFile& file, std::size_t begin) {
    // A begin equal to lines.size() is valid and returned as is; that happens when the selected
    // header is the last line.
    std::size_t i = begin;
    while (i < file.lines.size() && file.lines[i].kind != PrefsLineKind::GroupHeader)
        ++i;
    return i;
}

std::size_t GroupBegin(const PrefsFile& file) {
    return file.selectedGroup ? *file.selectedGroup + 1 : 0;
}

// The key is given in the file's encoding.
PrefsLine* FindEntry(PrefsFile& file, std::string_view key) {
    // While a group is pending, selectedGroup is empty and GroupBegin would give 0. Without this
    // test the search would find entries before the first header that belong to no group.
    if (file.pendingGroup) return nullptr;
    const std::size_t begin = GroupBegin(file);
    const std::size_t end = GroupEnd(file, begin);
    for (std::size_t i = begin; i < end; ++i) {
        PrefsLine& line = file.lines[i];
        // The pointer leads into file.lines, so it holds only until a line is added or removed.
        if (line.kind == PrefsLineKind::Entry && SameName(line.key, key)) return &line;
    }
    return nullptr;
}

void WriteValue(const std::string& key, const std::string& value) {
    std::optional<PrefsFile>& current = CurrentPrefs();
    if (!current) return;
    PrefsFile& file = *current;
    const std::string fileKey = InFileEncoding(file, WithoutLineBreaks(key));
    const std::string fileValue = InFileEncoding(file, WithoutLineBreaks(value));
    // The header must exist before FindEntry runs, since FindEntry finds nothing while a group is
    // pending. The pending name was already encoded and freed of line breaks by SelectGroup, so it
    // goes in unchanged.
    if (file.pendingGroup) {
        file.lines.push_back({PrefsLineKind::GroupHeader, *file.pendingGroup, {}, {}});
        file.selectedGroup = file.lines.size() - 1;
        file.pendingGroup.reset();
    }
    if (PrefsLine* entry = FindEntry(file, fileKey)) {
        entry->key = fileKey;
        entry->value = fileValue;
    } else {
        // With headers at 0 and 3 and group 0 selected, the range is 1 to 3 and the entry goes in
        // at 3, moving the second header to 4. The insertion point lies behind the selected
        // header, so selectedGroup stays right.
        const std::size_t at = GroupEnd(file, GroupBegin(file));
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(at),
                          PrefsLine{PrefsLineKind::Entry, {}, fileKey, fileValue});
    }
    // Set even when the new value equals the old one, so any write leads to a save attempt at
    // close.
    file.changed = true;
}

void Save(const PrefsFile& file) {
    // A file that could only be read keeps its content, even if it is writable by now; the
    // atomic write itself refuses a file that has become unwritable since. What could not be
    // loaded is never written: a device or FIFO must not get the settings, nor replace them.
    if (file.access == PrefsAccess::ReadOnly || file.access == PrefsAccess::Unloadable) return;
    WriteFileAtomically(file.path, PrefsText(file));
}

}  // namespace

std::optional<PrefsFile>& CurrentPrefs() {
    // Created on first use and shared by all the functions below: opening, selecting, reading and
    // writing act on this one object, so a group selected by one caller holds for the next.
    static std::optional<PrefsFile> current;
    return current;
}

PrefsFile ParsePrefs(const std::string& path, std::string_view bytes) {
    PrefsFile file;
    file.path = path;
    // For input shorter than three bytes substr returns what there is, which cannot equal the
    // mark.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        file.isUtf8 = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A whole run of CR and LF is skipped, so CR, LF and CR LF endings all work and empty
        // lines are not kept: "a=1\r\n\r\nb=2" gives two entries.
        while (i < bytes.size() && IsCrOrLf(bytes[i]))
            ++i;
        std::size_t end = i;
        while (end < bytes.size() && !IsCrOrLf(bytes[end]))
            ++end;
        // Indentation goes before the line's kind is decided, so an indented "[" or ";" still
        // starts a header or comment.
        const std::string_view line = SkipBlanks(bytes.substr(i, end - i));
        if (!line.empty()) file.lines.push_back(ParseLine(line));
        i = end;
    }
    return file;
}

std::string PrefsText(const PrefsFile& file) {
    std::string text;
    // The line end after the mark makes an empty first line, which ParsePrefs skips; reloading
    // gives the same lines.
    if (file.isUtf8) {
        text += kByteOrderMark;
        text += kLineEnd;
    } else if (!file.lines.empty() && file.lines.front().kind == PrefsLineKind::Entry &&
               std::string_view(file.lines.front().key).starts_with(kByteOrderMark)) {
        // A plain file must not begin with the mark, or it would load as UTF-8 with the first
        // key cut; an empty line, which the reader skips, keeps it plain.
        text += kLineEnd;
    }
    for (const PrefsLine& line : file.lines) {
        switch (line.kind) {
            case PrefsLineKind::GroupHeader:
                text += "[" + line.text + "]";
                break;
            case PrefsLineKind::Comment:
                text += "; " + line.text;
                break;
            case PrefsLineKind::Entry:
                text += line.key + " = " + line.value;
                break;
        }
        text += kLineEnd;
    }
    return text;
}

bool OpenPrefs(const std::string& path) {
    // Must come before the read: if path is the file already open, its changes have to reach the
    // disk before it is loaded again.
    ClosePrefs();
    std::optional<PrefsFile>& current = CurrentPrefs();
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxPrefsFileBytes);
    if (!bytes) {
        // The fresh object has no lines and isUtf8 false, so reads give defaults, writes still
        // work in memory, and a file created from it at close is plain.
        current.emplace();
        current->path = path;
        current->access = PathExists(path) ? PrefsAccess::Unloadable : PrefsAccess::None;
        return false;
    }
    current = ParsePrefs(
        path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // Set after the assignment, because ParsePrefs returns an object whose access is still None.
    // Save goes by this value, taken at load.
    current->access = CanOpenForWriting(path) ? PrefsAccess::ReadWrite : PrefsAccess::ReadOnly;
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
    // The search covers the whole file, whichever group is selected now.
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const PrefsLine& line = file.lines[i];
        if (line.kind == PrefsLineKind::GroupHeader && SameName(line.text, wanted)) {
            file.selectedGroup = i;
            // A pending name left here would make FindEntry fail and the next write append a
            // header nobody asked for.
            file.pendingGroup.reset();
            return true;
        }
    }
    // At most one of the two is set here; with both empty, lookups use the lines before the first
    // header.
    file.selectedGroup.reset();
    file.pendingGroup = WithoutLineBreaks(wanted);
    return false;
}

std::int32_t ReadNumber(const std::string& key, std::int32_t defaultValue) {
    std::optional<PrefsFile>& current = CurrentPrefs();
    if (!current) return defaultValue;
    const PrefsLine* entry = FindEntry(*current, InFileEncoding(*current, key));
    return entry ? ParseNumber(entry->value) : defaultValue;
}

std::string ReadText(const std::string& key, const std::string& defaultValue) {
    std::optional<PrefsFile>& current = CurrentPrefs();
    if (!current) return defaultValue;
    const PrefsLine* entry = FindEntry(*current, InFileEncoding(*current, key));
    if (!entry) return defaultValue;
    // A value read from a file has no leading blanks, but one just written may. Trimming here
    // makes it read the same before and after a save.
    const std::string_view value = SkipBlanks(entry->value);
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
    // Saving comes before the reset, which destroys the lines. Without a change the disk is not
    // touched.
    if (current->changed) Save(*current);
    current.reset();
}

}  // namespace tintwell
