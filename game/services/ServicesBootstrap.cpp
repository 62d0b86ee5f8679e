/*
 * Instantiates a template for each service whose static instance is empty; a template that fails
 * to load is skipped without stopping the other from being tried.
 */
#include "game/services/ServicesBootstrap.h"

#include <memory>
#include <string>

#include "engine/data/AssetCache.h"
#include "engine/data/Template.h"
#include "engine/log/Log.h"
#include "game/services/AdsManager.h"
#include "game/services/TelemetryController.h"

namespace {

void make(const char* path) {
    std::string error;
    auto t = engine::AssetCache::instance().load<engine::Template>(path, error);
    if (!t) {
        // Once per process: a content folder without the services still plays.
        static bool told = false;
        // The flag is shared by both paths, so if both templates fail only the first error is
        // logged.
        if (!told)
            engine::Log::warning("services: " + error + "; playing without ads, analytics or telemetry");
        told = true;
        return;
    }
    engine::instantiate(t);
}

}  // namespace

void ServicesBootstrap::ensure() {
    if (!AdsManager::instance) make(kAdsTemplate);
    if (!TelemetryController::instance) make(kTelemetryTemplate);
}
