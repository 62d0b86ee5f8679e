/*
 * Runs a state machine that poses an object's transform from clips. lateUpdate passes the frame's
 * time to step, which picks a state if none is valid, advances its time, samples its clip and lets
 * takeTransition move on. Triggers, bools and play only change stored values; the pose follows at
 * the next step. Every change of state goes through enter, which restarts the time with it.
 * sampleAt stands apart and poses the object at once.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

namespace engine {

TONVIA_COMPONENT(Animator);

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("states", &Animator::states)
        .field("transitions", &Animator::transitions)
        .field("defaultState", &Animator::defaultState)
        .field("speed", &Animator::speed)
        .property("enabled", &Animator::enabled, &Animator::setEnabled)
        .property("currentState", &Animator::currentStateName, nullptr)
        .property("stateTime", &Animator::stateTime, nullptr)
        .op("play", &Animator::play)
        .op("setTrigger", &Animator::setTrigger)
        .op("resetTrigger", &Animator::resetTrigger)
        .op("setBool", &Animator::setBool)
        .op("getBool", &Animator::getBool)
        .op("setFloat", &Animator::setFloat)
        .op("getFloat", &Animator::getFloat)
        .op("sampleAt", &Animator::sampleAt);
}

void Animator::setTrigger(const std::string& name) { triggers_.insert(name); }

void Animator::resetTrigger(const std::string& name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

bool Animator::isTriggerSet(const std::string& name) const { return triggers_.contains(name); }

void Animator::setBool(const std::string& name, bool value) { bools_[name] = value; }

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setFloat(const std::string& name, float value) { floats_[name] = value; }

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

// The first match wins when names repeat. The pointer aims into `states`, so adding or removing
// states can leave it dangling.
const AnimatorState* Animator::findState(std::string_view name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::play(const std::string& stateName) {
    if (!findState(stateName)) {
        Log::warning("Animator on '" + sceneObject().name() + "': no state named '" + stateName + "'");
        return;
    }
    if (current_ == stateName) return;
    enter(stateName);
}

// Doesn't check the name: each caller has found it among the states first.
void Animator::enter(const std::string& name) {
    current_ = name;
    time_ = 0;
    justEntered_ = true;
}

std::vector<std::shared_ptr<AnimationClip>> Animator::clips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (auto& s : states)
        if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

bool Animator::sampleAt(const std::string& stateOrClip, float time) {
    const AnimationClip* clip = nullptr;
    if (const AnimatorState* s = findState(stateOrClip)) {
        clip = s->clip.get();
        if (!clip) return true;  // an empty state has no pose to give
    } else {
        for (auto& c : clips())
            if (c->name == stateOrClip) {
                // The list from clips() is a temporary, but the states share ownership, so this
                // raw pointer outlives the loop.
                clip = c.get();
                break;
            }
    }
    if (!clip) return false;
    clip->sample(transform(), time);
    return true;
}

// Mistakes are logged, not corrected: step falls back to the first state when the default is
// unknown, and takeTransition skips unknown targets.
void Animator::awake() {
    // Names are only checked here: the fields may arrive in any order in a file.
    auto known = [&](const std::string& n) { return findState(n) != nullptr; };
    const std::string owner = "Animator on '" + sceneObject().name() + "': ";
    if (!defaultState.empty() && !known(defaultState))
        Log::error(owner + "default state '" + defaultState + "' is not one of its states");
    for (auto& tr : transitions) {
        if (tr.from != AnimatorTransition::kAnyState && !known(tr.from))
            Log::error(owner + "transition from unknown state '" + tr.from + "'");
        if (!known(tr.to)) Log::error(owner + "transition to unknown state '" + tr.to + "'");
    }
}

void Animator::lateUpdate() { step(Time::deltaTime()); }

void Animator::step(float dt) {
    if (states.empty()) return;
    if (current_.empty() || !findState(current_)) {
        const std::string& first = findState(defaultState) ? defaultState : states.front().name;
        enter(first);
    } else if (!justEntered_) {
        // A state entered by play since the last step skips this once, so its first pose is at
        // time 0. Otherwise dt 0.5 at speed 2 adds 1.
        time_ += dt * speed;
    }
    // The state being left gives its pose first, so a clip that ends into an empty state is
    // left at its last frame rather than one step short of it.
    sampleCurrent();
    if (takeTransition()) sampleCurrent();
    // Cleared after a transition too: the new state was just posed at 0, so its time runs from the
    // next frame.
    justEntered_ = false;
}

// List order is priority: the first transition that may go is taken and the search ends there.
bool Animator::takeTransition() {
    const AnimatorState* state = findState(current_);
    for (auto& tr : transitions) {
        const bool fromAny = tr.from == AnimatorTransition::kAnyState;
        if (!fromAny && tr.from != current_) continue;
        if (!findState(tr.to)) continue;
        // Leaving "any state" for the state already playing would restart it every frame.
        if (fromAny && tr.to == current_) continue;
        bool go = false;
        if (tr.onTrigger()) {
            go = isTriggerSet(tr.trigger);
            // Used up only when its transition goes, so a trigger passed over by the checks above
            // stays set.
            if (go) resetTrigger(tr.trigger);
        } else if (tr.onBool()) {
            go = getBool(tr.boolName) == tr.value && tr.to != current_;
        } else {
            // time_ isn't wrapped for loops, so a looping state also leaves after one length. A
            // state without a clip has length 0 and can leave at time 0.
            go = state && time_ >= state->length();
        }
        if (go) {
            enter(tr.to);
            return true;
        }
    }
    return false;
}

void Animator::sampleCurrent() {
    const AnimatorState* state = findState(current_);
    if (!state || !state->clip) return;
    float t = time_;
    const float len = state->length();
    // A looping time of 2.5 in a clip of length 1 becomes 0.5. fmod keeps the sign, so -0.25 needs
    // the length added to become 0.75. Length 0 is kept out, as fmod would give NaN.
    if (state->loops() && len > 0) {
        t = std::fmod(t, len);
        if (t < 0) t += len;
    }
    state->clip->sample(transform(), t);
}

}  // namespace engine
