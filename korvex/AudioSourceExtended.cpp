/*
 * Plays a given clip, or one picked at random from a list, on the audio source of its own object.
 * Both random overloads lead to PlayClip, which looks the source up on each call and only logs an
 * error when there is none.
 */
#include "korvex/AudioSourceExtended.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace KorvexUtils {

TONVIA_COMPONENT(AudioSourceExtended);

void AudioSourceExtended::describe(engine::TypeBuilder<AudioSourceExtended>& t) {
    // The cast below picks the overload without arguments, since the bare name would be ambiguous.
    t.field("clips", &AudioSourceExtended::clips)
        .op("PlayRandomClip",
            static_cast<void (AudioSourceExtended::*)()>(&AudioSourceExtended::PlayRandomClip))
        .op("PlayClip", &AudioSourceExtended::PlayClip);
}

void AudioSourceExtended::PlayRandomClip() { PlayRandomClip(clips); }

void AudioSourceExtended::PlayRandomClip(const std::vector<std::shared_ptr<engine::AudioClip>>& clipList) {
    if (clipList.empty()) {
        engine::Log::error("No Clip found. Please add atleast 1 sound clip");
        return;
    }
    PlayClip(clipList[std::size_t(engine::Random::global().range(0, int(clipList.size())))]);
}

void AudioSourceExtended::PlayClip(std::shared_ptr<engine::AudioClip> clip) {
    auto* source = sceneObject().getComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::error("AudioSourceExtended on '" + sceneObject().path() +
                           "': no AudioSource on the object");
        return;
    }
    // A null entry picked from the list ends here, leaving the source's clip and playback as they
    // were.
    if (!clip) return;
    source->setClip(std::move(clip));
    source->play();
}

}  // namespace KorvexUtils
