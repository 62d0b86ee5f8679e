/*
 * Keeps the process-wide quality choice: the settings and the index of the level in use. Both
 * setters clamp that index, so it stays within the list when either one changes.
 */
#include "engine/render/QualityState.h"

#include <algorithm>

namespace engine {

namespace {
struct State {
    QualitySettings settings = QualitySettings::defaults();
    int level = QualityState::kDefaultLevel;
};
// Built on first use, so the order in which other files' statics are initialised does not matter.
State& state() {
    static State s;
    return s;
}
}  // namespace

int QualityState::level() { return state().level; }

void QualityState::setLevel(int index) {
    int last = std::max(0, static_cast<int>(state().settings.levels().size()) - 1);
    state().level = std::clamp(index, 0, last);
}

const QualityLevel& QualityState::current() { return state().settings.level(state().level); }
const QualitySettings& QualityState::settings() { return state().settings; }

void QualityState::setSettings(QualitySettings settings) {
    // This replaces the list that current() refers into, so do not keep its references across the
    // call.
    state().settings = std::move(settings);
    // The new list may be shorter, so the index is clamped again.
    setLevel(state().level);
}

bool QualityState::loadSettings(const std::string& path) {
    auto loaded = QualitySettings::load(path);
    // A failed load leaves the present settings and level as they were.
    if (!loaded) return false;
    setSettings(std::move(*loaded));
    return true;
}

void QualityState::reset() { state() = State{}; }

}  // namespace engine
