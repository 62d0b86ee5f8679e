/*
 * Runs interface animations as coroutines. A public method checks its element for null and passes
 * a coroutine to startOn, which gives it to the scheduler under the caller's behaviour. An element
 * can go away between frames, so the coroutines hold it by Ref and test it again after a wait
 * before touching it. Step sizes come from the frame time, except in moveTowards, where the caller
 * sets the distance per frame. The script entries at the end go through the same public methods,
 * so both routes share the null handling.
 */
#include "korvex/UIUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiLayout.h"

namespace KorvexUtils {

namespace {

using engine::Ref;
using engine::Routine;
using engine::Vector2;

// An empty std::function would throw when called, so callers may pass none.
void run(const std::function<void()>& action) {
    if (action) action();
}

// With a null behaviour the routine never reaches the scheduler and the handle is empty.
engine::RoutineHandle startOn(engine::Behaviour* behaviour, Routine routine) {
    if (!behaviour) return {};
    return engine::RoutineScheduler::current().start(*behaviour, std::move(routine));
}

// Parameters are taken by value because the coroutine outlives the call that made it; references
// would dangle after the first wait.
Routine fade(Ref<engine::UiGroup> group, bool fadeIn, float time, std::function<void()> action) {
    if (!group) co_return;
    group->setAlpha(fadeIn ? 0.0f : 1.0f);
    // A time of 0 gives an infinite rate: the first step lands on the end value.
    const float rate = 1.0f / time;
    // With time 0.5 the rate is 2 a second, so frames of 0.02 s add 0.04 and a fade in takes 25
    // steps. The loop also ends when the group is gone, and the callback still runs then, unlike
    // in moveTowards and scaleTo.
    while (group && (fadeIn ? group->alpha() < 0.99f : group->alpha() > 0.01f)) {
        const float step = rate * engine::Time::deltaTime();
        group->setAlpha(std::clamp(group->alpha() + (fadeIn ? step : -step), 0.0f, 1.0f));
        co_await engine::nextFrame();
    }
    co_await engine::nextFrame();
    run(action);
}

// Whole UTF-8 sequences, so a letter never shows half-typed.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so two bytes. A stray
        // continuation byte or an invalid lead counts as one, which keeps the loop advancing.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the string is shortened to the bytes left; n stays at
        // least 1 because i is below the size.
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Appends to whatever the label shows at that moment, so text set elsewhere during the typing
// stays in.
Routine type(Ref<engine::Text> label, std::vector<std::string> chars, Ref<engine::AudioSource> source,
             float interval) {
    for (const std::string& ch : chars) {
        co_await engine::seconds(interval);
        // The label may have been destroyed during the wait; typing then ends without another
        // sound.
        if (!label) co_return;
        label->setText(label->text() + ch);
        if (source && ch != " ") {
            source->stop();
            source->play();
        }
    }
}

// Moves in a straight line and writes the exact target on the last step, so the equality test can
// succeed on the next frame. If the rectangle goes away first, the callback does not run.
Routine moveTowards(Ref<engine::RectTransform> rect, Vector2 target, float maxDelta,
                    std::function<void()> action) {
    while (rect) {
        const Vector2 now = rect->anchoredPosition();
        if (now == target) {
            co_await engine::nextFrame();
            run(action);
            co_return;
        }
        const Vector2 d = target - now;
        const float dist = d.magnitude();
        // From (0, 0) to (30, 40) with maxDelta 10, dist is 50 and the first step lands on (6, 8).
        // The dist == 0 test prevents a division by zero even when maxDelta is negative.
        rect->setAnchoredPosition(dist <= maxDelta || dist == 0 ? target : now + d / dist * maxDelta);
        co_await engine::nextFrame();
    }
}

// Changes y and then x by the same step each frame. The axis with less to cover finishes first and
// is held at its target while the other goes on.
Routine scaleTo(Ref<engine::RectTransform> rect, Vector2 target, float speed, bool localScale,
                std::function<void()> action) {
    if (!rect) co_return;
    // The real width and height: on a stretched rectangle the size delta is only what is added
    // to the anchors' span, so it is the span that is measured and the delta that is adjusted.
    const bool onCanvas = rect->sceneObject().getComponentInParent<engine::Canvas>() != nullptr;
    // These lambdas capture the coroutine's own variables by reference, which stay alive across
    // waits in its frame. They dereference rect, so call them only after it has been tested.
    auto realSize = [&]() -> Vector2 {
        if (!onCanvas) return rect->sizeDelta();
        return engine::UiLayout::sizeOf(*rect,
                                        {float(engine::Screen::width()), float(engine::Screen::height())});
    };
    auto current = [&]() -> Vector2 {
        if (localScale) return {rect->localScale().x, rect->localScale().y};
        return realSize();
    };
    auto write = [&](Vector2 v, bool snapped) {
        if (localScale) {
            rect->setLocalScale({v.x, v.y, snapped ? 1.0f : rect->localScale().z});
            return;
        }
        // Only the difference between wanted and measured size goes into the delta. A stretched
        // rectangle with a span of 800 and a delta of -100 measures 700; asking for 710 makes the
        // delta -90.
        const Vector2 now = realSize();
        Vector2 delta = rect->sizeDelta();
        delta.x += v.x - now.x;
        delta.y += v.y - now.y;
        rect->setSizeDelta(delta);
    };
    const Vector2 start = current();
    // The direction is fixed at the start, so passing the target can be recognised on later
    // frames. An axis already at its target counts as going down, and the first step snaps it
    // back.
    const bool upX = target.x > start.x, upY = target.y > start.y;
    while (rect) {
        Vector2 v = current();
        // A size is measured back through the layout's float sums, so it lands within a rounding
        // step of its target rather than on it.
        auto close = [](float a, float b) {
            // The tolerance grows with the target: 0.05 for a target of 500, but never under
            // 0.0001.
            return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
        };
        if (localScale ? v == target : close(v.x, target.x) && close(v.y, target.y)) {
            co_await engine::nextFrame();
            run(action);
            co_return;
        }
        const float step = speed * engine::Time::deltaTime();
        bool snapped = false;
        v.y += upY ? step : -step;
        // With height 50, target 50 and a step of 4, v.y becomes 46, which is past the target
        // going down, so it is set back to 50.
        if (upY ? v.y >= target.y : v.y <= target.y) {
            v.y = target.y;
            snapped = true;
        }
        write(v, snapped);
        // Read again so that the write for x carries the y just stored. Clearing snapped makes the
        // second write reset the z scale only if x itself arrives.
        v = current();
        snapped = false;
        v.x += upX ? step : -step;
        if (upX ? v.x >= target.x : v.x <= target.x) {
            v.x = target.x;
            snapped = true;
        }
        write(v, snapped);
        co_await engine::nextFrame();
    }
}

}  // namespace

engine::RoutineHandle UIUtils::FadeTransition(engine::Behaviour* behaviour, engine::UiGroup* uiToFade,
                                              bool fadeIn, float time, std::function<void()> action) {
    if (!uiToFade) return {};
    return startOn(behaviour, fade(uiToFade, fadeIn, time, std::move(action)));
}

void UIUtils::TypeText(engine::Behaviour* _monoBehaviourHandler, engine::Text* _textObject,
                       std::string _typedText, float& typeTime, engine::AudioSource* source,
                       float _letterInterval) {
    std::vector<std::string> chars = characters(_typedText);
    // Counted in characters, not bytes, and set before the null test, so the caller gets the
    // duration even without a label. Twenty characters at 0.05 s give 1 s.
    typeTime = float(chars.size()) * _letterInterval;
    if (!_textObject) return;
    // Cleared here because the routine only appends.
    _textObject->setText("");
    startOn(_monoBehaviourHandler, type(_textObject, std::move(chars), source, _letterInterval));
}

engine::RoutineHandle UIUtils::MoveTowardsUI(engine::Behaviour* behaviour, engine::RectTransform* rect,
                                             engine::Vector2 finalAnchoredPos, float maxDistanceDelta,
                                             std::function<void()> action) {
    if (!rect) return {};
    return startOn(behaviour, moveTowards(rect, finalAnchoredPos, maxDistanceDelta, std::move(action)));
}

engine::RoutineHandle UIUtils::ScaleToUI(engine::Behaviour* behaviour, engine::RectTransform* rect,
                                         engine::Vector2 finalAnchoredPos, float Speed, bool IsLocalScale,
                                         std::function<void()> action) {
    if (!rect) return {};
    return startOn(behaviour, scaleTo(rect, finalAnchoredPos, Speed, IsLocalScale, std::move(action)));
}

engine::Vector2 UIUtils::CenterAnchoredPos(engine::RectTransform* obj, float desiredCenterX,
                                           float desiredCenterY) {
    if (!obj) return {};
    engine::SceneObject* parent = obj->sceneObject().parentObject();
    // The search begins at the parent, so a canvas on the element itself is not used.
    engine::Canvas* canvas = parent ? parent->getComponentInParent<engine::Canvas>() : nullptr;
    Vector2 size;
    if (canvas)
        if (auto* cr = canvas->sceneObject().transformAs<engine::RectTransform>())
            size = engine::UiLayout::sizeOf(
                *cr, {float(engine::Screen::width()), float(engine::Screen::height())});
    const Vector2 a = obj->anchoredPosition();
    // With anchorMin.x 0, a wanted fraction of 0.5, a canvas 800 wide and a.x 10, the result is
    // 0.5 * 800 + 10 = 410. Nothing is moved; the caller applies the result.
    return {a.x + std::fabs(obj->anchorMin().x - desiredCenterX) * size.x,
            a.y + std::fabs(obj->anchorMin().y - desiredCenterY) * size.y};
}

}  // namespace KorvexUtils

// --- script access ---
#include "engine/core/StaticRegistry.h"
#include "korvex/StaticArgs.h"

namespace KorvexUtils {
namespace {

using engine::EventList;
using engine::Ref;

// References arrive as Ref and are passed on with get(), leaving null handling to the UIUtils
// methods. The unary plus turns a captureless lambda into a plain function pointer.
void registerStatics() {
    using R = engine::StaticRegistry;
    R::op(
        "UIUtils.FadeTransition",
        +[](Ref<engine::Behaviour> b, Ref<engine::UiGroup> g, bool fadeIn, float time, EventList action) {
            return routineId(UIUtils::FadeTransition(b.get(), g.get(), fadeIn, time, asAction(action)));
        });
    // Answers typeTime, the out value.
    R::op(
        "UIUtils.TypeText", +[](Ref<engine::Behaviour> b, Ref<engine::Text> label, std::string text,
                                Ref<engine::AudioSource> source, float interval) {
            // A script has no reference parameter to receive the duration, so a local takes it and
            // becomes the result.
            float typeTime = 0;
            UIUtils::TypeText(b.get(), label.get(), std::move(text), typeTime, source.get(), interval);
            return typeTime;
        });
    R::op(
        "UIUtils.MoveTowardsUI", +[](Ref<engine::Behaviour> b, Ref<engine::RectTransform> r, Vector2 to,
                                     float step, EventList action) {
            return routineId(UIUtils::MoveTowardsUI(b.get(), r.get(), to, step, asAction(action)));
        });
    R::op(
        "UIUtils.ScaleToUI", +[](Ref<engine::Behaviour> b, Ref<engine::RectTransform> r, Vector2 to,
                                 float speed, bool isLocalScale, EventList action) {
            return routineId(UIUtils::ScaleToUI(b.get(), r.get(), to, speed, isLocalScale, asAction(action)));
        });
    R::op(
        "UIUtils.CenterAnchoredPos", +[](Ref<engine::RectTransform> r, float x, float y) {
            return UIUtils::CenterAnchoredPos(r.get(), x, y);
        });
}

}  // namespace
TONVIA_STATICS(UIUtils, registerStatics);
}  // namespace KorvexUtils
