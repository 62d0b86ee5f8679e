#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Files the game writes for itself (answers, batches, event logs). A full disk, a size limit or
// a pulled drive must never leave a file half written or empty where a whole one was: the new
// bytes go to a temporary beside it, are flushed, checked, synced and only then renamed over.
// On failure the old file is untouched and `error` says which step failed; telling the player
// (once) is the caller's part.
class AtomicFile {
public:
    static bool write(const std::filesystem::path& path, std::string_view bytes, std::string& error);
    // Adds `bytes` at the end, synced; a failed append is cut back, so the file keeps only whole
    // appends.
    static bool append(const std::filesystem::path& path, std::string_view bytes, std::string& error);
    // The whole file; false when it cannot be read.
    static bool read(const std::filesystem::path& path, std::string& bytes);
    // Moves a file that cannot be used to "<path>.damaged", so the next write starts afresh and
    // the old bytes stay for a look.
    static void setAside(const std::filesystem::path& path);
};

}  // namespace engine
