/*
 * Turns level names, scene names and difficulties into each other's strings and preference keys,
 * and runs the timed tweens of position, rotation, scale, fog and camera offset. The key helpers
 * are plain lookups that log and fall back rather than fail. A tween passes through three layers:
 * an entry point taking a behaviour calls the overload or sibling that returns a routine, which
 * turns raw pointers into refs, copies the curve where there is one and calls the private
 * coroutine holding the loop. Tweens share no state with each other, so two that write the same
 * property overwrite one another frame by frame.
 */
#include "game/motion/Utilities.h"

#include <optional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSettings.h"
#include "game/motion/CameraOffsetTarget.h"
#include "game/motion/TweenMath.h"
#include "game/progress/PlayerPrefKeys.h"

// ---- Level names and keys -----------------------------------------------------------------

namespace {

constexpr std::string_view UnknownLevelMsg = "Unknown Level! Please recheck this script.";

// The scene name is a view onto a string literal, so a row owns nothing and its text lives as long
// as the program.
struct LevelRow {
    LevelName level;
    std::string_view sceneName;
};

// In the order scene names are matched.
constexpr LevelRow levelScenes[] = {
    {LevelName::Beginning, "Game4"}, {LevelName::Garden, "Game2"}, {LevelName::FairyTale, "FairyTale"},
    {LevelName::Cube, "Cube"},       {LevelName::Dream, "Dream"},
};

// Null for a value outside the enumeration.
const std::string* levelCode(LevelName level) {
    // There is no default case, so a value cast from an out-of-range integer falls past the switch
    // to the null return.
    switch (level) {
        case LevelName::Beginning:
            return &PlayerPrefKeys::BEGINNING;
        case LevelName::Garden:
            return &PlayerPrefKeys::GARDEN;
        case LevelName::Dream:
            return &PlayerPrefKeys::DREAM;
        case LevelName::FairyTale:
            return &PlayerPrefKeys::FAIRYTALE;
        case LevelName::Cube:
            return &PlayerPrefKeys::CUBE;
    }
    return nullptr;
}

// Follows the same contract as levelCode: the pointer refers to a shared key string that the
// caller must not keep changing or free, and null means the value is not a known difficulty.
const std::string* difficultyCode(LevelDifficulty difficulty) {
    switch (difficulty) {
        case LevelDifficulty::Easy:
            return &PlayerPrefKeys::DIFF_EASY;
        case LevelDifficulty::Normal:
            return &PlayerPrefKeys::DIFF_NORMAL;
        case LevelDifficulty::Hard:
            return &PlayerPrefKeys::DIFF_HARD;
    }
    return nullptr;
}

}  // namespace

// The fallback is also the proper answer for "Game4", so a caller cannot tell a failed match from
// a real one by the result; only the log shows it. A name that differs in case counts as unknown.
LevelName Utilities::ParseSceneNameToLevelName(std::string_view sceneName) {
    for (const auto& row : levelScenes)
        if (row.sceneName == sceneName) return row.level;
    engine::Log::error(UnknownLevelMsg);
    return LevelName::Beginning;
}

// The fallback is the scene of Beginning, which keeps both directions in step: parsing the
// returned name gives Beginning again. Change the two fallbacks together.
std::string Utilities::ParseLevelNameToSceneName(LevelName levelName) {
    for (const auto& row : levelScenes)
        if (row.level == levelName) return std::string(row.sceneName);
    engine::Log::error(UnknownLevelMsg);
    return "Game4";
}

// Joins prefix, level code and difficulty code in that order, so infoType 1 with Garden and Hard
// gives PERCENT_KEY + GARDEN + DIFF_HARD. Changing the order or a part would make values saved
// under the old keys unreachable.
std::string Utilities::GenerateKey(int infoType, LevelName levelType, LevelDifficulty difficultyType) {
    std::string key;
    if (infoType == 0) {
        key = PlayerPrefKeys::STARS_KEY;
    } else if (infoType == 1) {
        key = PlayerPrefKeys::PERCENT_KEY;
    } else {
        // The expected way to ask for the current level key, hence not a warning.
        engine::Log::info("Type not provided! Generating Current Level Key");
    }

    if (const std::string* code = levelCode(levelType)) {
        key += *code;
    } else {
        // The key is still returned, without its level part, so every unknown level shares one key
        // for a given type and difficulty.
        engine::Log::error("Error with generating key");
    }

    // An unknown difficulty just leaves its code out.
    if (const std::string* code = difficultyCode(difficultyType)) key += *code;
    return key;
}

// ---- Tweens -------------------------------------------------------------------------------
// Every loop here is the same: end once T has passed I (T equal to I still steps), advance T by
// the scaled frame step, write, wait a frame. A target that has gone away ends the routine.

namespace {

using engine::AnimationCurve;
using engine::Color;
using engine::Quaternion;
using engine::Ref;
using engine::Routine;
using engine::SceneObject;
using engine::Time;
using engine::Transform;
using engine::Vector3;

// All parameters are taken by value because the coroutine lives on across frames, long after its
// caller has returned; a reference here could dangle at the first wait.
Routine lerpPos3D(Ref<Transform> target, Vector3 startPos, Vector3 destination, float timeInterval, bool hide,
                  std::optional<AnimationCurve> curve, bool isLocal) {
    float elapsed = 0;
    // With a duration of 1 and steps of 0.4, T runs 0.4, 0.8, 1.2 and the loop ends. With steps of
    // 0.5 it runs 0.5, 1.0 and then 1.5, because 1.0 still passes the test. A zero duration still
    // takes one step.
    while (elapsed <= timeInterval) {
        // Tested on every pass, since the target may be destroyed during the wait at the bottom of
        // the loop.
        if (!target) co_return;
        // Time advances before the write, so the first value written is already one frame along,
        // not startPos.
        elapsed += Time::deltaTime();
        float q = curve ? curve->evaluate(TweenMath::curveTime(elapsed, timeInterval))
                        : TweenMath::progress(elapsed, timeInterval);
        // The clamp makes a late last step land on the destination instead of beyond it. It also
        // flattens a curve that overshoots: a value of 1.2 is written as 1.
        Vector3 value = TweenMath::lerp(startPos, destination, TweenMath::clamp01(q));
        if (isLocal)
            target->setLocalPosition(value);
        else
            target->setPosition(value);
        // Comes after the write, so the object is hidden at its last position. T is compared after
        // its advance, which makes this true on the final step.
        if (hide && elapsed >= timeInterval) target->sceneObject().setActive(false);
        co_await engine::nextFrame();
    }
}

// Same loop as lerpPos3D, but with no hide option, and the quaternions are blended along an arc.
Routine lerpRotation3D(Ref<Transform> target, Quaternion startRot, Quaternion destination, float timeInterval,
                       std::optional<AnimationCurve> curve, bool isLocal) {
    float elapsed = 0;
    while (elapsed <= timeInterval) {
        if (!target) co_return;
        elapsed += Time::deltaTime();
        // The curve's value goes in unclamped; the interpolation clamps it.
        float q = curve ? curve->evaluate(TweenMath::curveTime(elapsed, timeInterval))
                        : TweenMath::progress(elapsed, timeInterval);
        Quaternion value = TweenMath::slerp(startRot, destination, q);
        if (isLocal)
            target->setLocalRotation(value);
        else
            target->setRotation(value);
        co_await engine::nextFrame();
    }
}

// When the target goes away the routine ends at once and onComplete is not called. With hide set,
// the runner should not sit on the hidden object if onComplete matters, because deactivating the
// runner's object stops the routine.
Routine lerpScale3D(Ref<Transform> target, Vector3 startScale, Vector3 destination, float timeInterval,
                    bool hide, std::optional<AnimationCurve> curve, std::function<void()> onComplete) {
    float elapsed = 0;
    // Strictly below the duration: the scale tween is the one that never takes the extra step.
    while (elapsed < timeInterval) {
        if (!target) co_return;
        elapsed += Time::deltaTime();
        float p = TweenMath::progress(elapsed, timeInterval);
        float q = curve ? curve->evaluate(p) : p;
        target->setLocalScale(TweenMath::lerp(startScale, destination, TweenMath::clamp01(q)));
        // Here this holds on one step at most: once T reaches the duration, the strict loop test
        // lets no further step run.
        if (hide && elapsed >= timeInterval) target->sceneObject().setActive(false);
        co_await engine::nextFrame();
    }
    // The test is needed because calling an empty std::function throws.
    if (onComplete) onComplete();
    co_await engine::nextFrame();
}

// There is no target to lose, so it runs for its full time. With isFog false it still waits out
// the duration, so a routine awaiting it takes equally long.
Routine lerpColor(Color from, Color to, float timeInterval, bool isFog) {
    float elapsed = 0;
    while (elapsed <= timeInterval) {
        elapsed += Time::deltaTime();
        float q = TweenMath::clamp01(TweenMath::progress(elapsed, timeInterval));
        if (isFog) engine::RenderSettings::setFogColor(TweenMath::lerp(from, to, q));
        co_await engine::nextFrame();
    }
}

// The fog distances are global settings. A start tween and an end tween can run side by side,
// since each writes only its own distance.
Routine lerpFog(float first, float second, float wait, bool isFogEnd) {
    float elapsed = 0;
    while (elapsed <= wait) {
        elapsed += Time::deltaTime();
        float value = TweenMath::lerp(first, second, TweenMath::clamp01(TweenMath::progress(elapsed, wait)));
        if (isFogEnd)
            engine::RenderSettings::setFogEndDistance(value);
        else
            engine::RenderSettings::setFogStartDistance(value);
        co_await engine::nextFrame();
    }
}

Routine lerpPos3D2(Ref<SceneObject> object, Vector3 startPos, Vector3 destination, float timeInterval) {
    float elapsed = 0;
    while (elapsed <= timeInterval) {
        if (!object) co_return;
        // Looked up every step: the camera component may be replaced while the tween runs.
        auto* camera = object->getComponent<CameraOffsetTarget>();
        // An object that has lost its camera component ends the tween just as a destroyed object
        // does.
        if (!camera) co_return;
        elapsed += Time::deltaTime();
        // The offset swings on an arc around the origin. Halfway from (10, 0, 0) to (0, 0, 10) a
        // straight blend would shrink its length to about 7.07, while the arc keeps it at 10.
        camera->setCameraOffset(
            TweenMath::slerp(startPos, destination, TweenMath::progress(elapsed, timeInterval)));
        co_await engine::nextFrame();
    }
}

// Without a runner there is nothing to run the tween on; it is dropped unstarted.
void startOn(engine::Behaviour* behaviour, Routine routine) {
    // A scale tween dropped here never calls its onComplete, so callers that rely on the callback
    // need a non-null behaviour.
    if (behaviour) engine::RoutineScheduler::current().start(*behaviour, std::move(routine));
}

}  // namespace

// Not a coroutine itself: the ref and the curve copy are made during this call, even if the
// returned routine is started much later.
Routine Utilities::LerpPos3D(Transform* Object, Vector3 startPos, Vector3 destination, float timeInterval,
                             bool hide, const AnimationCurve* curve, bool isLocal) {
    return lerpPos3D(Object, startPos, destination, timeInterval, hide, TweenMath::copyCurve(curve), isLocal);
}

Routine Utilities::LerpPos3D2(SceneObject* Object, Vector3 startPos, Vector3 destination,
                              float timeInterval) {
    return lerpPos3D2(Object, startPos, destination, timeInterval);
}

Routine Utilities::LerpRotation3D(Transform* Object, Quaternion startRot, Quaternion destination,
                                  float timeInterval, const AnimationCurve* curve, bool isLocal) {
    return lerpRotation3D(Object, startRot, destination, timeInterval, TweenMath::copyCurve(curve), isLocal);
}

Routine Utilities::LerpScale3D(Transform* Object, Vector3 startScale, Vector3 destination, float timeInterval,
                               bool hide, const AnimationCurve* curve, std::function<void()> onComplete) {
    // The callback is moved along into the coroutine, which holds it until the tween ends.
    return lerpScale3D(Object, startScale, destination, timeInterval, hide, TweenMath::copyCurve(curve),
                       std::move(onComplete));
}

Routine Utilities::LerpColor(Color from, Color to, float timeInterval, bool isFog, SceneObject* /*obj*/) {
    return lerpColor(from, to, timeInterval, isFog);
}

Routine Utilities::LerpFog(float first, float second, float wait, bool isFogEnd) {
    return lerpFog(first, second, wait, isFogEnd);
}

void Utilities::LerpPos3DCurve(engine::Behaviour* behaviour, Transform* Object, Vector3 startPos,
                               Vector3 destination, float timeInterval, bool hide,
                               const AnimationCurve* curve, bool isLocal) {
    startOn(behaviour, LerpPos3D(Object, startPos, destination, timeInterval, hide, curve, isLocal));
}

// Despite its name this does not move the object; it tweens the offset held by the object's
// CameraOffsetTarget.
void Utilities::LerpPos3DSimple(engine::Behaviour* behaviour, SceneObject* Object, Vector3 startPos,
                                Vector3 destination, float timeInterval) {
    startOn(behaviour, LerpPos3D2(Object, startPos, destination, timeInterval));
}

// Passes a null curve, which makes the rotation linear in time; LerpRot3DCurve is the eased form.
void Utilities::LerpRot3D(engine::Behaviour* behaviour, Transform* Object, Quaternion startPos,
                          Quaternion destination, float timeInterval, bool isLocal) {
    startOn(behaviour, LerpRotation3D(Object, startPos, destination, timeInterval, nullptr, isLocal));
}

void Utilities::LerpRot3DCurve(engine::Behaviour* behaviour, Transform* Object, Quaternion startRot,
                               Quaternion destination, float timeInterval, const AnimationCurve* curve,
                               bool isLocal) {
    startOn(behaviour, LerpRotation3D(Object, startRot, destination, timeInterval, curve, isLocal));
}

void Utilities::LerpScale3D(engine::Behaviour* behaviour, Transform* Object, Vector3 startScale,
                            Vector3 destination, float timeInterval, bool hide, const AnimationCurve* curve,
                            std::function<void()> onComplete) {
    // The inner call has no behaviour argument, so it picks the overload that returns a routine
    // and does not recurse. The overloads of LerpColor and LerpFog work the same way.
    startOn(behaviour,
            LerpScale3D(Object, startScale, destination, timeInterval, hide, curve, std::move(onComplete)));
}

void Utilities::LerpColor(engine::Behaviour* behaviour, Color from, Color to, float timeInterval, bool isFog,
                          SceneObject* obj) {
    startOn(behaviour, LerpColor(from, to, timeInterval, isFog, obj));
}

void Utilities::LerpFog(engine::Behaviour* behaviour, float first, float second, float wait, bool isFogEnd) {
    startOn(behaviour, LerpFog(first, second, wait, isFogEnd));
}

namespace {
// tonvia-sim reaches the key helpers as Utilities.GenerateKey and so on.
void registerUtilitiesStatics() {
    engine::StaticRegistry::op("Utilities.GenerateKey", &Utilities::GenerateKey);
    engine::StaticRegistry::op("Utilities.ParseLevelNameToSceneName", &Utilities::ParseLevelNameToSceneName);
    // The lambda takes an owning string, which outlives the view made from it for the lookup. The
    // leading plus turns the lambda into a plain function pointer, like the two registrations
    // above.
    engine::StaticRegistry::op(
        "Utilities.ParseSceneNameToLevelName",
        +[](std::string name) { return Utilities::ParseSceneNameToLevelName(name); });
}
}  // namespace
TONVIA_STATICS(Utilities, registerUtilitiesStatics);
