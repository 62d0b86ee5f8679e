/*
 * Passes each turn to a single sink, kept in a function-local static that is created on first use.
 */
#include "game/replay/TurnTrace.h"

#include <utility>

namespace {

TurnTrace::Sink& sink() {
    static TurnTrace::Sink s;
    return s;
}

}  // namespace

void TurnTrace::setSink(Sink s) { sink() = std::move(s); }

bool TurnTrace::listening() { return static_cast<bool>(sink()); }

void TurnTrace::note(const Turn& turn) {
    if (sink()) sink()(turn);
}
