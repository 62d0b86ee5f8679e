#pragma once

#include <string>

namespace engine {

// Where the player's data lives when no folder is named: $XDG_DATA_HOME/tonvia, else
// ~/.local/share/tonvia. The XDG rules say a relative XDG_DATA_HOME is invalid and to be ignored;
// taking it would put the saves wherever the game happened to be started from. With neither
// usable there is no player folder: "" (the game then asks for --data-dir).
class DataFolder {
public:
    static std::string forPlayer();
    static std::string forPlayer(const char* xdgDataHome, const char* home);
};

}  // namespace engine
