/*
 * Moves a content rectangle within a view by dragging, wheel, glide and elastic return. Each way
 * works out a wanted anchored position, corrects it with boundsOffset() where the movement type
 * calls for it, and hands it to moveContentTo(), which holds back the axes that do not scroll and
 * tells the listeners. Drag events place the content at once; lateUpdate() measures the speed that
 * results and spends it after the release.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiLayout.h"

namespace engine {

TONVIA_COMPONENT(ScrollView);

namespace {

// How far past the edge an elastic view lets the content go for a pull of `over`.
float rubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // Approaches viewSize but never reaches it: a pull of 100 in a view of 200 yields about 43.
    // The sign follows `over`.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// The critically damped spring the elastic return rides on.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the elasticity is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

void ScrollView::describe(TypeBuilder<ScrollView>& t) {
    t.field("content", &ScrollView::content)
        .field("viewport", &ScrollView::viewport)
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical)
        .field("movementType", &ScrollView::movementType)
        .field("elasticity", &ScrollView::elasticity)
        .field("inertia", &ScrollView::inertia)
        .field("decelerationRate", &ScrollView::decelerationRate)
        .field("scrollSensitivity", &ScrollView::scrollSensitivity)
        .field("onValueChanged", &ScrollView::onValueChanged)
        .property("velocity", &ScrollView::velocity, &ScrollView::setVelocity)
        .property("normalizedPosition", &ScrollView::normalizedPosition, &ScrollView::setNormalizedPosition)
        .op("stopMovement", &ScrollView::stopMovement);
}

// Gives both rectangles in the view's own space, with the view starting at 0, 0. False means there
// is no content or no rectangle to view it through, and the outputs are then not to be used.
bool ScrollView::bounds(Bounds& view, Bounds& c) const {
    RectTransform* ct = content.get();
    if (!ct) return false;
    const RectTransform* vt = viewport.get();
    // Without a viewport, this object's own rectangle is the view.
    if (!vt) vt = sceneObject().transformAs<RectTransform>();
    if (!vt) return false;
    Vector2 screen{float(Screen::width()), float(Screen::height())};
    Vector2 viewSize = UiLayout::sizeOf(*vt, screen);
    view = {0, 0, viewSize.x, viewSize.y};
    RectTransform::Rect r = ct->rectIn(viewSize);
    Vector3 lp = ct->localPosition();
    Vector3 k = ct->localScale();
    float px = r.x + lp.x + ct->pivot().x * r.width, py = r.y + lp.y + ct->pivot().y * r.height;
    // Scale works about the pivot: a width of 100 at scale 2, with a centred pivot at 50, spans
    // -50 to 150.
    c.minX = px - ct->pivot().x * r.width * k.x;
    c.maxX = c.minX + r.width * k.x;
    c.minY = py - ct->pivot().y * r.height * k.y;
    c.maxY = c.minY + r.height * k.y;
    // Content smaller than the view behaves as if it filled it, aligned by its pivot.
    auto grow = [](float& lo, float& hi, float viewLen, float pivot) {
        // A pivot of 1 puts the whole excess on the low side, so short content stays at the top;
        // 0.5 centres it.
        float excess = viewLen - (hi - lo);
        if (excess > 0) {
            lo -= excess * pivot;
            hi += excess * (1 - pivot);
        }
    };
    grow(c.minX, c.maxX, view.maxX - view.minX, ct->pivot().x);
    grow(c.minY, c.maxY, view.maxY - view.minY, ct->pivot().y);
    return true;
}

// Returns what must be added, once the content has moved by delta, to close a gap at an edge. With
// the view at 0 to 300 and content at -50 to 400, a delta of 80 puts the low edge at 30 and gives
// -30. After bounds() has grown the content, both edges cannot show a gap at once.
Vector2 ScrollView::boundsOffset(Vector2 delta) const {
    Bounds view, c;
    if (movementType == ScrollMovement::Unrestricted || !bounds(view, c)) return {};
    Vector2 offset;
    auto axis = [](float lo, float hi, float vlo, float vhi) {
        if (lo > vlo) return vlo - lo;
        if (hi < vhi) return vhi - hi;
        return 0.0f;
    };
    if (horizontal) offset.x = axis(c.minX + delta.x, c.maxX + delta.x, view.minX, view.maxX);
    if (vertical) offset.y = axis(c.minY + delta.y, c.maxY + delta.y, view.minY, view.maxY);
    return offset;
}

void ScrollView::moveContentTo(Vector2 anchored) {
    RectTransform* ct = content.get();
    if (!ct) return;
    Vector2 now = ct->anchoredPosition();
    if (!horizontal) anchored.x = now.x;
    if (!vertical) anchored.y = now.y;
    // Listeners hear only of real moves, not of each frame or event that asks for the same place.
    if (anchored == now) return;
    ct->setAnchoredPosition(anchored);
    onValueChanged.invoke();
}

void ScrollView::onInitializePotentialDrag(const PointerEventData&) { velocity_ = {}; }

void ScrollView::onBeginDrag(const PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    // The drag is measured from these two starting points, not added up event by event, so the
    // damping past an edge does not compound.
    contentStart_ = content->anchoredPosition();
    pointerStart_ = e.position;
    velocity_ = {};
}

void ScrollView::onDrag(const PointerEventData& e) {
    RectTransform* ct = content.get();
    if (!dragging_ || !ct) return;
    // At scale 2, a drag of 30 pixels right and 60 down becomes 15 and -30 canvas units.
    float s = e.scale > 0 ? e.scale : 1;
    // Screen y grows down, canvas y up.
    Vector2 pointerDelta{(e.position.x - pointerStart_.x) / s, -(e.position.y - pointerStart_.y) / s};
    Vector2 position = contentStart_ + axes(pointerDelta);
    // The offset brings the content back to the edge; an elastic view then gives part of the pull
    // back below.
    Vector2 offset = boundsOffset(position - ct->anchoredPosition());
    position += offset;
    if (movementType == ScrollMovement::Elastic) {
        Bounds view, c;
        if (bounds(view, c)) {
            if (offset.x != 0) position.x -= rubberDelta(offset.x, view.maxX - view.minX);
            if (offset.y != 0) position.y -= rubberDelta(offset.y, view.maxY - view.minY);
        }
    }
    moveContentTo(position);
}

void ScrollView::onEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollView::onScroll(const PointerEventData& e) {
    RectTransform* ct = content.get();
    if (!ct) return;
    Vector2 d = e.scrollDelta;
    // A wheel on a view that only scrolls sideways moves it sideways.
    if (!vertical && horizontal && d.x == 0) d.x = d.y;
    // Wheel away from the user shows what is above: the content goes down.
    Vector2 position = ct->anchoredPosition() + axes(Vector2{d.x, -d.y} * scrollSensitivity);
    // An elastic view may be wheeled past its edge; lateUpdate() springs it back.
    if (movementType == ScrollMovement::Clamped) position += boundsOffset(position - ct->anchoredPosition());
    moveContentTo(position);
}

void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = {};
    // Keeps a move made while disabled from being read as speed.
    hasPrevious_ = false;
}

void ScrollView::lateUpdate() {
    RectTransform* ct = content.get();
    if (!ct) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = boundsOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = ct->anchoredPosition();
        float* pos[2] = {&position.x, &position.y};
        float* vel[2] = {&velocity_.x, &velocity_.y};
        float off[2] = {offset.x, offset.y};
        // Each axis settles by itself: one may spring back while the other glides. The glide loses
        // speed by time, not by frame: at a rate of 0.5, 400 units a second become 200 after one
        // second, however many steps it took.
        for (int a = 0; a < 2; ++a) {
            if (movementType == ScrollMovement::Elastic && off[a] != 0) {
                float target = *pos[a] + off[a];
                *pos[a] = smoothDamp(*pos[a], target, *vel[a], elasticity, dt);
                // The spring only nears its rest; a tenth of a unit out is home.
                if (std::fabs(target - *pos[a]) < 0.1f || std::fabs(*vel[a]) < 1) {
                    if (std::fabs(target - *pos[a]) < 0.1f) *pos[a] = target;
                    *vel[a] = 0;
                }
            } else if (inertia) {
                *vel[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                // Decay alone only nears zero; this cut-off ends the glide.
                if (std::fabs(*vel[a]) < 1) *vel[a] = 0;
                *pos[a] += *vel[a] * dt;
            } else {
                *vel[a] = 0;
            }
        }
        if (movementType == ScrollMovement::Clamped) {
            Vector2 back = boundsOffset(position - ct->anchoredPosition());
            position += back;
        }
        moveContentTo(position);
    }
    Vector2 now = ct->anchoredPosition();
    // The first frame has no earlier position to measure from, and a zero dt cannot be divided by.
    if (dragging_ && inertia && hasPrevious_ && dt > 0) {
        Vector2 measured = (now - previousPosition_) / dt;
        // Blends towards the measured speed, 20% in a frame of 0.02 seconds, so a finger that
        // rests before letting go bleeds the speed away.
        velocity_ = Vector2::lerpUnclamped(velocity_, measured, std::min(1.0f, dt * 10));
    }
    previousPosition_ = now;
    hasPrevious_ = true;
}

// 0 shows the low edge and 1 the high one. Content at -100 to 400 in a view of 300 has a range of
// 200 and reads 0.5; content that fits reads 0.
Vector2 ScrollView::normalizedPosition() const {
    Bounds view, c;
    if (!bounds(view, c)) return {};
    auto axis = [](float lo, float hi, float vlo, float vhi) {
        float range = (hi - lo) - (vhi - vlo);
        return range <= 0 ? 0.0f : (vlo - lo) / range;
    };
    return {axis(c.minX, c.maxX, view.minX, view.maxX), axis(c.minY, c.maxY, view.minY, view.maxY)};
}

void ScrollView::setNormalizedPosition(Vector2 p) {
    RectTransform* ct = content.get();
    Bounds view, c;
    if (!ct || !bounds(view, c)) return;
    Vector2 target = ct->anchoredPosition();
    auto axis = [](float lo, float hi, float vlo, float vhi, float n) {
        float range = (hi - lo) - (vhi - vlo);
        if (range <= 0) return 0.0f;
        // The inverse of normalizedPosition(): in that example, 1 wants the low edge at -200, a
        // shift of -100. The input is not clamped, and the velocity is left as it was.
        float wantLo = vlo - n * range;
        return wantLo - lo;
    };
    target.x += axis(c.minX, c.maxX, view.minX, view.maxX, p.x);
    target.y += axis(c.minY, c.maxY, view.minY, view.maxY, p.y);
    moveContentTo(target);
}

}  // namespace engine
