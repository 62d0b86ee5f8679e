#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/math/Color.h"

namespace engine {

// A picture kept on the CPU: width × height colours, row 0 at the bottom, index y × width + x.
// `apply` marks the pixels as final (the point a renderer would upload them). Not thread-safe:
// one writer at a time.
class Texture2D {
public:
    Texture2D() = default;
    // Negative sizes give an empty texture.
    Texture2D(int width, int height, Color fill = Color::clear());

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    const std::vector<Color>& pixels() const { return pixels_; }
    std::vector<Color> getPixels() const { return pixels_; }
    // Refused (false) unless it holds exactly width × height colours.
    bool setPixels(std::vector<Color> pixels);
    // Clear outside the picture.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    // New size, every pixel clear.
    void reinitialize(int width, int height);
    void apply() { ++applied_; }
    std::uint64_t appliedCount() const { return applied_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
    std::uint64_t applied_ = 0;
};

// {"width": w, "height": h, "pixels": [[r, g, b, a], ...]} in scripts.
template <>
struct FieldCodec<Texture2D> {
    static constexpr const char* kind = "texture";
    static nlohmann::json toJson(const Texture2D& t);
    static bool fromJson(Texture2D& t, const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace engine
