#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Turn marker (TRN00): turns the line whether or not it is grounded or taps are allowed.
class TurnTrigger : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<TurnTrigger>& t);

    // Kept for the scenes that set it; no turn reads it, the heading always follows turnLoop.
    bool invertedTurn = false;

    void start() override;
};
