/*
 * Answers a request for the current activity with a logged warning and null.
 */
#include "sdk/share/UnavailableAndroidBridge.h"

#include "engine/log/Log.h"

namespace sdk {

std::shared_ptr<AndroidObject> UnavailableAndroidBridge::currentActivity() {
    engine::Log::warning(kUnavailable);
    return nullptr;
}

}  // namespace sdk
