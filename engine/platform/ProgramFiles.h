#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The files a program finds from where its executable is, wherever it was started from: an
// installed one's ../share/tonvia/content, else the build folder's link to the tree's content/
// (the build writes it next to the programs).
class ProgramFiles {
public:
    // Empty when neither is there.
    static std::string contentFolder();
    // The same search from a given folder of programs.
    static std::string contentFolderFor(const std::filesystem::path& binDir);
};

}  // namespace engine
