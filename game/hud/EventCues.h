#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
class Image;
}  // namespace engine

// What a player hears and sees on each event of a run: a turn, a gem, a crown, a death, the
// finish and a revival each play their own short sound (on the effects channel, under the
// music) and flash the screen's edge in their own colour. It watches the level controller and
// the cube rather than being called, so the run's code stays as it is.
class EventCues : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<EventCues>& t);

    engine::Ref<engine::AudioSource> turnSound;
    engine::Ref<engine::AudioSource> gemSound;
    engine::Ref<engine::AudioSource> crownSound;
    engine::Ref<engine::AudioSource> deathSound;
    engine::Ref<engine::AudioSource> finishSound;
    engine::Ref<engine::AudioSource> reviveSound;
    engine::Ref<engine::Image> flash;  // full screen, clear when idle
    float flashSeconds = 0.3f;

    void start() override;
    void update() override;

    // How often each cue has played in this scene.
    struct Counts {
        int turns = 0, gems = 0, crowns = 0, deaths = 0, finishes = 0, revivals = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    void cue(engine::AudioSource* sound, engine::Color color);

    bool started_ = false;
    int turns_ = 0;
    int gems_ = 0;
    int crowns_ = 0;
    bool ended_ = false;
    float flashLeft_ = 0;
    Counts counts_;
    engine::Color flashColor_;
};
