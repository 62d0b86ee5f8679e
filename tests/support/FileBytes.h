#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A file's whole content, byte for byte; empty when it cannot be read.
inline std::string fileBytes(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
