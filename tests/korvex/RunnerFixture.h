#pragma once

#include "engine/core/Component.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

// A plain behaviour on its own object to run the toolkit's routines, one frame already played.
class RunnerFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        runnerObject = engine::SceneObject::create("Runner");
        runner = runnerObject->addComponent<engine::Behaviour>();
        frame();
    }

    static std::size_t running() { return engine::RoutineScheduler::current().count(); }

    engine::SceneObject* runnerObject = nullptr;
    engine::Behaviour* runner = nullptr;
};
