// The preferences file format (groups, keys, values) and the one process-wide open file.
//
// A file is loaded whole into an ordered list of kept lines, read and changed in memory, and
// written back whole by ClosePrefs (or the next OpenPrefs), only when something was written.
// Groups and keys match without regard to the case of ASCII A-Z; the first occurrence wins.
// A file that begins with EF BB BF is UTF-8: keys, names and values written to it are encoded
// (each byte taken as U+0000..U+00FF), text values read from it are decoded. Saving replaces the
// file atomically: the file on disk holds either its old text or all of the new one. Nothing
// here throws or reports; failures give defaults or lose the write silently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell {

enum class PrefsLineKind { GroupHeader, Comment, Entry };

// One kept line in file order. In a UTF-8 file all texts hold the file's UTF-8 bytes.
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
    ReadOnly,    // could only be read: it keeps its content, whatever is written
    ReadWrite,   // may be rewritten at close
};

// Only regular files are preferences files, and only up to this size; anything else is never
// read, so that a FIFO, a device or a huge file can neither block nor exhaust the program.
inline constexpr std::uint64_t kMaxPrefsFileBytes = std::uint64_t{64} << 20;

struct PrefsFile {
    std::string path;  // as given, kept also when loading failed
    bool isUtf8 = false;
    std::vector<PrefsLine> lines;
    std::optional<std::size_t> selectedGroup;  // index of a header in lines
    std::optional<std::string> pendingGroup;   // selected but absent; in the file's encoding
    bool changed = false;
    PrefsAccess access = PrefsAccess::None;
};

// Closes the current file (saving it when changed), then loads path. True when the file exists
// and could be read (an empty file counts); false otherwise, and the current file is then empty
// and remembers path. When nothing was there, saving creates the file; something there that
// could not be loaded (a folder, FIFO or device, a file larger than kMaxPrefsFileBytes, an
// unreadable file) counts as missing for reading and is never written. No group is selected
// afterwards.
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

// For tests and tools: the bytes a file is built from, and the text a PrefsFile is saved as
// (CR LF after every line, "[name]", "; text", "key = value", and a UTF-8 file starts with
// EF BB BF and an empty line; a plain file whose first key begins with those bytes starts with an
// empty line instead, so that it stays plain).
PrefsFile ParsePrefs(const std::string& path, std::string_view bytes);
std::string PrefsText(const PrefsFile& file);

// The one open file, or none. Tests may inspect it, replace it, or reset it to drop it unsaved.
std::optional<PrefsFile>& CurrentPrefs();

}  // namespace tintwell
