#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
class Image;
}  // namespace engine

// Fills an image with the share of the current cube refill period gone by; empty at full stock.
class CubeRefillAnim : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<CubeRefillAnim>& t);

    engine::Ref<engine::Image> fillImg;

    void start() override;

private:
    // Four times a second is plenty for a bar that moves over minutes.
    engine::Routine follow();
};
