#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

// Runs every live routine once per frame, in start order, when its wait is over.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the first step at once. Returns an empty handle if the routine ended in that step.
    RoutineHandle start(Component& runner, Routine routine);
    void stop(RoutineHandle h);
    void stopAll(const Component& runner);
    bool running(std::uint64_t id) const;
    std::size_t count() const;

    // The frame's routine phase.
    void step();
    void clear();

    static RoutineScheduler& current();

private:
    struct Entry {
        std::uint64_t id;
        Ref<Component> runner;
        Routine::Handle handle;
        bool running = false;  // inside resume; stopping is deferred until it returns
        bool stopRequested = false;
    };
    bool ready(const Entry& e) const;
    void stopEntry(Entry& e);
    void resume(std::size_t index);
    void resumeWaitersOf(std::uint64_t id);
    void compact();

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
