// The engine's core must not see the game: this file may not compile.
#include "game/level/GameManager.h"
