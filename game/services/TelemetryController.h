#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}
namespace sdk {
class TelemetryTuner;
}

// Connects the game to the performance-telemetry SDK: starts its tuner, tells it the graphics
// level and brackets every scene load. It sits on a persistent object of its own.
class TelemetryController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<TelemetryController>& t);

    sdk::TelemetryTuner* tuner;
    static engine::Ref<TelemetryController> instance;
    std::uint64_t groupHandle = 0;
    std::uint64_t eventHandle = 0;

    TelemetryController();

    void awake() override;
    void start() override;
    void onDestroy() override;

    // 1 Low .. 4 Ultra.
    void UpdateTuner(int graphicLevel);
    // In pairs, never failing or blocking; a second start before a stop overwrites the handles.
    void StartLoadingTracker(int buildIndex);
    void StopLoadingTracker();
    std::uint64_t StartRecordingLoadingGroup();
    std::uint64_t StartRecordingLoadingEvent(int sceneIndex);
    void StopRecordingLoadingEvent(std::uint64_t handle);
    void StopRecordingLoadingGroup(std::uint64_t handle);

private:
    void Init();
};
