/*
 * Gives the save keys their text: first the whole keys, then the parts that are joined into
 * composite keys.
 */
#include "game/progress/PlayerPrefKeys.h"

const std::string PlayerPrefKeys::CUBES = "cubes";
const std::string PlayerPrefKeys::HEARTS = "hearts";
const std::string PlayerPrefKeys::SYNC = "1";
const std::string PlayerPrefKeys::QUALITY = "3";
const std::string PlayerPrefKeys::CUBE_TIMER = "CubeTimer";
const std::string PlayerPrefKeys::DEATH_COUNT = "4";
const std::string PlayerPrefKeys::GUIDES = "5";
const std::string PlayerPrefKeys::FB_LIKE_01 = "6";
const std::string PlayerPrefKeys::FB_LIKE_02 = "7";
const std::string PlayerPrefKeys::YT_SUBSCRIBE = "8";
const std::string PlayerPrefKeys::CUR_LEVEL_KEY = "CUR_LVL";
const std::string PlayerPrefKeys::MUSIC_VOLUME = "MusicVolume";
const std::string PlayerPrefKeys::EFFECTS_VOLUME = "EffectsVolume";
const std::string PlayerPrefKeys::MUTE = "Mute";

// The parts are joined with no separator: STARS_KEY, BEGINNING and DIFF_EASY give "STRSBEGEASY",
// and GARDEN with UNLOCK_KEY gives "GDNUNLK". A new code must therefore not let two different
// joins spell the same key.
const std::string PlayerPrefKeys::STARS_KEY = "STRS";
const std::string PlayerPrefKeys::PERCENT_KEY = "PRCT";
const std::string PlayerPrefKeys::UNLOCK_KEY = "UNLK";

const std::string PlayerPrefKeys::BEGINNING = "BEG";
const std::string PlayerPrefKeys::GARDEN = "GDN";
const std::string PlayerPrefKeys::FAIRYTALE = "FTL";
const std::string PlayerPrefKeys::CUBE = "CBE";
const std::string PlayerPrefKeys::DREAM = "DRM";

const std::string PlayerPrefKeys::DIFF_EASY = "EASY";
const std::string PlayerPrefKeys::DIFF_NORMAL = "NRML";
const std::string PlayerPrefKeys::DIFF_HARD = "HARD";
