/*
 * Builds the player's folder path without touching the disk; a variable counts only when it starts
 * with a slash, otherwise the next choice is tried.
 */
#include "engine/prefs/DataFolder.h"

#include <cstdlib>

namespace engine {

std::string DataFolder::forPlayer() { return forPlayer(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

std::string DataFolder::forPlayer(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/tonvia";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/tonvia";
    return {};
}

}  // namespace engine
