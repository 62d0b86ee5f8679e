#pragma once

#include <memory>
#include <string>

namespace sdk {

// A handle on an object of the Android runtime.
struct AndroidObject {
    std::string className;
};

// The bridge to the Android runtime. No desktop build has one: every call answers that it is
// unavailable.
class AndroidBridge {
public:
    static constexpr const char* kUnavailable = "The Android bridge is unavailable on this platform";

    virtual ~AndroidBridge() = default;
    virtual bool available() const = 0;
    // The player's current activity; null when unavailable.
    virtual std::shared_ptr<AndroidObject> currentActivity() = 0;
};

}  // namespace sdk
