/*
 * Forwards load brackets and graphics-level changes to the live telemetry controller and does
 * nothing when there is none, so callers need no check of their own.
 */
#include "game/frontend/TelemetryBridge.h"

#include "game/services/TelemetryController.h"

void TelemetryBridge::StartLoadingTracker(int buildIndex) {
    if (TelemetryController::instance) TelemetryController::instance->StartLoadingTracker(buildIndex);
}

void TelemetryBridge::StopLoadingTracker() {
    if (TelemetryController::instance) TelemetryController::instance->StopLoadingTracker();
}

void TelemetryBridge::UpdateTuner(int graphicLevel) {
    if (TelemetryController::instance) TelemetryController::instance->UpdateTuner(graphicLevel);
}
