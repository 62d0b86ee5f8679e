/*
 * Gives the service tests an engine world in which test doubles stand behind the SDK services.
 * Setup prepares the engine and then installs the doubles; a test adds components, sets up or
 * reads the doubles through the shared pointers below, and steps frames. The installed services
 * share ownership of those same objects, so a change made through a member is seen by the code
 * under test.
 */
#pragma once

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/services/AdsManager.h"
#include "sdk/core/Services.h"
#include "sdk/share/UnavailableAndroidBridge.h"
#include "sdk/testing/AdsTestDouble.h"
#include "sdk/testing/AnalyticsTestDouble.h"
#include "sdk/testing/ConsentTestDouble.h"
#include "sdk/testing/ReviewTestDouble.h"
#include "sdk/testing/ShareTestDouble.h"
#include "sdk/testing/TelemetryTestDouble.h"
#include "support/EngineFixture.h"

// A blank world with fresh test doubles behind every service.
class ServicesFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        sdk::Services::install({ads, consent, analytics, telemetry, review, share,
                                std::make_shared<sdk::UnavailableAndroidBridge>()});
    }
    void TearDown() override {
        // The engine goes down while the doubles are still installed, so components that end here
        // can still reach their services.
        EngineFixture::TearDown();
        sdk::Services::install({});
    }

    // The ads object as the template makes it, with its three message panels.
    AdsManager* makeAds() {
        auto* obj = engine::SceneObject::create("AdsManager");
        auto panel = [](const char* name) {
            auto* p = engine::SceneObject::create(name);
            // Panels start hidden, so one that is found active was shown during the test.
            p->setActive(false);
            return engine::Ref<engine::SceneObject>(p);
        };
        loadingAd = panel("LoadingAd");
        adFailed = panel("AdFailed");
        adClosed = panel("AdClosed");
        testText = panel("TestText");
        auto* m = obj->addComponent<AdsManager>();
        // The fields are filled after addComponent has returned, so whatever the manager does
        // inside that call still sees them unset.
        m->loadingAd = loadingAd;
        m->adFailed = adFailed;
        m->adClosed = adClosed;
        m->testText = testText;
        return m;
    }
    // Counts 60 frames to the second; the added half rounds to the nearest frame, so 0.33 s is
    // 19.8 + 0.5, cut to 20.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // An empty reference counts as not active.
    static bool active(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }

    std::shared_ptr<sdk::AdsTestDouble> ads = std::make_shared<sdk::AdsTestDouble>();
    std::shared_ptr<sdk::ConsentTestDouble> consent = std::make_shared<sdk::ConsentTestDouble>();
    std::shared_ptr<sdk::AnalyticsTestDouble> analytics = std::make_shared<sdk::AnalyticsTestDouble>();
    std::shared_ptr<sdk::TelemetryTestDouble> telemetry = std::make_shared<sdk::TelemetryTestDouble>();
    std::shared_ptr<sdk::ReviewTestDouble> review = std::make_shared<sdk::ReviewTestDouble>();
    std::shared_ptr<sdk::ShareTestDouble> share = std::make_shared<sdk::ShareTestDouble>();
    engine::Ref<engine::SceneObject> loadingAd, adFailed, adClosed, testText;
};
