// Files and folders: the portable rules (separators, patterns, temporary names, leftovers, the
// atomic replace) over the operating system's calls in files_system.h.
#include "platform/files.h"

#include <algorithm>
#include <atomic>

#include "platform/files_system.h"

namespace tintwell {

namespace {

// Returned by reference so that SetAtomicWriteHookForTesting assigns the very object Commit calls;
// an empty hook means none is called.
AtomicWriteHook& WriteHook() {
    static AtomicWriteHook hook;
    return hook;
}

#ifdef _WIN32
// JoinPath inserts the first; the second is the set that already counts as a separator, so on
// POSIX a backslash in a native path is an ordinary character.
constexpr char kNativeSeparator = '\\';
constexpr const char* kSeparators = "/\\";
#else
constexpr char kNativeSeparator = '/';
constexpr const char* kSeparators = "/";
#endif

bool IsSeparator(char c) {
    return std::string_view(kSeparators).find(c) != std::string_view::npos;
}

// Only ASCII letters fold, and only on Windows; elsewhere "*.TXT" does not match "a.txt".
char FoldForListing(char c) {
#ifdef _WIN32
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
#endif
    return c;
}

// With "a.b.c" against "*.c", the star first takes nothing, then "a"; "." matches but "c" meets
// "b", so the star grows until it holds "a.b" and ".c" fits the rest.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy wildcard match with one backtrack point: linear enough for file names.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, so a pattern cannot ask for a literal
        // "*".
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldForListing(pattern[p]) == FoldForListing(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // The latest star takes one more character and matching resumes after it. Earlier
            // stars need no retry: giving them more would only leave less of the name for the
            // rest.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a" and "*" accepts an empty name; anything
    // else left in the pattern is a mismatch.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Temporary files are named ".<name>.tmp<process id>-<counter>" beside their target: hidden, and
// the target's name cut short enough that the suffix never pushes it past the name length limit.
std::string TemporaryPrefix(const std::string& targetName) {
    // Targets that agree in their first 100 bytes share a prefix; the counter and process id after
    // it keep their temporary names apart.
    return "." + targetName.substr(0, 100) + ".tmp";
}

std::optional<std::uint64_t> DecimalNumber(std::string_view digits) {
    // Ten digits hold any 32-bit id (at most 4294967295) and cannot overflow the 64-bit sum, so
    // the loop needs no overflow check.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The writer's process id when name is one of the temporary names for prefix.
std::optional<std::uint64_t> LeftoverWriter(std::string_view name, std::string_view prefix) {
    // For prefix ".a.txt.tmp", the name ".a.txt.tmp412-7" gives 412. Both numbers must be whole
    // decimals, so ".a.txt.tmp412-" or ".a.txt.tmp412-7x" is not taken for a leftover and stays.
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !DecimalNumber(name.substr(dash + 1))) {
        return std::nullopt;
    }
    return DecimalNumber(name.substr(0, dash));
}

// Earlier writes of the target that were cut off (the process killed, the machine down) left
// their temporary files; they go now, except those of writers still at work.
void RemoveLeftovers(const std::string& folder, const std::string& prefix) {
    // An empty folder is listed as ".", while the joined path below stays the bare name; otherwise
    // folder must end in a separator, because the name is appended directly.
    for (const std::string& name :
         os::NamesBeginningWith(folder.empty() ? std::string(".") : folder, prefix)) {
        if (const auto writer = LeftoverWriter(name, prefix)) {
            os::RemoveLeftover(folder + name, !os::ProcessMayBeRunning(*writer));
        }
    }
}

// The opening itself is the test and the handle is closed at once, so the answer holds only for
// that moment.
bool CanOpenRegularFile(const std::string& nativePath, bool forWriting) {
    std::uint64_t size = 0;
    const os::Handle file = os::OpenRegularFile(nativePath, forWriting, size);
    if (file == os::kNoHandle) return false;
    os::Close(file);
    return true;
}

// Where the name begins in a native path: on POSIX a backslash here is part of a name, as it may
// be in a link's target.
std::size_t NativeNameStart(std::string_view nativePath) {
#ifdef _WIN32
    const std::size_t cut = nativePath.find_last_of("/\\");
#else
    const std::size_t cut = nativePath.find_last_of('/');
#endif
    // The position is after the separator, so the folder part cut there keeps it and a name can be
    // appended as is; without a separator the folder part is empty.
    return cut == std::string_view::npos ? 0 : cut + 1;
}

}  // namespace

// On POSIX every backslash becomes a slash, so paths written either way work, but a file whose
// name contains a backslash cannot be reached this way.
std::string NativePath(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
#endif
}

bool PathExists(const std::string& path) {
    return os::Exists(NativePath(path));
}

bool CanOpenForReading(const std::string& path) {
    return CanOpenRegularFile(NativePath(path), false);
}

bool CanOpenForWriting(const std::string& path) {
    return CanOpenRegularFile(NativePath(path), true);
}

// Nothing is returned when the file cannot be opened, is larger than maxBytes, fails while being
// read or does not fit in memory; an empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path,
                                                       std::uint64_t maxBytes) {
    std::uint64_t size = 0;
    const os::Handle file = os::OpenRegularFile(NativePath(path), false, size);
    if (file == os::kNoHandle) return std::nullopt;
    // Refusing here avoids allocating a buffer for a file already known to be too large.
    if (size > maxBytes) {
        os::Close(file);
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> result;
    try {
        // The size at opening is a first guess: the file may grow or shrink while it is read.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::size_t got = 0;
        bool failed = false;
        while (!failed) {
            // A full buffer does not prove the end of the file; only a read that returns 0 does.
            // The buffer must grow first, since a read into no space would also return 0 and look
            // like the end.
            if (got == bytes.size()) {
                if (got >= maxBytes) {
                    std::uint8_t probe = 0;
                    const std::int64_t more = os::ReadSome(file, &probe, 1);
                    failed = more != 0;  // more bytes than allowed, or an error
                    break;
                }
                // Growth is by at least 65536 bytes, then by doubling: 10 becomes 65546, 100000
                // becomes 200000. After the cap there is still room for at least one byte, because
                // got is below maxBytes here.
                const std::uint64_t grown = std::max<std::uint64_t>(got * 2, got + 65536);
                bytes.resize(static_cast<std::size_t>(std::min(grown, maxBytes)));
            }
            // A short read is no error: the loop continues from got until a read gives 0 (the end)
            // or a negative value (a failure).
            const std::int64_t n = os::ReadSome(file, bytes.data() + got, bytes.size() - got);
            if (n == 0) break;
            failed = n < 0;
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        if (!failed) {
            bytes.resize(got);
            result = std::move(bytes);
        }
    } catch (...) {
        result.reset();  // too large to hold
    }
    // Outside the try block, so the handle is closed after an exception as well.
    os::Close(file);
    return result;
}

struct AtomicFileWriter::State {
    std::string target;  // the file renamed over at Commit
    std::string tempPath;
    os::Handle file = os::kNoHandle;
    Durability durability = Durability::FlushToDisk;
    bool writeThrough = false;  // file is the target itself: a device, FIFO or open stream
    // Once set it stays set: later writes are refused and Commit will not replace the target.
    bool failed = false;
};

AtomicFileWriter::AtomicFileWriter() = default;

// Destroying a writer without Commit discards the temporary file and leaves the target as it was.
// Bytes written through are already in the target and cannot be taken back, so there the handle is
// only closed.
AtomicFileWriter::~AtomicFileWriter() {
    if (state_ == nullptr || state_->file == os::kNoHandle) return;
    os::Close(state_->file);
    if (!state_->writeThrough) os::RemoveFile(state_->tempPath);
}

// The new state is stored only on success, so after a failed Open both Write and Commit return
// false.
bool AtomicFileWriter::Open(const std::string& path, Durability durability) {
    try {
        state_.reset();
        if (path.empty()) return false;
        auto state = std::make_unique<State>();
        state->durability = durability;
        const os::WriteTarget target = os::OpenWriteTarget(NativePath(path));
        switch (target.kind) {
            case os::WriteTarget::Refused:
                return false;
            case os::WriteTarget::WriteThrough:
                state->file = target.handle;
                state->writeThrough = true;
                state_ = std::move(state);
                return true;
            case os::WriteTarget::Missing:
            case os::WriteTarget::Regular:
                break;
        }
        // The folder and name come from target.file rather than path, so the temporary file lies
        // beside the file really replaced; a rename is atomic only within one file system.
        state->target = target.file;
        const std::size_t nameStart = NativeNameStart(target.file);
        const std::string folder = target.file.substr(0, nameStart);
        const std::string prefix = TemporaryPrefix(target.file.substr(nameStart));
        RemoveLeftovers(folder, prefix);

        const std::string stem = folder + prefix + std::to_string(os::CurrentProcessId()) + "-";
        // One counter serves all writers in the process, so two threads writing the same target
        // get different names.
        static std::atomic<unsigned> counter{0};
        // Failed ends the attempts at once; any other result that leaves no handle moves on to the
        // next number, up to 100 tries.
        for (int attempt = 0; attempt < 100 && state->file == os::kNoHandle; ++attempt) {
            state->tempPath = stem + std::to_string(counter++);
            const os::CreateResult made =
                os::CreateTemporaryFile(state->tempPath, target, state->file);
            if (made == os::CreateResult::Failed) return false;
        }
        if (state->file == os::kNoHandle) return false;
        state_ = std::move(state);
        return true;
    } catch (...) {
        return false;
    }
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (state_ == nullptr || state_->file == os::kNoHandle || state_->failed) return false;
    if (!os::WriteAll(state_->file, bytes)) state_->failed = true;
    return !state_->failed;
}

// The order is flush, close, hook, rename; the first failure skips the remaining steps except
// closing. The state is dropped either way, so a second Commit returns false.
bool AtomicFileWriter::Commit() {
    if (state_ == nullptr || state_->file == os::kNoHandle) return false;
    State& state = *state_;
    bool ok = !state.failed;
    if (state.writeThrough) {
        ok = os::Close(state.file) && ok;
        state_.reset();
        return ok;
    }
    // The data must reach the disk before the rename does, or a power loss could leave the
    // target's name on incomplete contents.
    if (ok && state.durability == Durability::FlushToDisk) ok = os::FlushToDisk(state.file);
    // Close stands on the left of the && so that it runs even when an earlier step failed.
    ok = os::Close(state.file) && ok;
    state.file = os::kNoHandle;
    try {
        const AtomicWriteHook& hook = WriteHook();
        // The hook sees the finished temporary file just before the rename; returning false or
        // throwing abandons the write with the target untouched.
        if (ok && hook) ok = hook(state.tempPath, state.target);
    } catch (...) {
        ok = false;
    }
    ok = ok &&
         os::RenameOver(state.tempPath, state.target, state.durability == Durability::FlushToDisk);
    if (!ok) os::RemoveFile(state.tempPath);
    state_.reset();
    return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
    AtomicFileWriter writer;
    // If Write fails, Commit is never reached and the writer's destructor removes the temporary
    // file.
    return writer.Open(path, durability) && writer.Write(bytes) && writer.Commit();
}

void SetAtomicWriteHookForTesting(AtomicWriteHook hook) {
    WriteHook() = std::move(hook);
}

// Gives bare names in the order the system listed them. An unreadable folder and one without
// matches both give an empty list; ListFolderContents tells them apart.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    try {
        std::string native = NativePath(folder);
        if (native.empty()) native = ".";
        const auto entries = os::ListEntries(native);
        if (!entries) return names;
        for (const os::FolderEntry& entry : *entries) {
            if (!entry.folder && MatchesPattern(entry.name, pattern)) {
                names.push_back(entry.name);
            }
        }
    } catch (...) {
        names.clear();  // out of memory: nothing rather than part
    }
    return names;
}

std::optional<FolderContents> ListFolderContents(const std::string& folder,
                                                 const std::vector<std::string>& patterns) {
    try {
        std::string native = NativePath(folder);
        if (native.empty()) native = ".";
        const auto entries = os::ListEntries(native);
        if (!entries) return std::nullopt;
        FolderContents contents;
        for (const os::FolderEntry& entry : *entries) {
            if (entry.folder) {
                // Links to folders appear in neither list, so a caller descending through folders
                // is not led in a circle by them.
                if (!entry.link) contents.folders.push_back(entry.name);
            } else if (std::any_of(patterns.begin(), patterns.end(),
                                   [&entry](const std::string& pattern) {
                                       return MatchesPattern(entry.name, pattern);
                                   })) {
                contents.files.push_back(entry.name);
            }
        }
        return contents;
    } catch (...) {
        return std::nullopt;  // out of memory: nothing rather than part
    }
}

bool IsFolder(const std::string& path) {
    return os::IsFolder(NativePath(path));
}

bool MakeFolders(const std::string& path) {
    const std::string native = NativePath(path);
    // An existing folder counts as success and ends the recursion; an empty path is a failure.
    if (native.empty() || os::IsFolder(native)) return !native.empty();
    // The folders from the outermost missing one inwards.
    std::size_t end = native.size();
    while (end > 0 && IsSeparator(native[end - 1]))
        --end;
    // The search starts before any trailing separators: "a/b/c/" recurses with "a/b", then "a",
    // and creates them on the way back. A cut at 0, as in "/x", is the root and is not attempted.
    const std::size_t cut = native.find_last_of(kSeparators, end == 0 ? 0 : end - 1);
    if (cut != std::string::npos && cut > 0 && !MakeFolders(native.substr(0, cut))) return false;
    return os::MakeFolder(native.substr(0, end));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets no separator, so the result stays relative instead of starting at the
    // root.
    if (!path.empty() && !IsSeparator(path.back())) path += kNativeSeparator;
    path += name;
    return path;
}

std::string FilePart(std::string_view path) {
    // Both separators count on every platform, since the path may not have gone through
    // NativePath; "a/b\c" gives "c" and "a/" gives an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string FolderPart(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    // The separator is kept, so FolderPart followed by FilePart gives the path back unchanged.
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

void UseBinaryStandardStreams() {
    os::UseBinaryStandardStreams();
}

}  // namespace tintwell
