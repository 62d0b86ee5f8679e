#pragma once

#include "sdk/share/AndroidBridge.h"

namespace sdk {

// What every desktop build has: no Android runtime behind the bridge.
class UnavailableAndroidBridge : public AndroidBridge {
public:
    bool available() const override { return false; }
    std::shared_ptr<AndroidObject> currentActivity() override;
};

}  // namespace sdk
