#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Jump marker (JMP00): the line gets an upward push of jumpForce + 1 for one physics step.
class jumpControl : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<jumpControl>& t);

    float jumpForce = 1;

    void start() override;
};
