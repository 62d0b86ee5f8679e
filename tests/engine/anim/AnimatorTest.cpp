/*
 * Drives an animator state machine frame by frame and checks which state is playing, how far its
 * time has run and what pose reaches the object's transform. A shared fixture builds one object
 * with four states and four transitions; the tests steer it with triggers, bools and direct plays,
 * then step frames of a fixed length. The frame that enters a state poses it at time 0, so
 * expected times lag the frame count by one step. The last two tests need no scene and feed JSON
 * to the registered fields.
 */
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "support/EngineFixture.h"

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Animator;
using engine::AnimatorState;
using engine::AnimatorTransition;
using engine::ClipCurve;

namespace {

// Frames of a quarter second keep the expected times exact.
constexpr double kStep = 0.25;

// Builds a clip in code rather than from JSON, so no length is worked out from the keys: the
// caller gives one to match its curves.
std::shared_ptr<AnimationClip> clip(std::string name, float length, std::vector<ClipCurve> curves,
                                    bool loop = false) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    c->curves = std::move(curves);
    return c;
}

// A straight line between two keys, at 0 and at length, so expected values can be worked out by
// hand: 0 to 10 over 1 s reads 2.5 after 0.25 s.
ClipCurve ramp(AnimatedProperty p, float from, float to, float length) {
    return {p, AnimationCurve::linear(0, from, length, to)};
}

class AnimatorFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        obj = engine::SceneObject::create("Card");
        anim = obj->addComponent<Animator>();
        // Idle keys nothing and so holds the pose it finds. Pop slides x from 0 to 10 in 1 s and
        // ends into Idle; Selected raises y to 5; Spin loops x from 0 to 10 every second.
        anim->states = {
            {"Idle", nullptr, std::nullopt},
            {"Pop", clip("Pop", 1, {ramp(AnimatedProperty::LocalPositionX, 0, 10, 1)}), std::nullopt},
            {"Selected", clip("Lift", 0.5f, {ramp(AnimatedProperty::LocalPositionY, 5, 5, 0.5f)}),
             std::nullopt},
            {"Spin", clip("Spin", 1, {ramp(AnimatedProperty::LocalPositionX, 0, 10, 1)}, true), std::nullopt},
        };
        // The fields are from, to, trigger, bool name and the bool value that lets it pass. An
        // entry with neither trigger nor bool, as from Pop to Idle, fires when the clip ends; "*"
        // matches any state.
        anim->transitions = {
            {"Idle", "Pop", "Pop", "", true},
            {"Pop", "Idle", "", "", true},
            {"*", "Selected", "", "Selected", true},
            {"Selected", "Idle", "", "Selected", false},
        };
    }
    float x() const { return obj->transform().localPosition().x; }
    float y() const { return obj->transform().localPosition().y; }
    void step(int n = 1) { frames(n, kStep); }

    engine::SceneObject* obj = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorFixture, EntersTheFirstStateUnlessADefaultIsNamed) {
    step();
    EXPECT_EQ(anim->currentStateName(), "Idle");

    auto* other = engine::SceneObject::create("Other")->addComponent<Animator>();
    other->states = anim->states;
    other->defaultState = "Spin";
    step();
    EXPECT_EQ(other->currentStateName(), "Spin");
}

TEST_F(AnimatorFixture, TriggerIsUsedUpByTheTransitionItFires) {
    step();
    anim->setTrigger("Pop");
    step();
    EXPECT_EQ(anim->currentStateName(), "Pop");
    EXPECT_FALSE(anim->isTriggerSet("Pop"));
    EXPECT_FLOAT_EQ(x(), 0) << "a new state is posed at its time 0";
    // The entering frame spent no time in Pop, so this is its first quarter second: 10 × 0.25 =
    // 2.5.
    step();
    EXPECT_FLOAT_EQ(x(), 2.5f);
}

TEST_F(AnimatorFixture, TriggerWaitsForAStateThatUsesIt) {
    // The one way out of Spin is the any-state transition, which needs the Selected bool, so the
    // trigger stays set until Idle, which uses it, plays.
    anim->play("Spin");
    anim->setTrigger("Pop");
    step(3);
    EXPECT_EQ(anim->currentStateName(), "Spin") << "no transition from Spin uses Pop";
    EXPECT_TRUE(anim->isTriggerSet("Pop"));
    anim->play("Idle");
    step();
    EXPECT_EQ(anim->currentStateName(), "Pop");

    anim->play("Idle");
    anim->setTrigger("Pop");
    anim->resetTrigger("Pop");
    step();
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorFixture, ClipThatEndsGivesItsLastPoseToTheNextState) {
    anim->play("Pop");
    // The four frames stand at 0, 0.25, 0.5 and 0.75 s, so x is 7.5; the fifth reaches the length
    // of 1 s and leaves Pop.
    step(4);
    EXPECT_EQ(anim->currentStateName(), "Pop");
    EXPECT_FLOAT_EQ(x(), 7.5f);
    step();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(x(), 10) << "Idle keys nothing and holds Pop's end";
    step(2);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorFixture, BoolMovesInAndOutWithoutRestartingTheState) {
    step();
    anim->setBool("Selected", true);
    step();
    EXPECT_EQ(anim->currentStateName(), "Selected");
    EXPECT_TRUE(anim->getBool("Selected"));
    EXPECT_FLOAT_EQ(y(), 5);
    // Lift is 0.5 s long and does not loop, yet Selected stays on past its end at 0.75 s, as its
    // way out waits for the bool to turn false.
    step(3);
    EXPECT_EQ(anim->currentStateName(), "Selected");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.75f) << "any-state transitions never re-enter their own target";
    anim->setBool("Selected", false);
    step();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->getBool("Never set"));
}

TEST_F(AnimatorFixture, PlayRestartsOnlyAnotherState) {
    anim->play("Spin");
    // These frames stand at 0, 0.25 and 0.5 s; if the second play restarted the state, the next
    // frame would read 0 and not 0.75.
    step(3);
    anim->play("Spin");
    step();
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.75f) << "asking for the playing state leaves it running";
    step(2);
    EXPECT_FLOAT_EQ(x(), 2.5f) << "a looping clip wraps: 1.25 s into a 1 s loop";

    anim->play("Pop");
    step();
    EXPECT_FLOAT_EQ(anim->stateTime(), 0);

    engine::LogCapture log;
    anim->play("Nowhere");
    EXPECT_EQ(anim->currentStateName(), "Pop");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Animator on 'Card': no state named 'Nowhere'"));
}

TEST_F(AnimatorFixture, SpeedScalesTheStateTime) {
    anim->speed = 2;
    anim->play("Pop");
    // The first frame enters at 0, the second adds 0.25 × 2 = 0.5 s, which is half of the slide.
    step(2);
    EXPECT_FLOAT_EQ(x(), 5);
}

TEST_F(AnimatorFixture, DisabledAnimatorHoldsStillAndCarriesOnWhenEnabled) {
    anim->play("Pop");
    step(2);
    anim->setEnabled(false);
    // Moved by hand to a place the clip never gives, so a write by the disabled animator would
    // show.
    obj->transform().setLocalPosition({-1, 0, 0});
    step(3);
    EXPECT_FLOAT_EQ(x(), -1);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
    anim->setEnabled(true);
    // Time goes on from 0.25 to 0.5 s, leaving out the three disabled frames, and the clip writes
    // x again.
    step();
    EXPECT_FLOAT_EQ(x(), 5);
}

TEST_F(AnimatorFixture, SampleAtPosesAtOnceByStateOrClipName) {
    anim->play("Spin");
    step(2);
    // Disabled so that sampleAt alone moves the object below. It must work in that state and leave
    // the playing state and its time as they were.
    anim->setEnabled(false);
    struct Case {
        const char* name;
        float time;
        bool found;
        float x, y;
    };
    const Case cases[] = {
        {"Pop", 0, true, 0, 0},     // by state
        {"Pop", 0.5f, true, 5, 0},  //
        {"Pop", 3, true, 10, 0},    // past the end: the last frame
        {"Lift", 0, true, 0, 5},    // by clip name
        {"Idle", 0, true, 0, 0},    // a state without a clip poses nothing
        {"Missing", 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Idle and Missing write nothing, so a pose left over from the case before would be read
        // as theirs.
        obj->transform().setLocalPosition({0, 0, 0});
        EXPECT_EQ(anim->sampleAt(c.name, c.time), c.found);
        EXPECT_FLOAT_EQ(x(), c.x);
        EXPECT_FLOAT_EQ(y(), c.y);
    }
    EXPECT_EQ(anim->currentStateName(), "Spin");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
}

TEST_F(AnimatorFixture, ClipsListsEachClipOnce) {
    // Shares Spin's clip under a second state whose loop flag goes against the clip's. The list
    // must skip the repeat, and Idle too, which has no clip.
    anim->states.push_back({"SpinAgain", anim->states[3].clip, false});
    std::vector<std::string> names;
    for (auto& c : anim->clips()) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Pop", "Lift", "Spin"}));
    EXPECT_FALSE(anim->states.back().loops()) << "the state's loop flag wins over the clip's";
}

TEST_F(AnimatorFixture, UnknownStateNamesAreReportedWhenTheObjectWakes) {
    auto* o = engine::SceneObject::create("Cam");
    // Inactive while the fields are filled in, so the component wakes with them complete and the
    // name checks run at setActive(true).
    o->setActive(false);
    auto* a = o->addComponent<Animator>();
    a->states = {{"Checkpoint0", nullptr, std::nullopt}};
    a->defaultState = "Start";
    a->transitions = {{"Checkpoint0", "Checkpoint1", "Go", "", true}};
    engine::LogCapture log;
    o->setActive(true);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "Animator on 'Cam': default state 'Start' is not one of its states"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "Animator on 'Cam': transition to unknown state 'Checkpoint1'"));
    a->setTrigger("Go");
    // With the default unknown the first state is entered, and the transition to an unknown state
    // does not fire although its trigger is set.
    step();
    EXPECT_EQ(a->currentStateName(), "Checkpoint0");
}

// The shape a scene file gives, through the registry as the loader uses it.
TEST(AnimatorFields, ReadFromSceneData) {
    const engine::TypeInfo* info = engine::TypeRegistry::find("Animator");
    ASSERT_NE(info, nullptr);
    Animator a;
    engine::PlainContext ctx;
    const auto states = nlohmann::json::parse(R"([
        {"name": "Idle", "clip": {"length": 1, "loop": true,
                                  "curves": [{"property": "localScale.y", "keys": [[0, 1], [1, 2]], "linear": true}]}},
        {"name": "Pop", "clip": {"curves": [{"property": "localPosition.x", "keys": [[0, 0], [0.5, 3]]}]}, "loop": true}
    ])");
    const auto transitions = nlohmann::json::parse(R"([
        {"from": "Idle", "to": "Pop", "trigger": "Pop"},
        {"from": "*", "to": "Idle", "bool": "Rest", "value": false},
        {"from": "Pop", "to": "Idle"}
    ])");
    ASSERT_TRUE(info->field("states")->set(a, states, ctx)) << ctx.error();
    ASSERT_TRUE(info->field("transitions")->set(a, transitions, ctx)) << ctx.error();
    ASSERT_EQ(a.states.size(), 2u);
    // The state gives no loop flag of its own, so the clip's counts.
    EXPECT_TRUE(a.states[0].loops());
    EXPECT_FLOAT_EQ(a.states[0].clip->curves[0].curve.evaluate(0.5f), 1.5f) << "linear keys";
    EXPECT_FLOAT_EQ(a.states[1].length(), 0.5f) << "length defaults to the last key";
    // The clip is written in place without a name and takes that of its state.
    EXPECT_EQ(a.states[1].clip->name, "Pop");
    ASSERT_EQ(a.transitions.size(), 3u);
    EXPECT_EQ(a.transitions[0].trigger, "Pop");
    EXPECT_EQ(a.transitions[1].boolName, "Rest");
    EXPECT_FALSE(a.transitions[1].value);
    EXPECT_FALSE(a.transitions[2].onTrigger() || a.transitions[2].onBool());
}

TEST(AnimatorFields, RefuseMalformedEntries) {
    const engine::TypeInfo* info = engine::TypeRegistry::find("Animator");
    ASSERT_NE(info, nullptr);
    // json is a bad value for the field, and message is a part of the error it must give, not the
    // whole text.
    struct Case {
        const char* field;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"states", R"([{"clip": null}])", "a state is {\"name\": text"},
        {"states", R"([{"name": "A", "speed": 2}])", "state 'A': unknown field 'speed'"},
        {"states", R"([{"name": "A", "clip": {"curves": [{"property": "rotation.w", "keys": []}]}}])",
         "unknown property 'rotation.w'"},
        {"states", R"([{"name": "A", "clip": {"length": -1}}])", "field 'length'"},
        {"transitions", R"([{"from": "A", "to": "B", "trigger": "T", "bool": "B"}])",
         "a trigger and a bool cannot both decide it"},
        {"transitions", R"([{"from": "A", "to": "B", "value": true}])", "\"value\" needs a \"bool\""},
        {"transitions", R"([{"from": "A"}])", "a transition is {\"from\", \"to\"}"},
        {"transitions", R"([{"from": "A", "to": "B", "when": 1}])", "unknown field 'when'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Animator a;
        engine::PlainContext ctx;
        EXPECT_FALSE(info->field(c.field)->set(a, nlohmann::json::parse(c.json), ctx));
        EXPECT_NE(ctx.error().find(c.message), std::string::npos) << ctx.error();
        EXPECT_TRUE(a.states.empty() && a.transitions.empty()) << "nothing is half-read";
    }
}

}  // namespace
