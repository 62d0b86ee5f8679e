#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/EventList.h"
#include "engine/core/Routine.h"

namespace KorvexUtils {

// Script forms of the toolkit's callback arguments: a list of bound calls stands in for a
// callback (empty: none), and a started routine answers with its id (0: nothing started).
inline std::function<void()> asAction(const engine::EventList& calls) {
    if (calls.bindings().empty() && calls.listenerCount() == 0) return nullptr;
    return [calls] { calls.invoke(); };
}

inline std::uint64_t routineId(engine::RoutineHandle h) { return h.id; }

}  // namespace KorvexUtils
