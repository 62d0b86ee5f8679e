#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/JobQueue.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Runs on the main thread, every frame, the work that SDK callbacks hand over from their own
// threads. It sits on the ads controller's persistent object.
class MainThreadJobs : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MainThreadJobs>& t);

    // The live queue runner. A copy that arrives with a re-entered scene leaves the live one in
    // place, so jobs already queued are never stranded on an object about to go.
    static engine::Ref<MainThreadJobs> wkr;

    // Shared with the SDK threads that add to it; it outlives this component, so a callback
    // arriving after the component is gone queues into a queue that nothing runs.
    std::shared_ptr<JobQueue> jobs = std::make_shared<JobQueue>();

    // Any thread.
    void AddJob(std::function<void()> newJob) { jobs->push(std::move(newJob)); }

    void awake() override;
    void update() override;
    void onDestroy() override;
};
