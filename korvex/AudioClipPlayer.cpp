/*
 * Puts the clip it is given on the referenced audio source and plays it; with no source set, it
 * logs an error naming the object and plays nothing.
 */
#include "korvex/AudioClipPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

namespace KorvexUtils {

TONVIA_COMPONENT(AudioClipPlayer);

void AudioClipPlayer::describe(engine::TypeBuilder<AudioClipPlayer>& t) {
    t.field("audioPlayer", &AudioClipPlayer::audioPlayer)
        .op("Anim_PlayClip", &AudioClipPlayer::Anim_PlayClip);
}

void AudioClipPlayer::Anim_PlayClip(std::shared_ptr<engine::AudioClip> clip) {
    if (!audioPlayer) {
        engine::Log::error("AudioClipPlayer on '" + sceneObject().path() + "': audioPlayer is not set");
        return;
    }
    // The clip goes on unchecked, null included, and must be set before play.
    audioPlayer->setClip(std::move(clip));
    audioPlayer->play();
}

}  // namespace KorvexUtils
