/*
 * Turns heights into depths by a linear map from the relative axis range onto the main one,
 * clamped at both ends. At start it gathers the objects, by search or from the list already filled
 * in, and sets each one's z once from its y. GetZFromY reads the range fields on every call, so
 * later changes to them take effect.
 */
#include "korvex/ZSortingController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace KorvexUtils {

TONVIA_COMPONENT(ZSortingController);

void ZSortingController::describe(engine::TypeBuilder<ZSortingController>& t) {
    t.field("AxisMin", &ZSortingController::AxisMin)
        .field("AxisMax", &ZSortingController::AxisMax)
        .field("RelativeAxisMin", &ZSortingController::RelativeAxisMin)
        .field("RelativeAxisMax", &ZSortingController::RelativeAxisMax)
        .field("ZAboveIndicator", &ZSortingController::ZAboveIndicator)
        .field("ObjectsToSort", &ZSortingController::ObjectsToSort)
        .field("AutoFindObjects", &ZSortingController::AutoFindObjects)
        .op("GetZFromY", &ZSortingController::GetZFromY);
}

void ZSortingController::start() {
    _relativeAxisDif = RelativeAxisMax - RelativeAxisMin;
    _mainAxisDif = AxisMax - AxisMin;
    if (_relativeAxisDif == 0 || _mainAxisDif == 0)
        engine::Log::warning("ZSortingController on '" + sceneObject().path() +
                             "': an axis range of 0 maps every height to AxisMin");
    if (AutoFindObjects) {
        // A search replaces any list set beforehand.
        ObjectsToSort.clear();
        for (ZSortingObject* o : engine::World::current().findObjectsOfType<ZSortingObject>())
            ObjectsToSort.emplace_back(o);
    }
    for (auto& ref : ObjectsToSort) {
        ZSortingObject* o = ref.get();
        if (!o) continue;
        const engine::Vector3 p = o->transform().position();
        o->SetZSortingOrder(p.x, p.y, GetZFromY(p.y));
    }
}

float ZSortingController::GetZFromY(float Y) const {
    const float rel = RelativeAxisMax - RelativeAxisMin, main = AxisMax - AxisMin;
    // An empty range would divide by zero; every height lands on the near end instead.
    if (rel == 0 || main == 0) return AxisMin;
    // With the default ranges rel / main is 10, so Y = 50 gives z = 5, and Y = 250 gives 25,
    // clamped to 10.
    float z = AxisMin + (Y - RelativeAxisMin) / (rel / main);
    if (ZAboveIndicator == AxisNature::Positive) {
        if (z < AxisMin) z = AxisMin;
        if (z > AxisMax) z = AxisMax;
    } else {
        // Here AxisMin is the larger end, as in 0 down to -10, so the bounds swap. The indicator
        // must match that order: the same range marked Positive would put every height at -10.
        if (z < AxisMax) z = AxisMax;
        if (z > AxisMin) z = AxisMin;
    }
    return z;
}

}  // namespace KorvexUtils
