#pragma once

// What the front end tells the frame-rate and telemetry controller: the bracket around every
// scene load and the graphics level the player picked. Kept apart so the loaders and the
// settings page do not depend on which telemetry controller the process has, or on having one.
class TelemetryBridge {
public:
    // `buildIndex` is the loaded scene's index, or -1 when the scene is not loaded yet.
    static void StartLoadingTracker(int buildIndex);
    static void StopLoadingTracker();
    // 1 Low to 4 Ultra.
    static void UpdateTuner(int graphicLevel);
};
