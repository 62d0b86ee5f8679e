/*
 * Checks what a share button hands to the share service when the phone bridge is unavailable, and
 * that a link set in the scene never gets there. The fixture installs a recording double and an
 * unavailable bridge as the process-wide services. A click then runs through the button into the
 * double, whose last values are compared with the configured link.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "korvex/ShareBtn.h"
#include "sdk/core/Services.h"
#include "sdk/share/UnavailableAndroidBridge.h"
#include "sdk/testing/ShareTestDouble.h"
#include "support/EngineFixture.h"

namespace {

class Share : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Needed for the button to find its configured link, which comes from services/Share.json.
        engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
        sdk::Services::Set s;
        s.share = share;
        s.android = std::make_shared<sdk::UnavailableAndroidBridge>();
        sdk::Services::install(s);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The services go after the engine, so that components torn down above still find them
        // installed.
        sdk::Services::install({});
    }
    // Created with the fixture object, before SetUp() hands it to the services. Each test gets a
    // new fixture, so the share count starts at zero.
    std::shared_ptr<sdk::ShareTestDouble> share = std::make_shared<sdk::ShareTestDouble>();
};

TEST_F(Share, SharesTheTextsWithTheConfiguredLinkWhenNoPhoneBridgeExists) {
    engine::LogCapture log;
    auto* b = engine::SceneObject::create("ShareButton")->addComponent<KorvexUtils::ShareBtn>();
    b->onClick_Share();
    const std::string link = KorvexUtils::ShareBtn::ConfiguredLink(false);
    // Without this, an empty link on both sides would let the comparisons below pass.
    ASSERT_FALSE(link.empty());
    EXPECT_EQ(share->shares(), 1);
    EXPECT_EQ(share->lastTitle(), "Tonvia");
    EXPECT_EQ(share->lastSubject(), "Checkout this game!!!");
    EXPECT_EQ(share->lastBody(), "Download this game. " + link);
    EXPECT_EQ(share->lastLink(), link);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, sdk::AndroidBridge::kUnavailable));
}

TEST_F(Share, AScenesOwnLinkIsNeverShared) {
    auto* obj = engine::SceneObject::create("ShareButton");
    // Switched off first so that the link is in place before the component wakes; the warning is
    // then logged on activation, inside the capture.
    obj->setActive(false);
    auto* b = obj->addComponent<KorvexUtils::ShareBtn>();
    b->iosLink = "javascript:alert(1)";
    engine::LogCapture log;
    obj->setActive(true);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Warning,
                     "ShareBtn on 'ShareButton': the scene's links are ignored; the store link comes from "
                     "services/Share.json"));
    b->onClick_Share();
    EXPECT_EQ(share->lastLink(), KorvexUtils::ShareBtn::ConfiguredLink(false));
    EXPECT_EQ(share->lastBody().find("javascript"), std::string::npos);
}

}  // namespace
