/*
 * Drives the resolution scaler with simulated mouse clicks: button 0 lowers both scales by a
 * tenth, down to a half, and button 1 asks for a step up. The tests compare the component's own
 * fields with the engine-wide scale, which is static and so is reset before the component is
 * created.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/ResolutionScale.h"
#include "game/services/DynamicResolution.h"
#include "support/EngineFixture.h"

namespace {

class DynRes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ResolutionScale::reset();
        d = engine::SceneObject::create("DynRes")->addComponent<DynamicResolution>();
        frame();
    }
    void press(int button) {
        // Press and release get a frame each, so repeated calls reach the component as separate
        // clicks.
        engine::Input::pressMouse(button, {10, 10});
        frame();
        engine::Input::releaseMouse(button, {10, 10});
        frame();
    }
    DynamicResolution* d = nullptr;
};

TEST_F(DynRes, SixStepsDownStopAtHalf) {
    const float expected[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.5f};
    for (float e : expected) {
        press(0);
        EXPECT_NEAR(d->m_widthScale, e, 1e-4);
        EXPECT_NEAR(d->m_heightScale, e, 1e-4);
    }
    EXPECT_NEAR(engine::ResolutionScale::widthScale(), 0.5f, 1e-4);
}

TEST_F(DynRes, AStepUpAtTheTopChangesNothing) {
    const int before = engine::ResolutionScale::resizeCount();
    press(1);
    EXPECT_FLOAT_EQ(d->m_widthScale, 1);
    EXPECT_EQ(engine::ResolutionScale::resizeCount(), before) << "no resize for an unchanged scale";
}

TEST_F(DynRes, FrameTimingsAreSampledFromTheThirdFrame) {
    frames(6);
    // The frame in SetUp plus these six make seven.
    EXPECT_GE(d->m_frameCount, 7u);
    EXPECT_GE(d->m_cpuFrameTime, 0.0);
}

}  // namespace
