#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace engine

class CubeController;
class PathCreator;

// Beat player: turns the line (and records the turn) at each time of a beat list as the music
// plays, so a whole path comes from the list without tapping by hand.
class MusicTapGenerator : public engine::Behaviour {
public:
    static const char* const kDefaultTimestamps;
    // A pending beat this far behind the music means the music was moved: skip to where it is.
    static constexpr float kCatchUpGap = 10;

    static void describe(engine::TypeBuilder<MusicTapGenerator>& t);

    engine::Ref<CubeController> cube;
    bool applyMusicMotion = false;
    engine::Ref<engine::AudioSource> musicSource;
    float musicOffset = 0;
    std::string timestampsText = kDefaultTimestamps;
    std::vector<float> timestamps;
    engine::Ref<PathCreator> pathCreator;
    int tapIndex = 0;

    void start() override;
    void update() override;
    // Appends the list's times plus musicOffset. A piece that is not a plain decimal number is
    // logged with its position and skipped; the rest still play.
    void PopulateTimestamps();
    void PlayBeat();
};
