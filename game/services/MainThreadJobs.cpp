/*
 * Drains its job queue once per update, while the first instance to awake holds the static
 * reference until it is destroyed.
 */
#include "game/services/MainThreadJobs.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(MainThreadJobs);

engine::Ref<MainThreadJobs> MainThreadJobs::wkr;

void MainThreadJobs::describe(engine::TypeBuilder<MainThreadJobs>&) {}

void MainThreadJobs::awake() {
    if (!wkr) wkr = this;
}

void MainThreadJobs::update() { jobs->runAll(); }

void MainThreadJobs::onDestroy() {
    if (wkr.get() == this) wkr.reset();
}
