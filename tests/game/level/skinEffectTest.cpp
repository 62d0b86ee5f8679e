/*
 * Checks that the effect takes 0.003 off each axis every frame whatever the frame time, stops at
 * the first size below 0.085 and then hides the mesh.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/skinEffect.h"
#include "support/EngineFixture.h"

namespace {

class skinEffectTest : public EngineFixture {};

// A fixed step a frame: the frame count, not the time, decides where it stops.
TEST_F(skinEffectTest, ShrinksByAFixedStepPerFrameAndStopsBelowTheSmallest) {
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE(dt);
        engine::Engine::instance().reset();
        engine::SceneObject* o = engine::SceneObject::create("Halo");
        auto* mesh = o->addComponent<engine::MeshRenderer>();
        o->addComponent<skinEffect>();
        frame(dt);
        EXPECT_NEAR(o->transform().localScale().x, 1 - 0.003f, 1e-5f);
        frames(9, dt);
        const engine::Vector3 s = o->transform().localScale();
        EXPECT_NEAR(s.x, 1 - 0.03f, 1e-4f);
        EXPECT_NEAR(s.y, 1 - 0.03f, 1e-4f);
        EXPECT_NEAR(s.z, 1 - 0.03f, 1e-4f);
        // The ten frames run so far each shrank the object.
        int moving = 10;
        float last = s.x;
        // About 295 shrinking frames remain from 0.97, so the last hundred or so show that it
        // really stays still.
        for (int i = 0; i < 400; ++i) {
            frame(dt);
            const float x = o->transform().localScale().x;
            if (x != last) ++moving;
            last = x;
        }
        EXPECT_LT(last, 0.085f);
        // The last step starts no lower than 0.085, so it cannot end below 0.082, rounding aside.
        EXPECT_GT(last, 0.085f - 0.003f - 1e-4f) << "the first value below, no further";
        EXPECT_NEAR(moving, 305, 1) << "about (1 - 0.085) / 0.003 frames whatever the rate";
        EXPECT_FALSE(mesh->enabled()) << "shrunk away, nothing is left floating in view";
    }
}

}  // namespace
