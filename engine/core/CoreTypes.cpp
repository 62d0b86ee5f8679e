#include "engine/core/CoreTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace engine {
void tonviaRegister_RectTransform();
void tonviaStatics_Time();
void tonviaRegister_Transform();
}  // namespace engine

namespace engine {

void registerCoreTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::engine::tonviaRegister_RectTransform();
    ::engine::tonviaStatics_Time();
    ::engine::tonviaRegister_Transform();
}

}  // namespace engine
