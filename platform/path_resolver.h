// Resolving paths to the place they name now, for telling whether two paths meet and whether a
// path stays inside a folder, at a cost that does not grow with the depth of the folders.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace tintwell {

// A resolved path is absolute, holds no "." or ".." and no symbolic link that exists (each one on
// the way is followed as the system follows it, so ".." after a link is the parent of where the
// link led); beyond what exists it is taken as written. Separators are the platform's own, with
// none at the end but in a root. What each folder resolved to is remembered, so the paths of a
// whole tree cost one step each, whatever their depth; the file system is taken as unchanged
// meanwhile. Links followed are bounded as the system bounds them: a loop resolves as written.
// One resolver serves one thread.
class PathResolver {
  public:
    PathResolver();

    // followLastLink false: a link at the last name stays, the place itself in its folder.
    std::string Resolve(const std::string& path, bool followLastLink = true);

    // True when path is folder or lies below it (both resolved; ASCII letters compared without
    // regard to case on Windows, as its file systems compare them).
    static bool IsInside(std::string_view path, std::string_view folder);

  private:
    std::string ResolveFolder(const std::string& folder, int& hops);
    std::string Step(const std::string& folder, std::string_view name, bool followLink, int& hops);
    std::string Root(std::string_view path) const;
    void Remember(std::string given, const std::string& resolved);

    std::string workingFolder_;
    std::unordered_map<std::string, std::string> folders_;  // as given, no separator at the end
};

}  // namespace tintwell
