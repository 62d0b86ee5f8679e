/*
 * Prepares an imported track's audio when its object awakes: it looks up the description, shows
 * the title, then loads the clip and sets its volume. A failure sets `missing`, logs the reason
 * and leaves the audio source untouched.
 */
#include "game/music/ImportedMusic.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/music/TrackLibrary.h"

TONVIA_COMPONENT(ImportedMusic);

void ImportedMusic::describe(engine::TypeBuilder<ImportedMusic>& t) {
    t.field("track", &ImportedMusic::track)
        .field("gainDb", &ImportedMusic::gainDb)
        .field("missing", &ImportedMusic::missing);
}

void ImportedMusic::awake() {
    engine::AudioSource* source = sceneObject().getComponent<engine::AudioSource>();
    auto info = TrackLibrary::info(TrackLibrary::dataDir(), track);
    // The start screen names the player's track, not the level the draft was built on.
    if (info)
        if (engine::SceneObject* title = engine::World::current().find("LevelTitle", true))
            if (auto* text = title->getComponent<engine::Text>())
                if (std::string name = info->value("title", std::string()); !name.empty())
                    text->setText(name);
    // TrackLibrary::info returns only JSON objects, so indexing is valid here, and an absent
    // "source" reads as null and fails the string test.
    if (!source || !info || !(*info)["source"].is_string()) {
        missing = true;
        engine::Log::error("Imported track " + track + " is not in the library");
        return;
    }
    std::string error;
    auto clip = engine::AudioClip::loadQuietly((*info)["source"].get<std::string>(), error);
    if (!clip) {
        missing = true;
        engine::Log::error("Imported track " + track + ": its music file is missing (" + error + ")");
        return;
    }
    // Reached only with a loaded clip. The gain is converted as 10^(dB/20): 6 dB gives about 2,
    // and 20 dB would give 10 but is cut to 4.
    source->setClip(std::move(clip));
    // The gain already leaves true-peak headroom; a boost is capped at 12 dB.
    source->setVolume(std::min(4.0f, std::pow(10.0f, gainDb / 20.0f)));
}
