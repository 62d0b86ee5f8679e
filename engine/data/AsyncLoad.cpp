#include "engine/data/AsyncLoad.h"

#include <chrono>

#include "engine/data/SceneBuilder.h"

namespace engine {

AsyncLoad::AsyncLoad() = default;
AsyncLoad::~AsyncLoad() {
    // The parse writes into this load's progress: it is over before the load goes.
    if (!taken_ && parse_.valid()) parse_.wait();
}

void AsyncLoad::waitForParse() const {
    if (!taken_ && parse_.valid()) parse_.wait();
}

bool AsyncLoad::parsed() const {
    if (taken_ || !parse_.valid()) return true;
    return parse_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace engine
