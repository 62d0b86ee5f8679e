#include "engine/anim/AnimTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace engine {
void tonviaStatics_AnimationClip();
void tonviaRegister_Animator();
}  // namespace engine

namespace engine {

void registerAnimTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::engine::tonviaStatics_AnimationClip();
    ::engine::tonviaRegister_Animator();
}

}  // namespace engine
