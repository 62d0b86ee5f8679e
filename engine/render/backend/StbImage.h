#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Image files through stb: PNG out for screenshots, PNG and JPEG in for UI sprites.
class StbImage {
public:
    // RGBA8, top row first.
    static bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);
    static bool load(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);
};

}  // namespace engine
