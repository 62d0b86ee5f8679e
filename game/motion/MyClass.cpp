/*
 * Makes the routines that move, turn, scale, recolour and fade things over several frames. The
 * public methods turn raw pointers into Refs and copy curves before handing them to the routines
 * in the anonymous namespace, because those go on running long after the call has returned. A
 * timed tween adds the frame's time, writes the new value and waits for the next frame; those that
 * act on an object check its Ref again at each step. The fog routines write the global render
 * settings instead.
 */
#include "game/motion/MyClass.h"

#include <optional>
#include <utility>

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiGroup.h"
#include "game/motion/TweenMath.h"
#include "game/motion/Utilities.h"

namespace {

using engine::AnimationCurve;
using engine::Color;
using engine::Quaternion;
using engine::Ref;
using engine::Routine;
using engine::SceneObject;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

// Where the legacy level play leaves the fog once the world is shown again.
constexpr float OpenFogEnd = 47.0f;
constexpr float AlphaStep = 0.1f;
constexpr float AlphaStepWait = 0.05f;

// Parameters are taken by value on purpose: a coroutine keeps its own copies across waits, while a
// reference could dangle.
Routine lerpPos3D(Ref<SceneObject> object, Vector3 startPos, Vector3 destination, float timeInterval,
                  bool hide, std::optional<AnimationCurve> curve) {
    float elapsed = 0;
    // Tests the time before this frame is added, so the last step reaches or passes the duration.
    // With 0.4 s frames and a 1 s tween, the steps are at 0.4, 0.8 and 1.2, and the last one lands
    // on the destination through the cap in slerp. A zero duration still gets one step.
    while (elapsed <= timeInterval) {
        if (!object) co_return;
        elapsed += Time::deltaTime();
        // A curve value of 1 or more gives the destination itself, so a curve that overshoots is
        // cut off here.
        float q = curve ? curve->evaluate(TweenMath::curveTime(elapsed, timeInterval))
                        : TweenMath::progress(elapsed, timeInterval);
        object->transform().setPosition(TweenMath::slerp(startPos, destination, q));
        if (hide && elapsed >= timeInterval) object->setActive(false);
        co_await engine::nextFrame();
    }
}

// From 0 to 1 with progress 0.25, 0.5, 0.75 and 1, a channel goes 0.25, 0.625, 0.906 and 1.
// Without isFog no colour is written and the routine only lets the time pass.
Routine lerpColor(Color from, Color to, float timeInterval, bool isFog) {
    float r = from.r, g = from.g, b = from.b;
    float elapsed = 0;
    while (elapsed <= timeInterval) {
        elapsed += Time::deltaTime();
        // The clamp is needed because the float lerp extrapolates: the last step usually has a
        // progress above 1, and a zero duration gives infinity.
        float q = TweenMath::clamp01(TweenMath::progress(elapsed, timeInterval));
        // Eases towards `to` from the current colour, not from `from`: most of the change is early.
        r = TweenMath::lerp(r, to.r, q);
        g = TweenMath::lerp(g, to.g, q);
        b = TweenMath::lerp(b, to.b, q);
        if (isFog) engine::RenderSettings::setFogColor(Color(r, g, b, 1));
        co_await engine::nextFrame();
    }
}

Routine lerpRotation3D(Ref<SceneObject> object, Quaternion startPos, Quaternion destination,
                       float timeInterval) {
    float elapsed = 0;
    while (elapsed <= timeInterval) {
        if (!object) co_return;
        elapsed += Time::deltaTime();
        // No clamp here, as TweenMath::slerp returns the destination for any progress from 1 up.
        object->transform().setRotation(
            TweenMath::slerp(startPos, destination, TweenMath::progress(elapsed, timeInterval)));
        co_await engine::nextFrame();
    }
}

// Clamped because the results go into the unclamped lerp. Curves that swing below 0 or above 1 are
// therefore flattened at the ends.
float rectProgress(const std::optional<AnimationCurve>& curve, float elapsed, float timeInterval) {
    float q = curve ? curve->evaluate(TweenMath::curveTime(elapsed, timeInterval))
                    : TweenMath::progress(elapsed, timeInterval);
    return TweenMath::clamp01(q);
}

// The two rectangle tweens differ only in what they write.
template <class V, class Write>
Routine rectTween(Ref<SceneObject> object, V startPos, V destination, float timeInterval, float delay,
                  std::optional<AnimationCurve> curve, Write write) {
    // The object is first checked after the delay, so one that disappears meanwhile ends the
    // routine without a write.
    co_await engine::seconds(delay);
    float elapsed = 0;
    while (elapsed <= timeInterval) {
        if (!object) co_return;
        // Looked up anew each step, so no pointer is kept across a wait. An object without a
        // rectangle transform ends the tween quietly.
        auto* rect = object->transformAs<engine::RectTransform>();
        if (!rect) co_return;
        elapsed += Time::deltaTime();
        write(*rect, TweenMath::lerp(startPos, destination, rectProgress(curve, elapsed, timeInterval)));
        co_await engine::nextFrame();
    }
}

Routine lerpPos2D(Ref<SceneObject> object, Vector2 startPos, Vector2 destination, float timeInterval,
                  float delay, std::optional<AnimationCurve> curve) {
    // Not a coroutine itself: it only picks the setter. The lambda captures nothing, so storing it
    // in the routine ties it to no local variable.
    return rectTween(object, startPos, destination, timeInterval, delay, std::move(curve),
                     [](engine::RectTransform& r, Vector2 v) { r.setAnchoredPosition(v); });
}

Routine lerpScale2D(Ref<SceneObject> object, Vector3 startPos, Vector3 destination, float timeInterval,
                    float delay, std::optional<AnimationCurve> curve) {
    return rectTween(object, startPos, destination, timeInterval, delay, std::move(curve),
                     [](engine::RectTransform& r, Vector3 v) { r.setLocalScale(v); });
}

// The objects run one after another, so three objects at 2 s take about 6 s. The vector is the
// routine's own copy, which keeps the loop's reference valid across waits.
Routine lerpObjects(std::vector<Ref<SceneObject>> objects, Vector3 destination, float timeInterval) {
    for (const Ref<SceneObject>& object : objects) {
        // The next object takes its first step in the frame the previous one finished.
        float elapsed = 0;
        while (elapsed <= timeInterval) {
            // An empty Ref ends the whole routine, so the objects after it are not moved.
            if (!object) co_return;
            elapsed += Time::deltaTime();
            engine::Transform& t = object->transform();
            // Starts from the current position, not a stored one, so the steps compound and most
            // of the way is covered early, as in lerpColor.
            t.setPosition(
                TweenMath::slerp(t.position(), destination, TweenMath::progress(elapsed, timeInterval)));
            co_await engine::nextFrame();
        }
    }
}

// The test comes before the step, so the fog ends one past the target: 50 to 47 writes 49, 48, 47
// and 46. The start value itself is not written, and equal values write nothing.
Routine lerpFloat(float first, float second, float wait) {
    float value = first;
    if (first > second) {
        while (value >= second) {
            value -= 1;
            engine::RenderSettings::setFogEndDistance(value);
            co_await engine::seconds(wait);
        }
    } else if (first < second) {
        // Unused by the game; mirrors the falling direction so the fog can be pulled back out.
        while (value <= second) {
            value += 1;
            engine::RenderSettings::setFogEndDistance(value);
            co_await engine::seconds(wait);
        }
    }
}

Routine changeAlphaRoutine(Ref<engine::UiGroup> group, float first, float second, float waitTime) {
    co_await engine::seconds(waitTime);
    float value = first;
    while (value <= second) {
        if (!group) co_return;
        value += AlphaStep;
        group->setAlpha(value);
        co_await engine::seconds(AlphaStepWait);
    }
}

Routine hideRoutine(float hideTime) {
    co_await engine::seconds(hideTime);
    // Fog is global, so there is no object to check after the wait.
    engine::RenderSettings::setFogEndDistance(OpenFogEnd);
}

}  // namespace

Routine MyClass::LerpPos3D(SceneObject* Object, Vector3 startPos, Vector3 destination, float timeInterval,
                           bool hide, const AnimationCurve* curve) const {
    // The Ref is made here, at the call, and the curve copied, so the caller's curve need not
    // outlive the tween.
    return lerpPos3D(Object, startPos, destination, timeInterval, hide, TweenMath::copyCurve(curve));
}

Routine MyClass::LerpColor(Color from, Color to, float timeInterval, bool isFog, SceneObject* /*obj*/) const {
    return lerpColor(from, to, timeInterval, isFog);
}

Routine MyClass::LerpRotation3D(SceneObject* Object, Quaternion startPos, Quaternion destination,
                                float timeInterval, const AnimationCurve* /*curve*/) const {
    return lerpRotation3D(Object, startPos, destination, timeInterval);
}

Routine MyClass::LerpPos2D(SceneObject* Object, Vector2 startPos, Vector2 destination, float timeInterval,
                           float delay, const AnimationCurve* curve) const {
    return lerpPos2D(Object, startPos, destination, timeInterval, delay, TweenMath::copyCurve(curve));
}

Routine MyClass::LerpScale2D(SceneObject* Object, Vector3 startPos, Vector3 destination, float timeInterval,
                             float delay, const AnimationCurve* curve) const {
    return lerpScale2D(Object, startPos, destination, timeInterval, delay, TweenMath::copyCurve(curve));
}

Routine MyClass::LerpPos3D2(SceneObject* Object, Vector3 startPos, Vector3 destination,
                            float timeInterval) const {
    return Utilities::LerpPos3D2(Object, startPos, destination, timeInterval);
}

Routine MyClass::LerpObjects(std::vector<SceneObject*> Object, Vector3 destination,
                             float timeInterval) const {
    // The iterator pair builds one Ref from each raw pointer, in the same order, which is also the
    // order they move in.
    return lerpObjects(std::vector<Ref<SceneObject>>(Object.begin(), Object.end()), destination,
                       timeInterval);
}

Routine MyClass::LerpFloat(float first, float second, float wait) const {
    return lerpFloat(first, second, wait);
}

Routine MyClass::changeAlpha(engine::UiGroup* group, float first, float second, float waitTime) const {
    // The pointer becomes a Ref here, which lets the routine notice after each wait that the group
    // is gone.
    return changeAlphaRoutine(group, first, second, waitTime);
}

Routine MyClass::hide(float hideTime) const { return hideRoutine(hideTime); }
