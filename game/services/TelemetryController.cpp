/*
 * Feeds loading times and the graphics level to the telemetry tuner. The first component to awake
 * becomes the persistent instance, and its start schedules Init, which starts the tuner and sets
 * the upload callback. StartLoadingTracker opens a loading group and then an event, keeping both
 * handles in fields until StopLoadingTracker closes them, event first.
 */
#include "game/services/TelemetryController.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "korvex/MiscUtils.h"
#include "sdk/core/Services.h"
#include "sdk/telemetry/TelemetryTuner.h"

TONVIA_COMPONENT(TelemetryController);

engine::Ref<TelemetryController> TelemetryController::instance;

namespace {
// The group and the event both take this metadata, so a change here shows up in both recordings.
sdk::LoadingTimeMetadata loadingMetadata() {
    sdk::LoadingTimeMetadata m;
    m.state = sdk::LoadingState::InterLevel;
    m.source = sdk::LoadingSource::Unknown;
    m.compression_level = 0;
    m.network_connectivity = sdk::NetworkConnectivity::Unknown;
    m.network_transfer_speed_bps = 0;
    m.network_latency_ns = 0;
    return m;
}
}  // namespace

void TelemetryController::describe(engine::TypeBuilder<TelemetryController>& t) {
    t.field("groupHandle", &TelemetryController::groupHandle)
        .field("eventHandle", &TelemetryController::eventHandle)
        .op("UpdateTuner", &TelemetryController::UpdateTuner)
        .op("StartLoadingTracker", &TelemetryController::StartLoadingTracker)
        .op("StopLoadingTracker", &TelemetryController::StopLoadingTracker);
}

TelemetryController::TelemetryController() : tuner(&sdk::Services::telemetry()) {}

void TelemetryController::awake() {
    // The scene loader and the settings page reach it in every scene, so it outlives them all;
    // a copy arriving later leaves the live one in place.
    if (!instance) {
        instance = this;
        engine::dontDestroyOnLoad(&sceneObject());
    } else if (instance.get() != this) {
        engine::destroy(&sceneObject());
    }
}

void TelemetryController::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void TelemetryController::start() {
    // Keeps a duplicate from starting the tuner a second time if its start runs before its
    // destruction.
    if (instance.get() != this) return;
    KorvexUtils::MiscUtils::DoWithDelay(
        this, [this] { Init(); }, 0);
}

void TelemetryController::Init() {
    // The result is only logged; the upload callback is set whatever it is.
    sdk::TelemetryResult r = tuner->start(sdk::FidelityParams{});
    engine::Log::info(std::string("Telemetry tuner start result: ") + sdk::telemetryResultName(r) + " (" +
                      std::to_string(int(r)) + ")");
    tuner->setUploadCallback([](const std::string& requestName) {
        engine::Log::info("Telemetry uploaded with request name: " + requestName);
    });
}

void TelemetryController::UpdateTuner(int graphicLevel) {
    sdk::Annotation a;
    // The cast does no range check, so the caller must pass a level that the SDK's enum knows.
    a.graphic_level = sdk::Graphic(graphicLevel);
    tuner->setCurrentAnnotation(a);
}

void TelemetryController::StartLoadingTracker(int buildIndex) {
    groupHandle = StartRecordingLoadingGroup();
    eventHandle = StartRecordingLoadingEvent(buildIndex);
}

void TelemetryController::StopLoadingTracker() {
    StopRecordingLoadingEvent(eventHandle);
    StopRecordingLoadingGroup(groupHandle);
}

std::uint64_t TelemetryController::StartRecordingLoadingGroup() {
    // The handle comes back through the last argument of the call below; it starts at 0, so the
    // caller gets 0 if the tuner does not set it.
    std::uint64_t handle = 0;
    tuner->startLoadingGroup(loadingMetadata(), nullptr, handle);
    return handle;
}

// Build index 0 is reported as scene 1 and index 4 as scene 5.
std::uint64_t TelemetryController::StartRecordingLoadingEvent(int sceneIndex) {
    sdk::Annotation a;
    // Build order shifted by one: -1 (no loaded scene of that name) is 0, invalid.
    a.scene = sceneIndex < 0 ? sdk::Scene::Invalid : sdk::Scene(sceneIndex + 1);
    std::uint64_t handle = 0;
    tuner->startRecordingLoadingTime(loadingMetadata(), a, handle);
    return handle;
}

void TelemetryController::StopRecordingLoadingEvent(std::uint64_t handle) {
    tuner->stopRecordingLoadingTime(handle);
}

void TelemetryController::StopRecordingLoadingGroup(std::uint64_t handle) { tuner->stopLoadingGroup(handle); }
