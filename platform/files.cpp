// Files and folders: the portable rules (separators, patterns, temporary names, leftovers, the
// atomic replace, the reason of a failure) over the operating system's calls in files_system.h.
#include "platform/files.h"

#include <algorithm>
#include <atomic>

#include "platform/files_system.h"

namespace tintwell {

namespace {

// One hook serves the whole process, built on first use. Commit reads it by reference and without
// a lock, so it has to be set before other threads commit.
AtomicWriteHook& WriteHook() {
    static AtomicWriteHook hook;
    return hook;
}

// Kept per thread, so that file work on one thread never replaces the reason another thread is
// about to read.
std::error_code& ThreadFileError() {
    thread_local std::error_code error;
    return error;
}

// The start of a file function: no failure yet.
void Starting() {
    ThreadFileError().clear();
}

// A failure: the reason the system call that failed just gave. Returns false, for the caller's
// return statement.
bool Failing() {
    // The system holds only its latest error, so this runs straight after the failed call, before
    // a Close or other cleanup can replace it.
    ThreadFileError() = os::LastError();
    return false;
}

// For failures found by the code itself, where no system call failed and the system's last error
// would be a stale one.
bool FailingFor(std::errc reason) {
    ThreadFileError() = std::make_error_code(reason);
    return false;
}

using os::IsSeparator;
using os::kSeparators;

// Only ASCII letters are folded, and only on Windows; bytes of other characters compare as they
// are.
char FoldForListing(char c) {
#ifdef _WIN32
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
#endif
    return c;
}

// With "*.zt" and "a.zt.zt", the first ".zt" uses up the pattern while name is left, so the star
// is widened until it covers "a.zt" and the second ".zt" ends both together.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy wildcard match with one backtrack point: linear enough for file names.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldForListing(pattern[p]) == FoldForListing(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // The latest star takes one more character and the rest of the pattern is tried again
            // from there. Earlier stars need no retry, since what stood between them and this one
            // has already matched.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a"; anything else left in the pattern is a
    // mismatch.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Temporary files are named ".<name>.tmp<process id>-<counter>" beside their target: hidden, and
// the target's name cut short enough that the suffix never pushes it past the name length limit.
std::string TemporaryPrefix(const std::string& targetName) {
    // Names that agree in their first 100 bytes share a prefix. It must stay in step with
    // LeftoverWriter, which expects the process id right after ".tmp".
    return "." + targetName.substr(0, 100) + ".tmp";
}

std::optional<std::uint64_t> DecimalNumber(std::string_view digits) {
    // Ten digits hold any 32-bit process id or counter, and the largest, 9999999999, cannot
    // overflow the 64-bit value. Signs and blanks are refused by the loop.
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
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    // For ".page.html.tmp412-7" what remains is "412-7": the 7 must be a number and 412 is
    // returned. A file that merely begins alike, such as ".page.html.tmpl" or one ending in
    // "412-7.bak", fails here and is left alone.
    if (dash == std::string_view::npos || !DecimalNumber(name.substr(dash + 1))) {
        return std::nullopt;
    }
    return DecimalNumber(name.substr(0, dash));
}

// Earlier writes of the target that were cut off (the process killed, the machine down) left
// their temporary files; they go now, except those of writers still at work.
void RemoveLeftovers(const std::string& folder, const std::string& prefix) {
    // The folder comes with its trailing separator, so a name can be appended directly. An empty
    // one is listed as "." but the joined paths stay plain relative names.
    for (const std::string& name :
         os::NamesBeginningWith(folder.empty() ? std::string(".") : folder, prefix)) {
        if (const auto writer = LeftoverWriter(name, prefix)) {
            // The flag is true when the writer's process has surely ended. The call is made in
            // both cases, so what happens to a file whose process id is still in use is decided
            // behind it.
            os::RemoveLeftover(folder + name, !os::ProcessMayBeRunning(*writer));
        }
    }
}

bool CanOpenRegularFile(const std::string& path, bool forWriting) {
    Starting();
    std::uint64_t size = 0;
    const os::Handle file = os::OpenRegularFile(path, forWriting, size);
    if (file == os::kNoHandle) return Failing();
    // The handle is only a test and goes at once, so the answer holds for this moment and a later
    // open can still fail.
    os::Close(file);
    return true;
}

}  // namespace

std::string StoredPathForOpening(const std::string& storedPath) {
#ifdef _WIN32
    return storedPath;
#else
    // Stored paths use backslashes, so "inc\defs.zti" opens as "inc/defs.zti". A file whose own
    // name holds a backslash cannot be reached through this.
    std::string path = storedPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
#endif
}

std::string WithNativeSeparators(const std::string& path) {
#ifdef _WIN32
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
#else
    // Outside Windows a backslash is an ordinary character of a name, so nothing is converted.
    return path;
#endif
}

// Tells of the latest file function on this thread; each one clears the reason as it starts, so it
// has to be read before the next call.
std::error_code LastFileError() {
    return ThreadFileError();
}

bool PathExists(const std::string& path) {
    Starting();
    // Failing returns false, so the result is unchanged and the reason is recorded on the way.
    return os::Exists(path) || Failing();
}

bool CanOpenForReading(const std::string& path) {
    return CanOpenRegularFile(path, false);
}

bool CanOpenForWriting(const std::string& path) {
    return CanOpenRegularFile(path, true);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path,
                                                       std::uint64_t maxBytes) {
    Starting();
    std::uint64_t size = 0;
    const os::Handle file = os::OpenRegularFile(path, false, size);
    if (file == os::kNoHandle) {
        Failing();
        return std::nullopt;
    }
    // Refused before any memory is taken for it. A file of exactly maxBytes is still accepted.
    if (size > maxBytes) {
        os::Close(file);
        FailingFor(std::errc::file_too_large);
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> result;
    try {
        // The size at opening is a first guess: the file may grow or shrink while it is read.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::size_t got = 0;
        bool failed = false;
        while (!failed) {
            if (got == bytes.size()) {
                if (got >= maxBytes) {
                    // The buffer is full at the limit and may not grow, so a single byte read
                    // aside tells a file that ends here from one that is too large.
                    std::uint8_t probe = 0;
                    const std::int64_t more = os::ReadSome(file, &probe, 1);
                    failed = more != 0;  // more bytes than allowed, or an error
                    if (more < 0) Failing();
                    if (more > 0) FailingFor(std::errc::file_too_large);
                    break;
                }
                // A file of 10 bytes fills its buffer, which then grows to 65546 (or to maxBytes
                // if that is less) so that the next read can report the end. Doubling keeps the
                // number of copies low for files that grow.
                const std::uint64_t grown = std::max<std::uint64_t>(got * 2, got + 65536);
                bytes.resize(static_cast<std::size_t>(std::min(grown, maxBytes)));
            }
            // There is always room here, since a full buffer was enlarged above; a result of 0
            // therefore means the end of the file and not an empty request.
            const std::int64_t n = os::ReadSome(file, bytes.data() + got, bytes.size() - got);
            if (n == 0) break;
            failed = n < 0;
            if (failed) Failing();
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        if (!failed) {
            // Cuts off the room that was never filled, also when the file shrank after it was
            // opened.
            bytes.resize(got);
            result = std::move(bytes);
        }
    } catch (...) {
        result.reset();  // too large to hold
        FailingFor(std::errc::not_enough_memory);
    }
    os::Close(file);
    return result;
}

// What an open writer holds. Open hands it to state_ only once the file is open, and Commit drops
// it whether it succeeds or not.
struct AtomicFileWriter::State {
    std::string target;  // the file renamed over at Commit
    std::string tempPath;
    os::Handle file = os::kNoHandle;
    Durability durability = Durability::FlushToDisk;
    bool writeThrough = false;  // file is the target itself: a device, FIFO or open stream
    bool failed = false;
    // Commit also keeps the reason of a failed flush, close or rename here. It stays empty when
    // the hook stopped the commit.
    std::error_code failure;  // why the first failed write failed
};

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() {
    // After Commit nothing is held and this returns at once. Otherwise the write is given up: the
    // file is closed first, as Windows may refuse to delete an open one, and the temporary file
    // goes while the target keeps its old content.
    if (state_ == nullptr || state_->file == os::kNoHandle) return;
    os::Close(state_->file);
    if (!state_->writeThrough) os::RemoveFile(state_->tempPath);
    // A writer given up after a failed write leaves its reason to the thread that gives it up,
    // also when the pieces were written on other threads.
    if (state_->failed) ThreadFileError() = state_->failure;
}

bool AtomicFileWriter::Open(const std::string& path, Durability durability, LinkAtPath links) {
    Starting();
    try {
        state_.reset();
        if (path.empty()) return FailingFor(std::errc::no_such_file_or_directory);
        auto state = std::make_unique<State>();
        state->durability = durability;
        const os::WriteTarget target = os::OpenWriteTarget(path, links == LinkAtPath::Follow);
        switch (target.kind) {
            case os::WriteTarget::Refused:
                return Failing();
            case os::WriteTarget::WriteThrough:
                // Bytes go straight into the target, with no temporary file and no rename, so what
                // was written before a failure stays written.
                state->file = target.handle;
                state->writeThrough = true;
                state_ = std::move(state);
                return true;
            case os::WriteTarget::Missing:
            case os::WriteTarget::Regular:
                break;
        }
        state->target = target.file;
        // The temporary file goes into the folder of the file to be replaced, because a rename can
        // replace a file in one step only within one file system.
        const std::string folder = FolderPart(target.file);
        const std::string prefix = TemporaryPrefix(FilePart(target.file));
        RemoveLeftovers(folder, prefix);

        const std::string stem = folder + prefix + std::to_string(os::CurrentProcessId()) + "-";
        // Shared by all writers of the process and atomic, so two threads writing the same target
        // get different names. Process 412 writing "out/page.html" starts with
        // "out/.page.html.tmp412-0" if the counter is at 0.
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && state->file == os::kNoHandle; ++attempt) {
            state->tempPath = stem + std::to_string(counter++);
            const os::CreateResult made =
                os::CreateTemporaryFile(state->tempPath, target, state->file);
            // Only a real failure ends the loop; without a handle the next number is tried, up to
            // 100 times.
            if (made == os::CreateResult::Failed) return Failing();
        }
        if (state->file == os::kNoHandle) return FailingFor(std::errc::file_exists);
        state_ = std::move(state);
        return true;
    } catch (...) {
        return FailingFor(std::errc::not_enough_memory);
    }
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    Starting();
    if (state_ == nullptr || state_->file == os::kNoHandle) {
        return FailingFor(std::errc::bad_file_descriptor);
    }
    // After the first failure nothing more is written and every later call returns false, so no
    // piece can land after a gap.
    if (!state_->failed && !os::WriteAll(state_->file, bytes)) {
        state_->failed = true;
        Failing();
        state_->failure = ThreadFileError();
    }
    // Given again on each call, since the failed write may have run on another thread; it is empty
    // while all is well.
    ThreadFileError() = state_->failure;
    return !state_->failed;
}

bool AtomicFileWriter::Commit() {
    Starting();
    if (state_ == nullptr || state_->file == os::kNoHandle) {
        return FailingFor(std::errc::bad_file_descriptor);
    }
    State& state = *state_;
    // Each step keeps the reason of the first one that failed.
    const auto step = [&state](bool done) {
        // The step's call has already run when this is reached, so later steps passed in still
        // take effect after a failure but cannot replace the first reason.
        if (!done && !state.failed) {
            state.failed = true;
            Failing();
            state.failure = ThreadFileError();
        }
    };
    if (state.writeThrough) {
        // The close counts as part of the write, as some systems report a write error only then.
        step(os::Close(state.file));
        const bool ok = !state.failed;
        ThreadFileError() = state.failure;
        state_.reset();
        return ok;
    }
    if (!state.failed && state.durability == Durability::FlushToDisk) {
        // The bytes must be on disk before the rename; otherwise a power loss could leave the
        // target's name on a file without its content.
        step(os::FlushToDisk(state.file));
    }
    // Closed even after a failure, and before the rename, which Windows may refuse for an open
    // file.
    step(os::Close(state.file));
    state.file = os::kNoHandle;
    if (!state.failed) {
        try {
            const AtomicWriteHook& hook = WriteHook();
            // The hook sees the finished temporary file just before it replaces the target. False
            // or an exception gives up the commit, with no reason recorded.
            if (hook && !hook(state.tempPath, state.target)) state.failed = true;
        } catch (...) {
            state.failed = true;
        }
    }
    if (!state.failed) {
        step(os::RenameOver(state.tempPath, state.target,
                            state.durability == Durability::FlushToDisk));
    }
    const bool ok = !state.failed;
    // After a successful rename the temporary name no longer exists, so it is removed only on
    // failure.
    if (!ok) os::RemoveFile(state.tempPath);
    ThreadFileError() = state.failure;
    state_.reset();
    return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, Durability durability,
                         LinkAtPath links) {
    AtomicFileWriter writer;
    // The first failure skips the rest. The writer's destructor then clears up and, after a failed
    // write, puts the reason back.
    return writer.Open(path, durability, links) && writer.Write(bytes) && writer.Commit();
}

void SetAtomicWriteHookForTesting(AtomicWriteHook hook) {
    // An empty hook switches it off again, as Commit tests it before the call.
    WriteHook() = std::move(hook);
}

// An empty list can mean no match or a failure; LastFileError tells them apart. The names keep the
// order the system listing gave them.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern) {
    Starting();
    std::vector<std::string> names;
    try {
        const auto entries = os::ListEntries(folder.empty() ? std::string(".") : folder);
        if (!entries) {
            Failing();
            return names;
        }
        for (const os::FolderEntry& entry : *entries) {
            if (!entry.folder && MatchesPattern(entry.name, pattern)) {
                names.push_back(entry.name);
            }
        }
    } catch (...) {
        names.clear();  // out of memory: nothing rather than part
        FailingFor(std::errc::not_enough_memory);
    }
    return names;
}

std::optional<FolderContents> ListFolderContents(const std::string& folder,
                                                 const std::vector<std::string>& patterns) {
    Starting();
    try {
        const auto entries = os::ListEntries(folder.empty() ? std::string(".") : folder);
        if (!entries) {
            Failing();
            return std::nullopt;
        }
        FolderContents contents;
        for (const os::FolderEntry& entry : *entries) {
            if (entry.folder) {
                // A link to a folder goes into neither list, so a walk that descends through these
                // folders cannot be led round in a loop by links.
                if (!entry.link) contents.folders.push_back(entry.name);
            } else if (std::any_of(patterns.begin(), patterns.end(),
                                   [&entry](const std::string& pattern) {
                                       return MatchesPattern(entry.name, pattern);
                                   })) {
                // A name that fits several patterns is added once; with no patterns there are no
                // files.
                contents.files.push_back(entry.name);
            }
        }
        return contents;
    } catch (...) {
        FailingFor(std::errc::not_enough_memory);
        return std::nullopt;  // out of memory: nothing rather than part
    }
}

bool IsFolder(const std::string& path) {
    Starting();
    return os::IsFolder(path) || Failing();
}

bool MakeFolders(const std::string& path) {
    Starting();
    if (path.empty()) return FailingFor(std::errc::no_such_file_or_directory);
    if (os::IsFolder(path)) return true;
    // The folders from the outermost missing one inwards: the missing ones are found from the
    // inside out, so that a deep path already there costs one test.
    std::vector<std::size_t> ends;
    std::size_t end = path.size();
    for (;;) {
        // For "a/b/c/" where only "a" exists, the trailing separator is skipped and the ends 5 and
        // 3 are collected before "a" stops the search. Going backwards then makes "a/b" and after
        // it "a/b/c".
        while (end > 0 && IsSeparator(path[end - 1]))
            --end;
        if (end == 0) break;
        ends.push_back(end);
        const std::size_t cut = path.find_last_of(kSeparators, end - 1);
        // Stops at the first part of a relative path, or below the root, which is never itself
        // made.
        if (cut == std::string::npos || cut == 0) break;
        end = cut;
        if (os::IsFolder(path.substr(0, end))) break;
    }
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        // A parent has to exist before its child, hence the reverse order. Folders made before a
        // failure stay.
        if (!os::MakeFolder(path.substr(0, *it))) return Failing();
    }
    return true;
}

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
    Starting();
    FileIdentity identity;
    if (!os::IdentityOf(path, identity.device, identity.file)) {
        Failing();
        return std::nullopt;
    }
    return identity;
}

std::optional<std::string> LinkTarget(const std::string& path) {
    Starting();
    try {
        std::optional<std::string> target = os::LinkTarget(path);
        if (!target) Failing();
        return target;
    } catch (...) {
        FailingFor(std::errc::not_enough_memory);
        return std::nullopt;
    }
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder adds no separator, which would turn a relative name into a path from the
    // root; one that already ends in a separator gets no second.
    if (!path.empty() && !IsSeparator(path.back())) path += os::kSeparator;
    path += name;
    return path;
}

std::string FilePart(std::string_view path) {
    const std::size_t cut = path.find_last_of(kSeparators);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Keeps the separator, so FolderPart and FilePart joined give the path back: "a/b.zt" is "a/" and
// "b.zt". For "/x" it yields "/", distinct from the empty result that stands for the current
// folder.
std::string FolderPart(std::string_view path) {
    const std::size_t cut = path.find_last_of(kSeparators);
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

void UseBinaryStandardStreams() {
    os::UseBinaryStandardStreams();
}

void HoldStandardStreams() {
    os::HoldStandardStreams();
}

}  // namespace tintwell
