#include "game/frontend/TelemetryBridge.h"

void TelemetryBridge::StartLoadingTracker(int) {}

void TelemetryBridge::StopLoadingTracker() {}

void TelemetryBridge::UpdateTuner(int) {}
