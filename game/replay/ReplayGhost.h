#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace engine

// A see-through cube where the best run's cube was at the music's moment. It has no collider and
// touches nothing: the run it races is not changed by it.
class ReplayGhost : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ReplayGhost>& t);
    // The setting: 1 shows the ghost in normal runs; off by default.
    static constexpr const char* kSettingKey = "GHOST";

    engine::Ref<engine::AudioSource> music;
    std::vector<std::array<double, 4>> path;  // music seconds, x, y, z

    void update() override;

private:
    std::size_t at_ = 0;
};
