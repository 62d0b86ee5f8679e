#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/modules/EngineModules.h"

// A blank world before and after each test; frames step at a fixed 1/60 s unless told otherwise.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineModules::install();
        engine::Engine::instance().reset();
        // Asynchronous loads land in the first frame after their parse however busy the machine
        // is; the tests of spread-out builds ask for slices by count.
        engine::SceneManager::instance().setBuildSliceSeconds(0);
        engine::SceneManager::instance().setBuildSliceSteps(0);
    }
    void TearDown() override { engine::Engine::instance().reset(); }

    void frame(double dt = 1.0 / 60) { engine::Engine::instance().frame(dt); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
};
