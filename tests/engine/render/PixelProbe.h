/*
 * Helpers for pixel tests: they turn expected colours into bytes, compare them with a tolerance,
 * count matching pixels and print a colour when a check fails.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "engine/math/Color.h"
#include "engine/render/PixelBuffer.h"

namespace engine {

inline std::ostream& operator<<(std::ostream& os, const Rgba8& c) {
    return os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace test {

// Clamps, then rounds: 0.5 gives 128. Alpha is fixed at 255.
inline Rgba8 toRgba8(Color c) {
    auto q = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {q(c.r), q(c.g), q(c.b), 255};
}

// Alpha is not compared.
inline bool near(Rgba8 a, Rgba8 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// x1 and y1 are exclusive, and the rectangle is clipped to the image, so kW and kH may be passed
// as they are.
inline int countPixels(const PixelBuffer& px, int x0, int y0, int x1, int y1,
                       const std::function<bool(Rgba8)>& pred) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, px.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, px.width); ++x)
            if (pred(px.at(x, y))) ++n;
    return n;
}

}  // namespace test
}  // namespace engine
