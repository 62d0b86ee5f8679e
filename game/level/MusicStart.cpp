/*
 * Names the music-start marker and, for the main one, works out its effective start time from the
 * stored sync.
 */
#include "game/level/MusicStart.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/level/CubeTriggers.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(MusicStart);

void MusicStart::describe(engine::TypeBuilder<MusicStart>& t) {
    t.field("startTime", &MusicStart::startTime)
        .field("isMain", &MusicStart::isMain)
        .field("startOffset", &MusicStart::startOffset);
}

void MusicStart::awake() { sceneObject().setName(std::string(CubeTriggers::MUSIC_START_TRIGGER)); }

void MusicStart::start() {
    if (!isMain) return;
    float sync = engine::PreferenceStore::current().getFloat(PlayerPrefKeys::SYNC, 0.0f);
    // With startTime 1.0, sync -0.2 and startOffset 0.1 the result is 0.9. The sum overwrites
    // startTime, so running this twice would add both offsets twice.
    startTime = startTime + (sync + startOffset);
}
