/*
 * Maps platform paths, given as UTF-16 text, to host paths under the machine root and maps host
 * paths back. MapPath sorts a path by its form: host, drive, UNC, current-drive root or relative.
 * It splits the platform forms with Split, and Resolve walks the normalised components, matching
 * each against existing entries through FindEntry until one is missing. PlatformPathOf goes the
 * other way with RelativeToRoot, turning the first component back into a drive letter or a UNC
 * prefix. Both directions go through RootDir, so they agree on where the root is.
 */
#include "paths.hpp"

#include <system_error>
#include <vector>

#include "case_map.hpp"
#include "process_settings.hpp"
#include "text.hpp"

namespace fs = std::filesystem;

namespace plat {
namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool IsDriveLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool SameNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerChar(a[i]) != ToLowerChar(b[i])) return false;
    return true;
}

std::u16string Lower(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out)
        c = ToLowerChar(c);
    return out;
}

std::vector<std::u16string> Split(std::u16string_view s) {
    std::vector<std::u16string> parts;
    size_t i = 0;
    while (i < s.size()) {
        // Runs of separators count as one and empty components are dropped, so "\\a//b\\" gives
        // {"a", "b"}.
        while (i < s.size() && IsSeparator(s[i]))
            ++i;
        size_t start = i;
        while (i < s.size() && !IsSeparator(s[i]))
            ++i;
        if (i > start) parts.emplace_back(s.substr(start, i - start));
    }
    return parts;
}

// Resolves "." and ".." lexically; ".." at the top stays at the top.
std::vector<std::u16string> Normalise(const std::vector<std::u16string>& parts) {
    std::vector<std::u16string> out;
    for (const auto& p : parts) {
        if (p == u".") continue;
        if (p == u"..") {
            // A ".." with nothing left to pop is dropped, so {"..", "a", ".", "b", ".."} gives
            // {"a"}.
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    return out;
}

// The entry of dir whose name equals name case-insensitively, the exact one first.
bool FindEntry(const fs::path& dir, const std::u16string& name, fs::path& found) {
    std::error_code ec;
    fs::path exact = dir / Utf16ToUtf8(name);
    // symlink_status makes a dangling symbolic link still count as an existing entry.
    if (fs::exists(fs::symlink_status(exact, ec))) {
        found = exact;
        return true;
    }
    // An error while listing the folder ends the search as not found.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::u16string entry = Utf8ToUtf16(it->path().filename().string());
        if (SameNoCase(entry, name)) {
            found = it->path();
            return true;
        }
    }
    return false;
}

fs::path Resolve(fs::path base, const std::vector<std::u16string>& parts) {
    bool existing = true;
    for (const auto& part : Normalise(parts)) {
        fs::path next;
        // Once one component is missing, no later one can exist. The rest skip the lookup and are
        // appended in lower case.
        if (existing && FindEntry(base, part, next)) {
            base = next;
            continue;
        }
        existing = false;
        base /= Utf16ToUtf8(Lower(part));
    }
    return base;
}

fs::path RootDir() {
    std::error_code ec;
    fs::path root = fs::absolute(RootPath(), ec).lexically_normal();
    // A root given with a trailing separator, such as "/r/", normalises to a path without a
    // filename, and its parent drops that separator.
    if (root.has_filename()) return root;
    return root.parent_path(); // drop a trailing separator
}

// The path relative to the root, or empty when it lies outside. The comparison is lexical first
// and then on resolved paths, so a root reached through a symbolic link still matches.
fs::path RelativeToRoot(const fs::path& host) {
    std::error_code ec;
    auto inside = [](const fs::path& p, const fs::path& root) -> fs::path {
        fs::path rel = p.lexically_relative(root);
        // An empty result means the two paths have different roots. A leading ".." means p lies
        // above or beside the root.
        if (rel.empty() || *rel.begin() == "..") return {};
        return rel;
    };
    fs::path p = fs::absolute(host, ec).lexically_normal();
    if (fs::path rel = inside(p, RootDir()); !rel.empty()) return rel;
    return inside(fs::weakly_canonical(p, ec), fs::weakly_canonical(RootDir(), ec));
}

} // namespace

fs::path MapPath(std::u16string_view path) {
    if (path.empty()) return {};
    if (path[0] == u'/') return fs::path(Utf16ToUtf8(path));
    // "C:foo" is treated like "C:\foo", because the rest after the colon is resolved from the
    // drive folder.
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':') {
        fs::path drive = RootDir() / Utf16ToUtf8(std::u16string(1, ToLowerChar(path[0])));
        // The system drive is always there on a machine root, as on the platform; other drives
        // exist when made. A root that is not there stays so.
        if (drive.filename() == "c") MakeRootFolder(drive);
        return Resolve(drive, Split(path.substr(2)));
    }
    // The whole path is split, so its leading separators vanish and "\\srv\share\x" resolves to
    // unc/srv/share/x.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return Resolve(RootDir() / "unc", Split(path));
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    std::u16string cwdPlatform = PlatformPathOf(cwd);
    // PlatformPathOf gives a host path, starting with '/', for a folder outside the root.
    bool cwdInRoot = !cwdPlatform.empty() && cwdPlatform[0] != u'/';
    if (IsSeparator(path[0])) // the root of the current drive
        return MapPath((cwdInRoot ? cwdPlatform.substr(0, 2) : std::u16string(u"C:")) +
                       std::u16string(path));
    if (cwdInRoot) return MapPath(cwdPlatform + u"\\" + std::u16string(path));
    std::u16string host(path);
    for (auto& c : host)
        if (c == u'\\') c = u'/';
    return (cwd / Utf16ToUtf8(host)).lexically_normal();
}

std::u16string PlatformPathOf(const fs::path& hostPath) {
    fs::path rel = RelativeToRoot(hostPath);
    std::vector<std::u16string> parts;
    for (const auto& p : rel)
        if (!p.empty() && p != ".") parts.push_back(Utf8ToUtf16(p.string()));
    std::u16string out;
    // A single-letter first component is taken as a drive.
    if (!parts.empty() && parts[0].size() == 1 && IsDriveLetter(parts[0][0])) {
        out = std::u16string(1, ToUpperChar(parts[0][0])) + u":";
    } else if (parts.size() >= 2 && parts[0] == u"unc") {
        out = u"\\";
    } else {
        return Utf8ToUtf16(hostPath.string());
    }
    // Only the drive folder itself is left, so "$ROOT/c" gives "C:\".
    if (parts.size() == 1) return out + u"\\";
    for (size_t i = 1; i < parts.size(); ++i)
        out += u"\\" + parts[i];
    return out;
}

} // namespace plat
