/*
 * Turns a comma-separated text of beat times into numbers at start, then compares the next one
 * with the music position each frame and plays a turn once it is reached. tapIndex is the cursor
 * into timestamps: the entry it points at is the next beat to play. Playback looks at that one
 * entry only, so the times have to ascend. The cursor moves on even while applyMusicMotion is off;
 * only the turn itself is held back.
 */
#include "game/authoring/MusicTapGenerator.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "game/authoring/PathCreator.h"
#include "game/level/CubeController.h"

TONVIA_COMPONENT(MusicTapGenerator);

const char* const MusicTapGenerator::kDefaultTimestamps =
    "2.47,3.33,4.33,6.23,7.2,8.14,9.9,11.9,13.9,14.9,15.8,17.57,18.6,19.56,21.23,22.43,23.3,25.2,27.1,29,30."
    "9,"
    "34.8,38.1,38.6,42.4,46.3,48.2,49.55,49.82,50.1,52,52.9,53.9,57.62,61,61.5,64.8,65.07,65.32,67.23,68.13,"
    "69.07,72.47,73,76.2,76.7,78.55,79.9,80.22,80.53,82.31,83.31,84.33,87.67,88.17,90.9,91.46,91.9,95.25,95."
    "5,"
    "95.7,95.94,96.07,96.2,98.5,99,99.5,103.37,106.2,106.7,107.2,111.1,114.7,118.4,120.6";

void MusicTapGenerator::describe(engine::TypeBuilder<MusicTapGenerator>& t) {
    t.field("cube", &MusicTapGenerator::cube)
        .field("applyMusicMotion", &MusicTapGenerator::applyMusicMotion)
        .field("musicSource", &MusicTapGenerator::musicSource)
        .field("musicOffset", &MusicTapGenerator::musicOffset)
        .field("timestampsText", &MusicTapGenerator::timestampsText)
        .field("timestamps", &MusicTapGenerator::timestamps)
        .field("pathCreator", &MusicTapGenerator::pathCreator)
        .field("tapIndex", &MusicTapGenerator::tapIndex)
        .op("PopulateTimestamps", &MusicTapGenerator::PopulateTimestamps)
        .op("PlayBeat", &MusicTapGenerator::PlayBeat);
}

void MusicTapGenerator::start() {
    if (cube) pathCreator = cube->sceneObject().getComponent<PathCreator>();
    PopulateTimestamps();
}

void MusicTapGenerator::PopulateTimestamps() {
    std::string_view text = timestampsText;
    std::size_t pos = 0;
    int piece = 0;
    while (pos <= text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view part = text.substr(pos, comma - pos);
        ++piece;
        float value = 0;
        // from_chars reads the C locale: a full stop is the decimal point whatever the machine says.
        const auto [end, err] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops without an error at the first character it cannot use, so "3s" would
        // pass as 3 if the end were not compared too. A leading space fails outright.
        if (part.empty() || err != std::errc() || end != part.data() + part.size()) {
            engine::Log::error("MusicTapGenerator: object '" + sceneObject().path() +
                               "' field 'timestampsText': piece " + std::to_string(piece) + " '" +
                               std::string(part) + "' is not a number; skipped");
        } else {
            timestamps.push_back(value + musicOffset);
        }
        pos = comma + 1;
    }
}

void MusicTapGenerator::update() {
    if (!musicSource || tapIndex < 0 || tapIndex >= static_cast<int>(timestamps.size())) return;
    const float now = musicSource->time();
    // Counting the times before now gives the index of the first beat still ahead. With beats 5,
    // 10 and 30, tapIndex 0 and the music at 25, the gap is 20 and tapIndex becomes 2; the skipped
    // beats make no turns. Past the last beat the count equals the list's size, hence the second
    // range check below.
    if (now - timestamps[tapIndex] > kCatchUpGap)
        tapIndex = static_cast<int>(
            std::count_if(timestamps.begin(), timestamps.end(), [now](float t) { return t < now; }));
    engine::Log::info(std::to_string(tapIndex));
    // At most one beat plays per frame, so two that fall due together play on successive frames.
    if (tapIndex < static_cast<int>(timestamps.size()) && now >= timestamps[tapIndex]) {
        ++tapIndex;
        PlayBeat();
    }
}

void MusicTapGenerator::PlayBeat() {
    if (!applyMusicMotion) return;
    // The marker is made first so that it takes the pose held before TakeTurn is called.
    if (pathCreator) pathCreator->CreateTurn();
    if (cube) cube->TakeTurn();
}
