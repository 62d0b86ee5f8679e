/*
 * Saves, extends and loads whole files through plain POSIX calls. A replacement takes a fixed
 * route: write everything to a sibling temporary, compare its size, sync, close, rename, then sync
 * the folder; a failed step skips the rename and removes the temporary. Appending works on the
 * target itself and uses the size taken beforehand to undo a failure. Nothing is kept between
 * calls, so each result is just the returned bool and, for the two writers, a message.
 */
#include "engine/data/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

std::string failure(const char* step, const std::filesystem::path& file, int err) {
    return std::string(step) + " " + file.string() + ": " + std::strerror(err);
}

// Loops because one write may take only part of the bytes: if 100 are asked for and 60 accepted,
// the view shrinks to the last 40 and the loop goes on. Empty input succeeds without a call.
bool writeAll(int fd, std::string_view bytes, int& err) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A count of zero sets no errno, so it is reported as a full disk instead of looping
            // forever.
            err = n < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The rename is only durable once the folder's entry is.
void syncFolder(const std::filesystem::path& file) {
    // A bare name such as "save.json" has no parent path, and its folder is the working directory.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool AtomicFile::write(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    std::filesystem::path tmp = path;
    // Kept in the same folder, since rename cannot move a file across file systems.
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure("cannot create", tmp, errno);
        return false;
    }
    int err = 0;
    struct stat st {};
    bool ok = writeAll(fd, bytes, err);
    if (!ok) error = failure("cannot write", tmp, err);
    if (ok && ::fstat(fd, &st) != 0) {
        ok = false;
        error = failure("cannot check", tmp, errno);
    }
    if (ok && static_cast<std::size_t>(st.st_size) != bytes.size()) {
        ok = false;
        error = "cannot write " + tmp.string() + ": " + std::to_string(st.st_size) + " of " +
                std::to_string(bytes.size()) + " bytes reached the disk";
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = failure("cannot sync", tmp, errno);
    }
    // The descriptor is closed on failure too, but an earlier error message is kept over one from
    // close.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = failure("cannot close", tmp, errno);
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = failure("cannot replace", path, errno);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

bool AtomicFile::append(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure("cannot open", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = failure("cannot check", path, errno);
        ::close(fd);
        return false;
    }
    // O_APPEND writes land at the end, so cutting back to this size removes exactly what this call
    // added.
    const off_t before = st.st_size;
    int err = 0;
    bool ok = writeAll(fd, bytes, err);
    if (!ok) error = failure("cannot write", path, err);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = failure("cannot sync", path, errno);
    }
    if (!ok && ::ftruncate(fd, before) != 0) error += " (and the partial line could not be removed)";
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = failure("cannot close", path, errno);
    }
    // A length of zero may mean that open has just created the file, whose folder entry then needs
    // syncing too.
    if (ok && before == 0) syncFolder(path);
    return ok;
}

bool AtomicFile::read(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void AtomicFile::setAside(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path aside = path;
    aside += ".damaged";
    // The error code overload keeps a failed move from throwing; the outcome is not reported.
    std::filesystem::rename(path, aside, ec);
}

}  // namespace engine
