#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// On an imported level's music object: plays the player's own file, found through the track
// library by the track's id, at the gain that brings it to the game's loudness.
class ImportedMusic : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ImportedMusic>& t);
    bool wantsFrameCalls() const override { return false; }
    void awake() override;

    std::string track;
    float gainDb = 0;
    bool missing = false;  // the file has gone since it was imported
};
