/*
 * Both ends of the load bracket are empty and change nothing.
 */
#include "game/frontend/LoadingTracker.h"

void LoadingTracker::start(int) {}

void LoadingTracker::stop() {}
