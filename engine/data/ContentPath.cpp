/*
 * Turns a path written in a data file into a real file location and refuses those that end up
 * outside the content folder. Normalizing works on the text alone and comes first; resolving then
 * follows links on disk and compares the final place with the root's real path. Real root paths
 * are shared by all callers in one map behind a mutex, which must be emptied when a link on the
 * way to a root changes. The remaining helpers split file names and check that a file is fit to be
 * read, before it is opened.
 */
#include "engine/data/ContentPath.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace engine {

// Keeps a stack of segments: a name is pushed, `..` pops one, and empty or `.` segments are
// dropped. "a//b/./../c" goes a, then a b, then a, then a c, and gives "a/c". `out` is only
// touched on success.
bool ContentPath::normalize(std::string_view path, std::string& out, std::string& error) {
    if (path.empty()) {
        error = "empty path";
        return false;
    }
    if (path.front() == '/') {
        error = "path '" + std::string(path) + "' is absolute; paths are relative to content/";
        return false;
    }
    if (path.find('\\') != std::string_view::npos) {
        error = "path '" + std::string(path) + "' uses '\\'; separate folders with '/'";
        return false;
    }
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (true) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part == "..") {
            // Checked at each step, not at the end: "a/../../b" is refused at its second `..`,
            // although a name follows.
            if (parts.empty()) {
                error = "path '" + std::string(path) + "' leaves content/";
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // Paths such as "." or "a/.." stay inside but cancel out to the folder itself.
    if (parts.empty()) {
        error = "path '" + std::string(path) + "' names no file";
        return false;
    }
    // The parts are still views into `path`, so `path` must not refer to the text held by `out`.
    out.clear();
    for (auto& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return true;
}

namespace {

struct Roots {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> real;  // absolute root -> its real path
};
// Built on first use, and that construction is thread-safe, so no start-up order matters.
Roots& roots() {
    static Roots r;
    return r;
}

// The real path of `root`, links followed; remembered once the folder exists, since a folder
// that is still to be made may yet turn out to be a link.
bool realRoot(const std::filesystem::path& root, std::string& out, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(root.empty() ? fs::path(".") : root, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // The key is the absolute path, so a relative root is looked up afresh after the working
    // directory changes.
    const std::string key = absolute.string();
    Roots& r = roots();
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.real.find(key); it != r.real.end()) {
            out = it->second;
            return true;
        }
    }
    // The disk is read without holding the lock. Two threads may both work out the same root;
    // emplace then keeps the first entry. The weak form also accepts a root whose last folders do
    // not exist yet.
    fs::path real = fs::weakly_canonical(absolute, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    out = real.string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (fs::is_directory(real, ec)) {
        std::lock_guard lock(r.mutex);
        r.real.emplace(key, out);
    }
    return true;
}

// Adds to what is already on the stack, so a link's target is walked before the rest of the path.
// With "a/b" the stack is b, a; if a links to "x/y" it becomes b, y, x.
void splitInto(std::string_view path, std::vector<std::string>& parts) {
    // Last part first: the list is used as a stack.
    std::vector<std::string> in;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) in.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    for (auto it = in.rbegin(); it != in.rend(); ++it) parts.push_back(std::move(*it));
}

}  // namespace

void ContentPath::forgetRoots() {
    std::lock_guard lock(roots().mutex);
    roots().real.clear();
}

bool ContentPath::resolve(const std::filesystem::path& root, const std::string& normalized,
                          std::filesystem::path& out, std::string& error) {
    std::string base, why;
    if (!realRoot(root, base, why)) {
        error = "path '" + normalized + "': the content folder cannot be resolved (" + why + ")";
        return false;
    }
    // Walks the parts below the root one by one, following links as the system would: a link's
    // target takes its place (from the top when absolute). What does not exist is kept as
    // written, for the caller to report as missing.
    std::string real = base;
    std::vector<std::string> todo;
    splitInto(normalized, todo);
    int links = 0;
    bool exists = true;
    char target[4096];
    while (!todo.empty()) {
        std::string part = std::move(todo.back());
        todo.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            // Only link targets bring `..` here, since normalize has removed the others. It cuts
            // the last segment, "/g/content" to "/g", and stays at "/" once there. The walk may
            // pass above the root on its way; only where it ends is judged.
            auto slash = real.rfind('/');
            real.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
            continue;
        }
        const std::size_t before = real.size();
        // "/" already ends in a slash, so a second one is not added.
        if (real.size() > 1) real += '/';
        real += part;
        if (!exists) continue;
        const ssize_t n = ::readlink(real.c_str(), target, sizeof target);
        if (n < 0) {
            // EINVAL: not a link. Nothing there (or not a folder): the rest is taken as written.
            if (errno == ENOENT || errno == ENOTDIR) {
                exists = false;
            } else if (errno != EINVAL) {
                error = "path '" + normalized + "' cannot be resolved (" +
                        std::error_code(errno, std::generic_category()).message() + ")";
                return false;
            }
            continue;
        }
        // The link count ends cycles such as a to b to a. readlink cuts long targets without
        // saying so, which makes a full buffer indistinguishable from a shortened target; both
        // cases are refused with the same message.
        if (++links > 40 || std::size_t(n) >= sizeof target) {
            error = "path '" + normalized + "' cannot be resolved (" +
                    std::error_code(ELOOP, std::generic_category()).message() + ")";
            return false;
        }
        // Takes the link's own name off again, because a relative target starts from the folder
        // that holds the link.
        real.resize(before);
        std::string_view t(target, std::size_t(n));
        if (!t.empty() && t.front() == '/') real = "/";
        if (real.empty()) real = "/";
        splitInto(t, todo);
    }
    // A shared prefix is not enough: with the base "/g/content", "/g/content2/a" begins the same
    // but has '2' where the slash must be. A base of "/" contains everything.
    const bool inside =
        base == "/" || real == base ||
        (real.size() > base.size() && real.compare(0, base.size(), base) == 0 && real[base.size()] == '/');
    if (!inside) {
        error = "path '" + normalized + "' leads outside content/ (to " + real + ")";
        return false;
    }
    out = real;
    return true;
}

// Only the last dot of the last segment counts, so "a.tar.gz" gives "a.tar". A leading dot belongs
// to the name: ".hidden" is returned whole, and `extension` gives nothing for it, so the two
// results always join back into the segment.
std::string ContentPath::stem(std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = last.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? last : last.substr(0, dot));
}

std::string ContentPath::extension(std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = last.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(last.substr(dot));
}

bool ContentPath::checkReadable(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Tested before `ec`, which may also be set for a missing file. Missing passes here, and the
    // caller finds out on opening.
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (ec) {
        error = "cannot be read (" + ec.message() + ")";
        return false;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        error = "is a folder, not a file";
        return false;
    }
    // Opening a pipe could block until something writes to it, and a device need not have an end.
    if (status.type() != std::filesystem::file_type::regular) {
        error = "is not a regular file (a pipe, socket or device)";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes) {
        // `ec` is looked at first because `size` holds no real length after a failure. The shift
        // by 20 gives whole megabytes, rounded down: 3500000 bytes print as 3.
        error = ec ? "cannot be read (" + ec.message() + ")"
                   : "is " + std::to_string(size >> 20) + " MB, more than the " +
                         std::to_string(maxBytes >> 20) + " MB a content file may be";
        return false;
    }
    return true;
}

}  // namespace engine
