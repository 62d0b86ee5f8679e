/*
 * Keeps an audio source looping over an excerpt by polling its position from the frame update.
 * PlayMusicFromStart begins the excerpt and is reused for each loop; without a source the calls do
 * nothing.
 */
#include "game/level/MusicStopper.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(MusicStopper);

void MusicStopper::describe(engine::TypeBuilder<MusicStopper>& t) {
    t.field("source", &MusicStopper::source)
        .field("skipframes", &MusicStopper::skipframes)
        .field("startDelay", &MusicStopper::startDelay)
        .field("playTime", &MusicStopper::playTime)
        .property("isPlaying", &MusicStopper::isPlaying, nullptr)
        .op("PlayMusicFromStart", &MusicStopper::PlayMusicFromStart)
        .op("Stop", &MusicStopper::Stop);
}

void MusicStopper::awake() { source = sceneObject().getComponent<engine::AudioSource>(); }

bool MusicStopper::isPlaying() const { return source && source->isPlaying(); }

void MusicStopper::PlayMusicFromStart() {
    if (!source) return;
    source->setTime(startDelay);
    source->play();
}

void MusicStopper::Stop() {
    if (source) source->stop();
}

void MusicStopper::update() {
    // Starting from 1, the counter reaches 4 on the fourth update, is checked and drops back to 1.
    // The test is for equality, so a start value set in the scene must be a whole number no
    // greater than 4.
    if (skipframes == 4) {
        // With startDelay 30 and playTime 15 the jump back comes at 45 s or just after. A source
        // halted by Stop is not playing, so it is not restarted here.
        if (isPlaying() && source->time() >= startDelay + playTime) {
            source->stop();
            PlayMusicFromStart();
        }
        skipframes = 0;
    }
    skipframes += 1;
}
