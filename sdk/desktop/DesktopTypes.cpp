#include "sdk/desktop/DesktopTypes.h"

#include "sdk/core/SdkTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace sdk {
void tonviaRegister_ConsentFormOverlay();
void tonviaRegister_HouseAdOverlay();
}  // namespace sdk

namespace sdk {

void registerDesktopTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::sdk::registerSdkTypes();
    ::sdk::tonviaRegister_ConsentFormOverlay();
    ::sdk::tonviaRegister_HouseAdOverlay();
}

}  // namespace sdk
