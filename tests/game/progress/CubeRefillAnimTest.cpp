/*
 * Drives the refill bar for a few frames and checks that it mirrors the static
 * CubeRefillTimer::timeCompleted below the cap and reads 0 at a full stock. No timer component
 * runs here, so each test sets that static itself before stepping.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/progress/CubeRefillAnim.h"
#include "game/progress/CubeRefillTimer.h"
#include "tests/game/progress/EconomyFixture.h"

namespace {

class RefillAnim : public EconomyFixture {
protected:
    engine::Image* makeBar() {
        auto* obj = engine::SceneObject::create("RefillBar");
        auto* img = obj->addComponent<engine::Image>();
        // A value no test expects, so a bar that is never updated fails.
        img->fillAmount = 0.9f;
        obj->addComponent<CubeRefillAnim>()->fillImg = img;
        return img;
    }
};

TEST_F(RefillAnim, FullStockShowsAnEmptyBar) {
    CubeRefillTimer::timeCompleted = 0.6f;
    auto* bar = makeBar();
    frame();
    EXPECT_FLOAT_EQ(bar->fillAmount, 0) << "a fresh install holds the default 15";
}

TEST_F(RefillAnim, BelowTheCapFollowsThePeriodFourTimesASecond) {
    setCubes(3);
    CubeRefillTimer::timeCompleted = 0.25f;
    auto* bar = makeBar();
    frame(0.125);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    CubeRefillTimer::timeCompleted = 0.5f;
    frame(0.125);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f) << "the bar waits a quarter second between looks";
    // This frame completes 0.25 s since the last look, so the new share shows.
    frame(0.125);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
}

}  // namespace
