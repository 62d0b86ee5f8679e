#pragma once

#include "engine/math/Color.h"

namespace engine {

// The active scene's fog and ambient light. Scene loads set it from the file's "render" block.
class RenderSettings {
public:
    static bool fog();
    static void setFog(bool on);
    static Color fogColor();
    static void setFogColor(Color c);
    static float fogStartDistance();
    static void setFogStartDistance(float d);
    static float fogEndDistance();
    static void setFogEndDistance(float d);
    static Color ambientLight();
    static void setAmbientLight(Color c);
    static void reset();
};

}  // namespace engine
