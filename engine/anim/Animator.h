#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorState.h"
#include "engine/anim/AnimatorTransition.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// Plays keyframed clips on its object's transform through named states. Transitions move
// between states on a trigger, on a bool parameter or when a clip has played through. In files:
//   {"type": "Animator", "defaultState": "Idle", "speed": 1,
//    "states": [{"name": "Idle", "clip": {"asset": "animations/CardIdle"}, "loop": true}, ...],
//    "transitions": [{"from": "Idle", "to": "Selected", "bool": "Selected", "value": true}, ...]}
//
// Each frame, after every update and routine (so this frame's play and parameter changes count):
// the state's time moves on by deltaTime x speed, its clip is sampled onto the transform, and
// at most one transition is taken (the new state is posed at its time 0 in the same frame).
// A disabled animator keeps its state and time and moves nothing; enabled again, it carries on
// from where it stopped.
class Animator : public Behaviour {
public:
    static void describe(TypeBuilder<Animator>& t);

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // The state entered on the first frame; empty means the first state.
    std::string defaultState;
    float speed = 1;

    // A trigger stays set until a transition uses it or it is reset.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    // Parameters never set read false / 0.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;

    // Enters the state from its start. Asking for the state already playing leaves it running
    // from where it is. An unknown name is logged and changes nothing.
    void play(const std::string& stateName);
    // "" until a state has been entered.
    const std::string& currentStateName() const { return current_; }
    // Seconds since the current state was entered, scaled by `speed`.
    float stateTime() const { return time_; }

    // Poses the object at `time` seconds of a clip, found by state name first, then by clip
    // name, at once and whether enabled or not. The current state and its time do not change.
    // False when neither names anything.
    bool sampleAt(const std::string& stateOrClip, float time);
    // The clips of every state, each once, in state order.
    std::vector<std::shared_ptr<AnimationClip>> clips() const;
    const AnimatorState* findState(std::string_view name) const;

    void awake() override;
    void lateUpdate() override;

private:
    void step(float dt);
    void enter(const std::string& name);
    bool takeTransition();
    void sampleCurrent();

    std::string current_;
    float time_ = 0;
    bool justEntered_ = false;  // sampled at time 0 before its time starts to run
    std::set<std::string, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
