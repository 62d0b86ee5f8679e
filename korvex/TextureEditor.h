#pragma once

#include <atomic>

#include "engine/math/Color.h"

namespace engine {
class Texture2D;
}

namespace KorvexUtils::Texture2DUtils {

// Square crops and resizes of CPU textures. A resize splits the destination rows among the
// processor's cores; each call keeps its working data to itself and one lock serialises whole
// resizes, so two resizes at once (even of the same texture) cannot mix their pixels.
class TextureEditor {
public:
    TextureEditor() = delete;

    // The centred square of side min(width, height), as a new applied texture.
    static engine::Texture2D CropSqauredTexture(const engine::Texture2D& texture);
    // In place, to newWidth × newHeight.
    static void Point(engine::Texture2D& texture, int newWidth, int newHeight);
    static void Bilinear(engine::Texture2D& texture, int newWidth, int newHeight);
    static engine::Color ColorLerpUnclamped(engine::Color c1, engine::Color c2, float value);

    // Slices a resize may use at most; 0 means one per processor.
    static std::atomic<int> maxSlices;
};

}  // namespace KorvexUtils::Texture2DUtils
