#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "korvex/ZSortingObject.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace KorvexUtils {

enum class AxisNature { Negative = 0, Positive = 1 };

// Maps height (y) to depth (z) so that 2D objects lower on screen draw in front.
class ZSortingController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ZSortingController>& t);

    float AxisMin = 0;
    float AxisMax = 10;
    float RelativeAxisMin = 0;
    float RelativeAxisMax = 100;
    AxisNature ZAboveIndicator = AxisNature::Positive;
    std::vector<engine::Ref<ZSortingObject>> ObjectsToSort;
    bool AutoFindObjects = true;
    float _relativeAxisDif = 0;
    float _mainAxisDif = 0;

    void start() override;
    float GetZFromY(float Y) const;
};

}  // namespace KorvexUtils
