#include "engine/audio/AudioTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace engine {
void tonviaRegister_AudioSource();
}  // namespace engine

namespace engine {

void registerAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::engine::tonviaRegister_AudioSource();
}

}  // namespace engine
