// The preferences file format (groups, keys, values) and the one process-wide open file.
//
// A file is loaded whole into one buffer and read where it lies; what the program writes is
// held beside it, and ClosePrefs (or the next OpenPrefs) writes the whole text back, only when
// something was written. Lookups find the first header of a name and the first entry of a key
// in a group through hash tables of offsets that are built on first use and kept to a fraction
// of the file, so a file costs little more than its size and a lookup little time at any size.
// Groups and keys match without regard to the case of ASCII A-Z; the first occurrence wins.
// A file that begins with EF BB BF is UTF-8: keys, names and values written to it are encoded
// (each byte taken as U+0000..U+00FF), text values read from it are decoded.
//
// Saving writes headers, comments and entries in the format's own layout, and keeps every line
// the program does not own: a line of no shape the format knows (no header, no comment, no "=")
// comes back byte for byte with its own line end unless the program writes its key. A file that
// holds lines but no settings at all (no header and no entry with "=") is not the program's and
// is never rewritten, nor is a file whose new text would be larger than kMaxPrefsFileBytes (it
// would not be read again). Saving replaces the file atomically: the file on disk holds either
// its old text or all of the new one. Nothing here throws or reports; failures give defaults or
// lose the write silently.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tintwell {

enum class PrefsLineKind { GroupHeader, Comment, Entry };

// One line as the format reads it (see PrefsLines). In a UTF-8 file all texts hold the file's
// UTF-8 bytes.
struct PrefsLine {
    PrefsLineKind kind = PrefsLineKind::Entry;
    std::string text;   // the name of a header, the text of a comment
    std::string key;    // of an entry: never trailing blanks or tabs when read from a file
    std::string value;  // of an entry: never leading blanks or tabs when read from a file

    bool operator==(const PrefsLine&) const = default;
};

// How the file on disk could be opened when it was loaded.
enum class PrefsAccess {
    None,        // nothing there: a write creates it at close
    Unloadable,  // there but not loaded (see OpenPrefs): never written, whatever is written
    Foreign,     // loaded, but holds no settings: never written, whatever is written
    ReadOnly,    // could only be read: it keeps its content, whatever is written
    ReadWrite,   // may be rewritten at close
};

// Only regular files are preferences files, and only up to this size; anything else is never
// read, so that a FIFO, a device or a huge file can neither block nor exhaust the program.
inline constexpr std::uint64_t kMaxPrefsFileBytes = std::uint64_t{64} << 20;

// An entry as the program wrote it, in the file's encoding.
struct PrefsEntry {
    std::string key;
    std::string value;
};

// A group the program added at the end of the file.
struct PrefsAddedGroup {
    std::string name;  // in the file's encoding
    std::vector<PrefsEntry> entries;
};

// A group that lookups walk: a header of the file, by the offset in bytes where its line starts,
// or the added group of that index.
struct PrefsGroupRef {
    bool added = false;
    std::size_t at = 0;
};

// The lookup tables of a loaded file (defined where they are built). They depend on the bytes
// alone, so copies of a file may share them.
struct PrefsLookup;

struct PrefsFile {
    std::string path;  // as given, kept also when loading failed
    bool isUtf8 = false;
    std::vector<std::uint8_t> bytes;  // the file as read; never changed
    std::size_t bodyStart = 0;        // where the lines begin: after the byte-order mark
    // Entries of the file that the program wrote, by the offset of their line.
    std::map<std::size_t, PrefsEntry> rewritten;
    // New entries of the file's groups in the order written, each with the offset of the header
    // line it goes before (bytes.size() for the end of the file).
    std::vector<std::pair<std::size_t, PrefsEntry>> inserted;
    std::vector<PrefsAddedGroup> added;
    std::optional<PrefsGroupRef> selectedGroup;
    std::optional<std::string> pendingGroup;  // selected but absent; in the file's encoding
    bool changed = false;
    PrefsAccess access = PrefsAccess::None;
    std::shared_ptr<PrefsLookup> lookup;  // built on first use
};

// Closes the current file (saving it when changed), then loads path. True when the file exists
// and could be read (an empty file counts); false otherwise, and the current file is then empty
// and remembers path. When nothing was there, saving creates the file; something there that
// could not be loaded (a folder, FIFO or device, a file larger than kMaxPrefsFileBytes, an
// unreadable file) counts as missing for reading and is never written. A file that holds no
// settings reads as usual and is never written either. No group is selected afterwards.
bool OpenPrefs(const std::string& path);

// True when OpenPrefs would load path: a regular file of at most kMaxPrefsFileBytes that can be
// read. Reads it to tell, without opening anything that could block; the open file stays open.
bool CanLoadPrefs(const std::string& path);

// True and the group becomes the selected one when a header of that name exists. False
// otherwise: the name becomes the pending group, reads give defaults, the first write appends
// its header at the end of the file.
bool SelectGroup(const std::string& name);

// Decimal with optional sign after leading white space; no digits give 0; digits followed by
// other bytes give the digits' number; beyond the 32-bit range the nearest 32-bit value. The
// default only when the entry is missing.
std::int32_t ReadNumber(const std::string& key, std::int32_t defaultValue);

// The value without leading and trailing blanks and tabs (decoded in a UTF-8 file; a value that
// is no valid UTF-8 or holds a character beyond U+00FF reads as ""). The default, untrimmed,
// only when the entry is missing.
std::string ReadText(const std::string& key, const std::string& defaultValue);

// Replace the value of the first matching entry (its key takes the case given here) or insert
// a new entry after the last line of the selected group (before the first header while no group
// is selected). A value cannot hold a line break: CR and LF written become blanks, so that a
// value never adds lines to the file. Nothing happens while no file is open.
void WriteNumber(const std::string& key, std::int32_t value);
void WriteText(const std::string& key, const std::string& value);

// Saves the current file when changed and forgets it. Does nothing when no file is open.
void ClosePrefs();

// For tests and tools: a file built from bytes (access None), its lines as the format reads
// them with the program's writes in place, and the text it is saved as: CR LF after every line
// the program owns, "[name]", "; text", "key = value"; a line of no known shape as it stood, its
// own line end included (CR LF when it had none and more follows). A UTF-8 file starts with
// EF BB BF and an empty line; a plain file whose text would begin with those bytes starts with
// an empty line instead, so that it stays plain. True when the bytes hold settings: a header or
// an entry with "=", or no line at all.
PrefsFile ParsePrefs(const std::string& path, std::string_view bytes);
std::vector<PrefsLine> PrefsLines(const PrefsFile& file);
std::string PrefsText(const PrefsFile& file);
bool HoldsSettings(const PrefsFile& file);

// The one open file, or none. Tests may inspect it, replace it, or reset it to drop it unsaved.
std::optional<PrefsFile>& CurrentPrefs();

}  // namespace tintwell
