/*
 * Stores a picture as one flat array of colours and converts it to and from JSON. reinitialize
 * sets the size and the array together, and setPixels refuses any other length, so the array keeps
 * width × height colours. getPixel and setPixel rely on that once their bounds test has passed.
 */
#include "engine/data/Texture2D.h"

#include <algorithm>

namespace engine {

Texture2D::Texture2D(int width, int height, Color fill) {
    reinitialize(width, height);
    std::fill(pixels_.begin(), pixels_.end(), fill);
}

bool Texture2D::setPixels(std::vector<Color> pixels) {
    if (pixels.size() != pixels_.size()) return false;
    pixels_ = std::move(pixels);
    return true;
}

Color Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // With width 4, pixel (1, 2) is at 2 × 4 + 1 = 9.
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void Texture2D::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = c;
}

void Texture2D::reinitialize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // One empty side empties both: 5 × 0 is stored as 0 × 0.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    pixels_.assign(std::size_t(width_) * std::size_t(height_), Color::clear());
}

nlohmann::json FieldCodec<Texture2D>::toJson(const Texture2D& t) {
    nlohmann::json px = nlohmann::json::array();
    for (const Color& c : t.pixels()) px.push_back(FieldCodec<Color>::toJson(c));
    return {{"width", t.width()}, {"height", t.height()}, {"pixels", px}};
}

bool FieldCodec<Texture2D>::fromJson(Texture2D& t, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("width") || !j.contains("height") || !j["width"].is_number_integer() ||
        !j["height"].is_number_integer())
        return ctx.fail("expected a texture {\"width\": w, \"height\": h, \"pixels\": [[r, g, b, a], ...]}");
    const int w = j["width"].get<int>(), h = j["height"].get<int>();
    // Multiplied in 64 bits, as 65536 × 65536 would overflow a 32-bit int. The limit is on area,
    // not on each side: 8192 × 2048 just fits. It has to come before the texture is allocated.
    if (w < 0 || h < 0 || std::int64_t(w) * h > 4096 * 4096) return ctx.fail("texture size out of range");
    Texture2D out(w, h);
    if (j.contains("pixels")) {
        const nlohmann::json& px = j["pixels"];
        if (!px.is_array() || px.size() != out.pixels().size())
            return ctx.fail("a texture needs width × height pixels");
        std::vector<Color> colours(px.size());
        for (std::size_t i = 0; i < px.size(); ++i)
            if (!FieldCodec<Color>::fromJson(colours[i], px[i], ctx)) return false;
        out.setPixels(std::move(colours));
    }
    // Assigned only once everything has decoded, so a failure leaves t as it was. The applied
    // count starts again at 0.
    t = std::move(out);
    return true;
}

}  // namespace engine
