/*
 * Polls the share that the refill timer publishes in a static, so the image needs no reference to
 * the timer object; at full stock it shows 0 instead of the last share written.
 */
#include "game/progress/CubeRefillAnim.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/progress/CubeRefillTimer.h"
#include "game/progress/ItemData.h"

TONVIA_COMPONENT(CubeRefillAnim);

void CubeRefillAnim::describe(engine::TypeBuilder<CubeRefillAnim>& t) {
    t.field("fillImg", &CubeRefillAnim::fillImg);
}

void CubeRefillAnim::start() { engine::RoutineScheduler::current().start(*this, follow()); }

engine::Routine CubeRefillAnim::follow() {
    for (;;) {
        if (fillImg)
            fillImg->setFillAmount(
                ItemData::cubeQty() < ItemData::cubeMaxRefillAmount ? CubeRefillTimer::timeCompleted : 0.0f);
        // Without this wait the endless loop would never hand control back.
        co_await engine::seconds(0.25);
    }
}
