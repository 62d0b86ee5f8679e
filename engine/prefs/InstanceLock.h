#pragma once

#include <memory>
#include <string>

namespace engine {

// One game per data folder: two copies writing the same progress would each believe their own
// copy of it. Held as an exclusive lock on `tonvia.lock` in the folder until destroyed (or the
// process ends, however it ends: the system drops the lock with the process).
class InstanceLock {
public:
    // Null when another process holds the lock. A folder where no lock file can be made at all
    // (read-only, never written) gives a lock that holds nothing: such a folder cannot be
    // written by either copy.
    static std::unique_ptr<InstanceLock> acquire(const std::string& dir);
    // Waits for the holder to end instead (the script driver queues behind a running copy).
    static std::unique_ptr<InstanceLock> acquireWaiting(const std::string& dir);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    static std::unique_ptr<InstanceLock> take(const std::string& dir, bool wait);
    int fd_ = -1;
};

}  // namespace engine
