/*
 * Holds an exclusive flock on a file in the data folder for as long as the object lives. Null
 * means that a non-waiting attempt found the lock taken, while a descriptor of -1 marks an object
 * that locks nothing.
 */
#include "engine/prefs/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace engine {

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& dir) { return take(dir, false); }

std::unique_ptr<InstanceLock> InstanceLock::acquireWaiting(const std::string& dir) { return take(dir, true); }

std::unique_ptr<InstanceLock> InstanceLock::take(const std::string& dir, bool wait) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = (std::filesystem::path(dir) / "tonvia.lock").string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock needs no write access, so an existing file open only for reading can still be locked.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
    int rc;
    do {
        // A signal can interrupt the wait, hence the retry on EINTR.
        rc = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Read before close(), which may overwrite errno.
        const bool held = errno == EWOULDBLOCK;
        if (held) {
            ::close(fd);
            return nullptr;
        }
        // A file system without locks: nothing to hold, but nothing to refuse on either.
        ::close(fd);
        return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
