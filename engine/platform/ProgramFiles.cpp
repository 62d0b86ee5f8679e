#include "engine/platform/ProgramFiles.h"

#include <system_error>

namespace engine {

std::string ProgramFiles::contentFolderFor(const std::filesystem::path& binDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::path& p : {binDir / ".." / "share" / "tonvia" / "content", binDir / "content"}) {
        if (fs::is_directory(p, ec)) return p.lexically_normal().string();
    }
    return {};
}

std::string ProgramFiles::contentFolder() {
    std::error_code ec;
    // The link names the real file, whatever path or link the program was started through.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return contentFolderFor(exe.parent_path());
}

}  // namespace engine
