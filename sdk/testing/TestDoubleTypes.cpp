#include "sdk/testing/TestDoubleTypes.h"

#include "sdk/core/SdkTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace sdk {
void tonviaStatics_AdsTestDouble();
void tonviaStatics_AnalyticsTestDouble();
void tonviaStatics_ConsentTestDouble();
void tonviaStatics_ReviewTestDouble();
void tonviaStatics_ShareTestDouble();
void tonviaStatics_TelemetryTestDouble();
}  // namespace sdk

namespace sdk {

void registerTestDoubleTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::sdk::registerSdkTypes();
    ::sdk::tonviaStatics_AdsTestDouble();
    ::sdk::tonviaStatics_AnalyticsTestDouble();
    ::sdk::tonviaStatics_ConsentTestDouble();
    ::sdk::tonviaStatics_ReviewTestDouble();
    ::sdk::tonviaStatics_ShareTestDouble();
    ::sdk::tonviaStatics_TelemetryTestDouble();
}

}  // namespace sdk
