#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderSettings.h"
#include "game/motion/CameraOffsetTarget.h"
#include "support/EngineFixture.h"

// A runner on its own object and a separate target, one frame already played so that a tween
// started from a test sees the frame step a tween started from game code would see.
class TweenFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::RenderSettings::reset();
        runnerObject = engine::SceneObject::create("Runner");
        runner = runnerObject->addComponent<engine::Behaviour>();
        target = engine::SceneObject::create("Target");
        frame();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::RenderSettings::reset();
    }

    // Plays one frame at `dt` before a tween starts, so its first step uses that step too.
    void playAt(double dt) { frame(dt); }

    static std::size_t running() { return engine::RoutineScheduler::current().count(); }
    engine::RoutineHandle start(engine::Routine r) {
        return engine::RoutineScheduler::current().start(*runner, std::move(r));
    }

    // Frames until no routine runs, at most `limit`; returns how many were played.
    int runToEnd(int limit = 1000, double dt = 1.0 / 60) {
        int n = 0;
        while (running() > 0 && n < limit) {
            frame(dt);
            ++n;
        }
        return n;
    }

    engine::SceneObject* runnerObject = nullptr;
    engine::Behaviour* runner = nullptr;
    engine::SceneObject* target = nullptr;
};

// Stands in for the follow camera: remembers every offset written to it.
class OffsetRecorder : public engine::Behaviour, public CameraOffsetTarget {
public:
    void setCameraOffset(engine::Vector3 offset) override {
        last = offset;
        ++writes;
    }
    engine::Vector3 last{-99, -99, -99};
    int writes = 0;
};

inline ::testing::AssertionResult near3(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult sameRotation(engine::Quaternion a, engine::Quaternion b,
                                               float eps = 1e-4f) {
    if (std::fabs(std::fabs(engine::Quaternion::dot(a, b)) - 1.0f) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
           << ", " << b.z << ", " << b.w << ")";
}

inline ::testing::AssertionResult nearColor(engine::Color a, engine::Color b, float eps = 1e-4f) {
    if (std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps && std::fabs(a.b - b.b) <= eps &&
        std::fabs(a.a - b.a) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r << ", " << b.g
           << ", " << b.b << ", " << b.a << ")";
}
