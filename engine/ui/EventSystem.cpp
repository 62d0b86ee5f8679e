/*
 * Turns pointer, scroll, key and controller input into calls on UI components. Presses, releases
 * and scrolls refresh the layout, find the topmost raycast target, climb to the nearest ancestor
 * with a fitting handler and deliver the event there. A record per pointer carries the press,
 * click and drag targets from pointerDown() through pointerMove() to pointerUp(), which clears
 * them. Typed keys go to the focused input field, while navigate() moves the button remembered by
 * the active FocusScope. A live modal scope confines pointer hits and navigation to itself.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"

namespace engine {

namespace {

// An Image or Text with raycastTarget off does not end the search, so a Button on the same object
// still makes it a target.
bool isRaycastTarget(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
            if (img->raycastTarget) return true;
        } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
            if (txt->raycastTarget) return true;
        } else if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const InputField*>(c.get())) {
            return true;
        }
    }
    return false;
}

// Left and top edges are inside, right and bottom are not, so neighbours never both claim a point:
// with x 0 and width 100, the point x = 100 belongs to the next rectangle.
bool contains(const UiRect& r, Vector2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// Climbs from the hit object to the nearest one with a live component implementing I, so a press
// on a label inside a button reaches the button. A null start gives null.
template <class I>
SceneObject* handlerFor(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parentObject())
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o;
    return nullptr;
}

// Every live handler on the object; a handler may destroy or deactivate what comes after it.
template <class I, class F>
void deliver(SceneObject* target, F&& call) {
    if (!target) return;
    // Collecting first keeps the calls out of the loop over components(), which a handler may
    // change. Each Ref is looked up again right before its call.
    std::vector<Ref<Component>> found;
    for (const auto& c : target->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) found.emplace_back(c.get());
    for (auto& r : found)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<I*>(c));
}

}  // namespace

EventSystem& EventSystem::current() {
    static EventSystem* es = [] {
        // Never deleted, so the pointer captured by the reset hook stays valid, and the hook is
        // added just once.
        auto* e = new EventSystem();
        Engine::instance().hooks().onReset.push_back([e] { e->reset(); });
        return e;
    }();
    return *es;
}

void EventSystem::reset() {
    pointers_.clear();
    // Clears the reference directly instead of going through setFocusedField(), so no focusLost()
    // call is made during a reset.
    focused_.reset();
    scopes_.clear();
    highlight_ = false;
    layout_ = UiLayout{};
}

// Finds the record for this id or appends a blank one. Records outlive the release, and appending
// may move the vector, so a returned reference holds only until another id is added or reset()
// runs.
EventSystem::Pointer& EventSystem::pointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
}

void EventSystem::relayout() { layout_.compute(Screen::width(), Screen::height()); }

SceneObject* EventSystem::raycastLaidOut(Vector2 position) const {
    const auto& els = layout_.elements();
    // Goes from last to first, so the later of two overlapping elements wins. A clipped element
    // must also hold the point within its clip, which stops a row scrolled out of view from being
    // hit. Reads layout_ as it stands, so callers run relayout() first.
    for (auto it = els.rbegin(); it != els.rend(); ++it) {
        if (!it->blocksRaycasts || !contains(it->screen, position)) continue;
        if (it->clipped && !contains(it->clip, position)) continue;
        if (isRaycastTarget(*it->object)) return it->object;
    }
    return nullptr;
}

SceneObject* EventSystem::raycast(Vector2 position) {
    relayout();
    return raycastLaidOut(position);
}

bool EventSystem::isPointerOverUi(int pointerId) {
    // Tests the last position recorded for the pointer, pressed or not; an id that was never seen
    // gives false.
    for (auto& p : pointers_)
        if (p.id == pointerId) return raycast(p.position) != nullptr;
    return false;
}

// The result is above zero in every case, 1 standing in for a null object, one absent from the
// layout, or a scale of zero or less.
float EventSystem::scaleOf(const SceneObject* object) const {
    const UiElement* e = object ? layout_.find(*object) : nullptr;
    return e && e->scale > 0 ? e->scale : 1.0f;
}

namespace {
// Something under the pointer that does something with a press.
bool takesPress(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parentObject()) {
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            // A Button is a click handler itself, so it is tested first: one that cannot be
            // clicked is passed over and the search goes on upwards, where the generic test below
            // would have settled the answer.
            if (auto* b = dynamic_cast<Button*>(c.get())) {
                if (b->canClick()) return true;
                continue;
            }
            if (dynamic_cast<PointerClickHandler*>(c.get()) || dynamic_cast<PointerDownHandler*>(c.get()) ||
                dynamic_cast<DragHandler*>(c.get()))
                return UiGroup::effectiveInteractable(*o);
        }
    }
    return false;
}
}  // namespace

namespace {
bool isUnder(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parentObject())
        if (o == &root) return true;
    return false;
}
}  // namespace

SceneObject* EventSystem::modalHit(SceneObject* hit) {
    FocusScope* m = modalScope();
    // A hit outside the modal subtree turns into null, so the callers find no handler and deliver
    // nothing.
    if (!m || isUnder(hit, m->sceneObject())) return hit;
    return nullptr;
}

// Gives the answer pointerDown() would return, without touching pointer records or focus.
bool EventSystem::wouldTake(Vector2 position) {
    relayout();
    // Under a modal form every press is the form's, even one on its backdrop.
    if (modalScope()) return true;
    return takesPress(raycastLaidOut(position));
}

bool EventSystem::pointerDown(Vector2 position, int pointerId) {
    relayout();
    Pointer& p = pointer(pointerId);
    p.position = position;
    p.pressPosition = position;
    p.pressed = true;
    p.dragging = false;
    // Holds until a drag begins; pointerUp() sends a click only while it is still set.
    p.eligibleForClick = true;
    // Nothing behind a modal form gets the press, and the game does not see it as a tap.
    const bool modal = modalScope() != nullptr;
    SceneObject* hit = modalHit(raycastLaidOut(position));
    const bool taken = modal || takesPress(hit);
    // A pointer user does not need the key highlight; a press on a button of the live screen
    // is where keys carry on from.
    highlight_ = false;

    SceneObject* clickTarget = handlerFor<PointerClickHandler>(hit);
    // Pressing anywhere but on the focused field's own object ends the editing, empty space
    // included, since the click target is then null.
    if (InputField* f = focused_.get(); f && clickTarget != &f->sceneObject()) setFocusedField(nullptr);
    // Presses made by click() leave the remembered button alone, so a script does not move the
    // place keys carry on from.
    if (clickTarget && pointerId != kScriptPointer)
        if (Button* b = clickTarget->getComponent<Button>(); b && b->canClick()) setFocusedButton(b);

    SceneObject* pressTarget = handlerFor<PointerDownHandler>(hit);
    SceneObject* dragTarget = handlerFor<DragHandler>(hit);
    // This object is the one told of the release. With no press handler in the chain the click
    // target stands in, so a release handler there is still called.
    p.pressTarget = pressTarget ? pressTarget : clickTarget;
    p.clickTarget = clickTarget;
    p.dragTarget = dragTarget;

    PointerEventData e;
    e.pointerId = pointerId;
    e.position = e.pressPosition = position;
    e.hit = hit;
    e.scale = scaleOf(pressTarget);
    deliver<PointerDownHandler>(pressTarget, [&](PointerDownHandler& h) { h.onPointerDown(e); });
    // Each target gets its own scale, as the two objects may be laid out at different ones.
    e.scale = scaleOf(dragTarget);
    deliver<InitializePotentialDragHandler>(
        dragTarget, [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(e); });
    return taken;
}

void EventSystem::pointerMove(Vector2 position, int pointerId) {
    Pointer& p = pointer(pointerId);
    Vector2 delta = position - p.position;
    // Stored even when nothing is pressed, so isPointerOverUi() follows a hovering pointer and the
    // next delta starts from here.
    p.position = position;
    if (!p.pressed) return;
    SceneObject* drag = p.dragTarget.get();
    if (!drag) return;

    PointerEventData e;
    e.pointerId = pointerId;
    e.position = position;
    e.pressPosition = p.pressPosition;
    e.delta = delta;
    e.scale = scaleOf(drag);
    if (!p.dragging) {
        // Movement below the threshold is not reported later: if steps of 3 and 9 units in one
        // direction cross it on the second, the first delta is 9, not 12. The full travel is
        // position minus pressPosition.
        if (Vector2::distance(position, p.pressPosition) < kDragThreshold) return;
        p.dragging = true;
        p.eligibleForClick = false;
        e.dragging = true;
        deliver<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
        // The press is over for whatever took it: a button in a scroll view lets go once the
        // list starts moving.
        if (SceneObject* pressed = p.pressTarget.get(); pressed && pressed != drag) {
            PointerEventData up = e;
            up.scale = scaleOf(pressed);
            deliver<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.onPointerUp(up); });
            // Cleared so that pointerUp() does not report the release to it a second time.
            p.pressTarget.reset();
        }
    }
    e.dragging = true;
    // Looked up again, because the handlers just called may have destroyed the object.
    if (SceneObject* still = p.dragTarget.get())
        deliver<DragHandler>(still, [&](DragHandler& h) { h.onDrag(e); });
}

void EventSystem::pointerUp(Vector2 position, int pointerId) {
    Pointer& p = pointer(pointerId);
    if (!p.pressed) return;
    // A release somewhere new counts as a move first, so a quick swipe without a move event in
    // between can still become a drag and lose its click.
    if (position != p.position) pointerMove(position, pointerId);
    relayout();
    SceneObject* hit = modalHit(raycastLaidOut(position));

    PointerEventData e;
    e.pointerId = pointerId;
    e.position = position;
    e.pressPosition = p.pressPosition;
    e.hit = hit;
    e.dragging = p.dragging;
    // Copies: a handler may load a scene and take this pointer's targets with it.
    Ref<SceneObject> pressTarget = p.pressTarget, clickTarget = p.clickTarget, dragTarget = p.dragTarget;
    bool dragging = p.dragging, eligible = p.eligibleForClick;
    // The record is cleared before any handler runs, so a nested pointerUp() for the same pointer
    // returns at once instead of delivering twice.
    p.pressed = p.dragging = p.eligibleForClick = false;
    p.pressTarget.reset();
    p.clickTarget.reset();
    p.dragTarget.reset();

    if (SceneObject* pressed = pressTarget.get()) {
        e.scale = scaleOf(pressed);
        deliver<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    }
    SceneObject* clicked = clickTarget.get();
    // Press and release must climb to the same object, not hit the same child: pressing a button's
    // icon and releasing on its label still clicks. The target is looked up after the release
    // handlers, which may have destroyed it.
    if (eligible && clicked && handlerFor<PointerClickHandler>(hit) == clicked) {
        e.scale = scaleOf(clicked);
        deliver<PointerClickHandler>(clicked, [&](PointerClickHandler& h) { h.onPointerClick(e); });
    }
    if (dragging) {
        if (SceneObject* drag = dragTarget.get()) {
            e.scale = scaleOf(drag);
            deliver<EndDragHandler>(drag, [&](EndDragHandler& h) { h.onEndDrag(e); });
        }
    }
}

void EventSystem::scroll(Vector2 position, Vector2 delta) {
    relayout();
    SceneObject* target = handlerFor<ScrollHandler>(modalHit(raycastLaidOut(position)));
    if (!target) return;
    PointerEventData e;
    e.position = position;
    e.scrollDelta = delta;
    e.scale = scaleOf(target);
    deliver<ScrollHandler>(target, [&](ScrollHandler& h) { h.onScroll(e); });
}

bool EventSystem::centreOnScreen(SceneObject& target, Vector2& out) {
    relayout();
    const UiElement* el = layout_.find(target);
    if (!el) return false;
    out = {el->screen.x + el->screen.width / 2, el->screen.y + el->screen.height / 2};
    return true;
}

// Plays a real press and release at the centre of the target, so whatever covers that point
// receives them instead. True means the target was in the layout, not that a click landed.
bool EventSystem::click(SceneObject& target) {
    relayout();
    const UiElement* el = layout_.find(target);
    if (!el) return false;
    Vector2 centre{el->screen.x + el->screen.width / 2, el->screen.y + el->screen.height / 2};
    pointerDown(centre, kScriptPointer);
    pointerUp(centre, kScriptPointer);
    return true;
}

bool EventSystem::keyDown(KeyCode key) {
    InputField* f = focused_.get();
    if (!f || !f->isActiveAndEnabled()) return false;
    // True means the field used the key. Other keys report false even while a field has focus;
    // characters arrive through textInput().
    switch (key) {
        case KeyCode::Backspace:
            f->backspace();
            return true;
        case KeyCode::Return:
        case KeyCode::Escape:
            setFocusedField(nullptr);
            return true;
        default:
            return false;
    }
}

void EventSystem::textInput(std::string_view utf8) {
    InputField* f = focused_.get();
    if (f && f->isActiveAndEnabled() && !utf8.empty()) f->appendText(utf8);
}

InputField* EventSystem::focusedField() const { return focused_.get(); }

// ---- Focus for keys and controllers ---------------------------------------------------------

void EventSystem::scopeEnabled(FocusScope& scope) {
    // The list runs from earliest to latest enabled and is searched from the end. Removing the
    // scope before appending keeps it listed once and brings a re-enabled one to the top; dead
    // references are swept out along the way.
    std::erase_if(scopes_, [&](const Ref<FocusScope>& r) { return !r.get() || r.get() == &scope; });
    scopes_.emplace_back(&scope);
}

void EventSystem::scopeDisabled(FocusScope& scope) {
    std::erase_if(scopes_, [&](const Ref<FocusScope>& r) { return !r.get() || r.get() == &scope; });
}

FocusScope* EventSystem::modalScope() {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
        if (FocusScope* s = it->get(); s && s->modal && s->isLive()) return s;
    return nullptr;
}

FocusScope* EventSystem::activeScope() {
    // A form shown at boot stays on top of the menu whose screens are enabled after it.
    if (FocusScope* m = modalScope()) return m;
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
        if (FocusScope* s = it->get(); s && s->isLive()) return s;
    return nullptr;
}

namespace {
// The nearest enabled scope wins, so buttons inside a nested scope belong to that one and are not
// selectable from the outer.
FocusScope* owningScope(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parentObject())
        if (auto* s = p->getComponent<FocusScope>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

Vector2 centreOf(const UiRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
}  // namespace

// Relies on a fresh layout, so callers run relayout() first. The result keeps layout order.
std::vector<Button*> EventSystem::selectables(FocusScope& scope) {
    std::vector<Button*> out;
    for (const UiElement& e : layout_.elements()) {
        if (e.alpha <= 0 || e.screen.width <= 0 || e.screen.height <= 0 || !e.interactable) continue;
        Button* b = e.object->getComponent<Button>();
        if (!b || !b->canClick() || owningScope(*e.object) != &scope) continue;
        out.push_back(b);
    }
    return out;
}

Button* EventSystem::resolveFocus(FocusScope& scope, const std::vector<Button*>& buttons) {
    auto listed = [&](Button* b) {
        return b && std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    // Both choices must be in the current list, so a remembered button that is hidden or disabled
    // is passed over without being forgotten. An empty list gives null.
    if (Button* r = scope.remembered.get(); listed(r)) return r;
    if (Button* d = scope.defaultButton.get(); listed(d)) return d;
    // No default: the top-left-most, reading order.
    Button* best = nullptr;
    for (Button* b : buttons) {
        const UiElement* e = layout_.find(b->sceneObject());
        const UiElement* be = best ? layout_.find(best->sceneObject()) : nullptr;
        // Tops within one unit count as the same row: a button at y 100.5, x 10 beats one at y
        // 100, x 200.
        if (!be || e->screen.y + 1 < be->screen.y ||
            (std::abs(e->screen.y - be->screen.y) <= 1 && e->screen.x < be->screen.x))
            best = b;
    }
    return best;
}

Button* EventSystem::focusedButton() {
    FocusScope* scope = activeScope();
    if (!scope) return nullptr;
    // With focusOnMove there is no focus to report until a move or a press has made the scope
    // remember a button.
    if (scope->focusOnMove && !scope->remembered.get()) return nullptr;
    relayout();
    return resolveFocus(*scope, selectables(*scope));
}

void EventSystem::setFocusedButton(Button* button) {
    if (!button) return;
    // Kept in the scope that owns the button, which need not be the active one, so each scope
    // holds its own place.
    if (FocusScope* scope = owningScope(button->sceneObject())) scope->remembered = button;
}

// True means the command was used up, even if focus stayed put. It is false without a live scope,
// for Cancel with nothing bound, or when no button can take focus.
bool EventSystem::navigate(NavCommand command) {
    FocusScope* scope = activeScope();
    if (!scope) return false;
    if (command == NavCommand::Cancel) {
        // Calls bound in the scene count as much as listeners added by code.
        if (scope->onBack.listenerCount() == 0 && scope->onBack.bindings().empty()) return false;
        scope->onBack.invoke();
        return true;
    }
    relayout();
    std::vector<Button*> buttons = selectables(*scope);
    // Nothing chosen yet: a press does nothing, and the first move only shows where focus starts.
    const bool unchosen = scope->focusOnMove && !scope->remembered.get();
    if (unchosen && command == NavCommand::Submit) return true;
    // With pressDelay 0.3 and a scope shown at 10.0, Submit at 10.2 is swallowed, so a press left
    // over from the previous screen does not click here.
    if (command == NavCommand::Submit &&
        Time::unscaledTimeAsDouble() - scope->shownAt() < static_cast<double>(scope->pressDelay))
        return true;
    Button* current = resolveFocus(*scope, buttons);
    if (!current) return false;
    // Has to be read before remembered is assigned below, after which it would be false every
    // time.
    const bool firstSight = scope->showFocusFirst && !scope->remembered.get();
    highlight_ = true;
    scope->remembered = current;
    // With showFocusFirst, a first Submit only reveals the focus, while a first move carries on
    // from it.
    if (unchosen || (firstSight && command == NavCommand::Submit)) return true;
    if (command == NavCommand::Left || command == NavCommand::Right) {
        EventList& turn = command == NavCommand::Left ? scope->onLeft : scope->onRight;
        SceneObject* area = scope->pageArea.get();
        // Left and Right turn pages only if something is bound and the focus lies within pageArea;
        // otherwise they move focus like Up and Down.
        const bool bound = turn.listenerCount() > 0 || !turn.bindings().empty();
        if (area && bound && current->sceneObject().transform().isChildOf(area->transform())) {
            turn.invoke();
            return true;
        }
    }
    if (command == NavCommand::Submit) {
        current->click();
        return true;
    }
    if (command == NavCommand::Next || command == NavCommand::Previous) {
        // Tab walks the buttons in reading order and wraps.
        std::vector<Button*> order = buttons;
        std::stable_sort(order.begin(), order.end(), [&](Button* a, Button* b) {
            const UiRect& ra = layout_.find(a->sceneObject())->screen;
            const UiRect& rb = layout_.find(b->sceneObject())->screen;
            if (std::abs(ra.y - rb.y) > 1) return ra.y < rb.y;
            return ra.x < rb.x;
        });
        const auto at = std::find(order.begin(), order.end(), current) - order.begin();
        const auto n = static_cast<std::ptrdiff_t>(order.size());
        // Stepping back adds n - 1, which keeps the index from going negative: of 4 buttons, from
        // the first, (0 + 3) % 4 is 3, the last.
        const auto step = command == NavCommand::Next ? 1 : n - 1;
        scope->remembered = order[static_cast<std::size_t>((at + step) % n)];
        return true;
    }
    // Screen y grows downwards, so Up is negative.
    Vector2 dir = command == NavCommand::Up     ? Vector2{0, -1}
                  : command == NavCommand::Down ? Vector2{0, 1}
                  : command == NavCommand::Left ? Vector2{-1, 0}
                                                : Vector2{1, 0};
    Vector2 from = centreOf(layout_.find(current->sceneObject())->screen);
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : buttons) {
        if (b == current) continue;
        Vector2 d = centreOf(layout_.find(b->sceneObject())->screen) - from;
        // The dot product measures how far the candidate lies in the chosen direction; those level
        // with the current button or behind it drop out.
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        // The cross product is the sideways offset, counted twice: a button 100 straight ahead
        // scores 100 and beats one 40 ahead and 40 aside, which scores 120. On a tie the earlier
        // one in layout order stays.
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats nearer but off to the side.
        float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    // With nothing in that direction focus stays where it is, and the command still counts as
    // used.
    if (best) scope->remembered = best;
    return true;
}

void EventSystem::setFocusedField(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // Stored before the old field is told, so code run by focusLost() already sees the new field
    // through focusedField().
    focused_ = field;
    if (old) old->focusLost();
}

}  // namespace engine
