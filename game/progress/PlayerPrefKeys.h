#pragma once

#include <string>

// Every key the game saves under. These strings are on players' devices: never change one.
// The bare digits are real keys, not indices. Defined in the .cpp, so another file's static
// initialiser must not read them.
class PlayerPrefKeys {
public:
    // Whole keys.
    static const std::string CUBES;           // int, default ItemData::defaultCubeAmount
    static const std::string HEARTS;          // int, default ItemData::defaultHeartAmount
    static const std::string SYNC;            // float, music sync offset in seconds, default 0
    static const std::string QUALITY;         // int, graphics quality 0..3
    static const std::string CUBE_TIMER;      // string, decimal ticks of the refill period's start
    static const std::string DEATH_COUNT;     // int, runs ended since the last interstitial
    static const std::string GUIDES;          // int, 1 turn guides shown (default), 0 hidden
    static const std::string FB_LIKE_01;      // int flag, first social page reward taken
    static const std::string FB_LIKE_02;      // int flag, second social page reward taken
    static const std::string YT_SUBSCRIBE;    // int flag, video channel reward taken
    static const std::string CUR_LEVEL_KEY;   // string, level code + difficulty code, default ""
    static const std::string MUSIC_VOLUME;    // int, music volume in percent, default 100
    static const std::string EFFECTS_VOLUME;  // int, effects volume in percent, default 100
    static const std::string MUTE;            // int, 1 all sound off, 0 (default) on

    // Parts of composite keys: STARS_KEY/PERCENT_KEY + level code + difficulty code,
    // level code + UNLOCK_KEY.
    static const std::string STARS_KEY;
    static const std::string PERCENT_KEY;
    static const std::string UNLOCK_KEY;

    // Level codes.
    static const std::string BEGINNING;
    static const std::string GARDEN;
    static const std::string FAIRYTALE;
    static const std::string CUBE;
    static const std::string DREAM;

    // Difficulty codes.
    static const std::string DIFF_EASY;
    static const std::string DIFF_NORMAL;
    static const std::string DIFF_HARD;

    PlayerPrefKeys() = delete;
};
