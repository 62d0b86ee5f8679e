#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace engine

// Holds an audio source reference for older scenes; nothing acts on it.
class extra : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<extra>& t);

    engine::Ref<engine::AudioSource> source;
};
