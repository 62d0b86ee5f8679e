#pragma once

#include <string>

namespace engine {

// Whole-file writes that never leave a half-written file: the bytes go to a temporary file
// beside the target, reach the disk, and then take the target's name in one step.
class AtomicFile {
public:
    // Creates the parent folder as needed. False with `error` set when any step fails; the
    // target then keeps what it held before.
    static bool write(const std::string& path, const std::string& bytes, std::string& error);
    // The whole file; false when it cannot be read.
    static bool read(const std::string& path, std::string& bytes);
    // Moves a file that cannot be used to "<path>.damaged" so the next write starts afresh and
    // the old bytes stay for a look.
    static void setAside(const std::string& path);
};

}  // namespace engine
