#pragma once

// The scene loaders' bracket around every load, for the loading-time telemetry. Kept apart so
// the loaders do not depend on which telemetry controller the process has, or on having one.
class LoadingTracker {
public:
    // `buildIndex` is the loaded scene's index, or -1 when the scene is not loaded yet.
    static void start(int buildIndex);
    static void stop();
};
