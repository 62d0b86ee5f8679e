#include "sdk/core/SdkTypes.h"

#include "engine/modules/EngineModules.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace sdk {
void tonviaRegister_FrameTicker();
}  // namespace sdk

namespace sdk {

void registerSdkTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::engine::EngineModules::registerTypes();
    ::sdk::tonviaRegister_FrameTicker();
}

}  // namespace sdk
