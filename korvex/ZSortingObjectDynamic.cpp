/*
 * Looks the sorter up once at start, then each frame recomputes z from the current y and writes it
 * back with x and y untouched.
 */
#include "korvex/ZSortingObjectDynamic.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "korvex/ZSortingController.h"

namespace KorvexUtils {

TONVIA_COMPONENT(ZSortingObjectDynamic);

void ZSortingObjectDynamic::describe(engine::TypeBuilder<ZSortingObjectDynamic>& t) {
    t.field("sorter", &ZSortingObjectDynamic::sorter);
}

void ZSortingObjectDynamic::start() {
    sorter = engine::World::current().findObjectOfType<ZSortingController>();
}

void ZSortingObjectDynamic::update() {
    ZSortingController* s = sorter.get();
    // Without a sorter the object keeps its present depth; no new search is made here.
    if (!s) return;
    const engine::Vector3 p = transform().position();
    transform().setPosition({p.x, p.y, s->GetZFromY(p.y)});
}

}  // namespace KorvexUtils
