#include "engine/render/RenderTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace engine {
void tonviaRegister_Camera();
void tonviaRegister_Light();
void tonviaRegister_MeshRenderer();
void tonviaRegister_ParticleEffect();
void tonviaRegister_PostProcessLayer();
void tonviaStatics_RenderSettings();
}  // namespace engine

namespace engine {

void registerRenderTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::engine::tonviaRegister_Camera();
    ::engine::tonviaRegister_Light();
    ::engine::tonviaRegister_MeshRenderer();
    ::engine::tonviaRegister_ParticleEffect();
    ::engine::tonviaRegister_PostProcessLayer();
    ::engine::tonviaStatics_RenderSettings();
}

}  // namespace engine
