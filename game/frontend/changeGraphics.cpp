#include "game/frontend/changeGraphics.h"

#include "engine/core/StaticRegistry.h"


std::int32_t changeGraphics::quality = 0;
bool changeGraphics::isHigh = false;

namespace {
void registerStatics() {
    engine::StaticRegistry::field("changeGraphics.quality", &changeGraphics::quality);
    engine::StaticRegistry::field("changeGraphics.isHigh", &changeGraphics::isHigh);
}
}  // namespace
TONVIA_STATICS(registerStatics);

