#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace engine

// A looping excerpt of a level's music for its card: from startDelay for playTime seconds, then
// back to startDelay. Checked every fourth frame, so a loop may run up to four frames long.
class MusicStopper : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MusicStopper>& t);

    engine::Ref<engine::AudioSource> source;  // the one on this object, taken at creation
    float skipframes = 1;
    float startDelay = 0;
    float playTime = 0;

    bool isPlaying() const;

    void PlayMusicFromStart();
    void Stop();

    void awake() override;
    void update() override;
};
