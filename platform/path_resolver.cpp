// Resolving paths step by step over the system's link calls, with the folders remembered.
#include "platform/path_resolver.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/files_system.h"

namespace tintwell {
namespace {

// As many links as the system follows for one path before it gives up (Linux's limit).
constexpr int kMaxLinks = 40;

using os::IsSeparator;
using os::kSeparator;
using os::kSeparators;

// How long the root at the start of path is: "/" on POSIX; "C:\", "C:", "\\server\share\" or "\"
// on Windows. 0 for a relative path.
std::size_t RootLength(std::string_view path) {
#ifdef _WIN32
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && path[1] == ':' && letter(path[0])) {
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share\: the two names after the leading pair belong to the root.
        std::size_t at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !IsSeparator(path[at]))
                ++at;
            if (at < path.size()) ++at;
        }
        return at;
    }
#endif
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.empty() && !IsSeparator(path.back())) path += kSeparator;
    path += name;
    return path;
}

// The folder above a resolved one; a root is its own parent.
std::string Parent(const std::string& folder) {
    const std::size_t rootLength = RootLength(folder);
    if (folder.size() <= rootLength) return folder;
    const std::size_t cut = folder.find_last_of(kSeparators);
    if (cut == std::string::npos) return folder;
    return folder.substr(0, cut < rootLength ? rootLength : cut);
}

// The path without the separators at its end (a root keeps its own).
std::string_view Trimmed(std::string_view path) {
    const std::size_t rootLength = RootLength(path);
    std::size_t end = path.size();
    while (end > rootLength && IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

char Folded(char c) {
#ifdef _WIN32
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
#endif
    return c;
}

}  // namespace

PathResolver::PathResolver() : workingFolder_(os::CurrentFolder().value_or(".")) {}

std::string PathResolver::Resolve(const std::string& path, bool followLastLink) {
    int hops = 0;
    const std::string_view trimmed = Trimmed(path);
    if (trimmed.empty()) return workingFolder_;
    if (trimmed.size() <= RootLength(trimmed)) return Root(trimmed);
    const std::size_t cut = trimmed.find_last_of(kSeparators);
    const std::string folder(cut == std::string_view::npos ? std::string_view()
                                                           : trimmed.substr(0, cut + 1));
    const std::string base = ResolveFolder(folder, hops);
    return Step(base, cut == std::string_view::npos ? trimmed : trimmed.substr(cut + 1),
                followLastLink, hops);
}

bool PathResolver::IsInside(std::string_view path, std::string_view folder) {
    if (folder.empty() || path.size() < folder.size()) return false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        if (Folded(path[i]) != Folded(folder[i])) return false;
    }
    return path.size() == folder.size() || IsSeparator(folder.back()) ||
           IsSeparator(path[folder.size()]);
}

std::string PathResolver::ResolveFolder(const std::string& folder, int& hops) {
    // The folders not known yet, innermost first, each with its last name; then resolved from the
    // outermost one in, so that a deep folder costs one step per folder once and a lookup after.
    std::vector<std::pair<std::string, std::string>> unknown;
    std::string at(Trimmed(folder));
    std::string base;
    for (;;) {
        if (at.empty()) {
            base = workingFolder_;
            break;
        }
        if (at.size() <= RootLength(at)) {
            base = Root(at);
            break;
        }
        if (const auto known = folders_.find(at); known != folders_.end()) {
            base = known->second;
            break;
        }
        const std::size_t cut = at.find_last_of(kSeparators);
        std::string name = cut == std::string::npos ? at : at.substr(cut + 1);
        std::string parent(cut == std::string::npos
                               ? std::string_view()
                               : Trimmed(std::string_view(at).substr(0, cut + 1)));
        unknown.emplace_back(std::move(at), std::move(name));
        at = std::move(parent);
    }
    for (auto it = unknown.rbegin(); it != unknown.rend(); ++it) {
        base = Step(base, it->second, true, hops);
        Remember(std::move(it->first), base);
    }
    return base;
}

std::string PathResolver::Step(const std::string& folder, std::string_view name, bool followLink,
                               int& hops) {
    if (name.empty() || name == ".") return folder;
    if (name == "..") return Parent(folder);
    std::string place = Join(folder, name);
    if (!followLink || hops >= kMaxLinks) return place;
    std::optional<std::string> link = os::LinkTarget(place);
    if (!link || link->empty()) return place;
    ++hops;
    // The link's text is a path of its own, relative to the link's folder unless absolute.
    const std::string target = RootLength(*link) > 0 ? *link : Join(folder, *link);
    const std::string_view trimmed = Trimmed(target);
    if (trimmed.size() <= RootLength(trimmed)) return Root(trimmed);
    const std::size_t cut = trimmed.find_last_of(kSeparators);
    const std::string base = ResolveFolder(std::string(trimmed.substr(0, cut + 1)), hops);
    return Step(base, trimmed.substr(cut + 1), true, hops);
}

std::string PathResolver::Root(std::string_view path) const {
#ifdef _WIN32
    const std::size_t length = RootLength(path);
    if (length >= 2 && path[1] == ':') return std::string(path.substr(0, 2)) + kSeparator;
    if (length > 2) {
        std::string root(path.substr(0, length));
        for (char& c : root) {
            if (c == '/') c = kSeparator;
        }
        if (root.back() != kSeparator) root += kSeparator;
        return root;
    }
    // "\": the root of the working directory's drive.
    const std::size_t own = RootLength(workingFolder_);
    if (own > 1) return Root(workingFolder_);
#else
    (void)path;
#endif
    return std::string(1, kSeparator);
}

void PathResolver::Remember(std::string given, const std::string& resolved) {
    // A resolved folder resolves to itself: a link's text joined to it is found at once.
    folders_.emplace(resolved, resolved);
    folders_.emplace(std::move(given), resolved);
}

}  // namespace tintwell
