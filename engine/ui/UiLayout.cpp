/*
 * Turns the active UI tree into a flat list of elements with screen rectangles, opacity, input
 * flags and clips. compute() drops the previous result, sorts the root canvases and sends visit()
 * down each one. visit() hands its children a copy of the inherited state, so siblings affect each
 * other only through viewports_, which scroll views fill for objects visited later. find() reads
 * the stored result, while sizeOf() needs no compute() and climbs to the root canvas instead.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiGroup.h"

namespace engine {

namespace {

const Canvas* enabledCanvas(const SceneObject& o) {
    for (Canvas* c : o.getComponents<Canvas>())
        if (c->enabled()) return c;
    return nullptr;
}

bool hasCanvasAbove(const SceneObject& o) {
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

// Rectangles that don't overlap give a zero size, not a negative one: spans 0 to 10 and 20 to 30
// meet at 20 with width 0.
UiRect intersect(const UiRect& a, const UiRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The rectangle of `rt` in its parent's units, with the local position's offset folded in.
RectTransform::Rect placed(const RectTransform& rt, Vector2 parentSize) {
    RectTransform::Rect r = rt.rectIn(parentSize);
    Vector3 lp = rt.localPosition();
    r.x += lp.x;
    r.y += lp.y;
    return r;
}

}  // namespace

float UiLayout::canvasScale(const Canvas& canvas, float screenWidth, float screenHeight) {
    Vector2 ref = canvas.referenceResolution;
    // Keeps zero and negative sizes out of the divisions and logarithms below; callers divide by
    // the result, so it must not be zero.
    if (ref.x <= 0 || ref.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    float match = std::clamp(canvas.matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps a 2x wider and 2x shorter screen at scale 1 for match 0.5.
    float logW = std::log2(screenWidth / ref.x);
    float logH = std::log2(screenHeight / ref.y);
    // With reference 1000x1000, screen 2000x1000 and match 0.5, the logs are 1 and 0, the blend is
    // 0.5 and the scale about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

void UiLayout::compute(int screenWidth, int screenHeight) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    elements_.clear();
    index_.clear();
    viewports_.clear();

    std::vector<std::pair<const Canvas*, SceneObject*>> roots;
    for (const auto& obj : World::current().objects()) {
        if (!obj->activeInHierarchy() || obj->destroyQueued()) continue;
        const Canvas* c = enabledCanvas(*obj);
        // A nested canvas is reached by the visit from the canvas above it; listing it here too
        // would lay it out twice.
        if (c && !hasCanvasAbove(*obj)) roots.emplace_back(c, obj.get());
    }
    // The sort is stable so that canvases with equal sortingOrder keep the order in which the
    // world lists them.
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder < b.first->sortingOrder;
    });

    for (auto& [canvas, obj] : roots) {
        float s = canvasScale(*canvas, float(screenWidth), float(screenHeight));
        Inherited root;
        root.size = {float(screenWidth) / s, float(screenHeight) / s};
        visit(*obj, root, *canvas, s);
    }
}

// On a screen 1000 high at scale 2, a box from y 100 to 150 has its top at 1000 - 300 = 700 and is
// 100 pixels high.
UiRect UiLayout::toScreen(const Affine& a, float width, float height, float s) const {
    float x0 = a.tx, x1 = a.sx * width + a.tx;
    float y0 = a.ty, y1 = a.sy * height + a.ty;
    // A negative scale mirrors the box and swaps its edges; the width and height must still come
    // out positive.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Canvas units grow upwards from the bottom; the screen grows downwards from the top.
    return {x0 * s, float(screenHeight_) - y1 * s, (x1 - x0) * s, (y1 - y0) * s};
}

void UiLayout::visit(SceneObject& object, const Inherited& parent, const Canvas& canvas, float s) {
    if (!object.activeSelf() || object.destroyQueued()) return;
    Inherited here = parent;
    auto* rt = object.transformAs<RectTransform>();
    bool isRoot = &canvas.sceneObject() == &object;
    // The root keeps the full-screen size from compute(), and a plain object keeps its parent's
    // frame.
    if (rt && !isRoot) {
        RectTransform::Rect r = placed(*rt, parent.size);
        Vector3 k = rt->localScale();
        Vector2 pivotLocal{rt->pivot().x * r.width, rt->pivot().y * r.height};
        float px = r.x + pivotLocal.x, py = r.y + pivotLocal.y;
        const Affine& p = parent.toRoot;
        here.toRoot.sx = p.sx * k.x;
        here.toRoot.sy = p.sy * k.y;
        // Scaling holds the pivot still. For x 10, width 100, pivot 0.5 and scale 2, the pivot is
        // at 60 and the left edge moves to 60 - 50 * 2 = -40.
        here.toRoot.tx = p.sx * (px - pivotLocal.x * k.x) + p.tx;
        here.toRoot.ty = p.sy * (py - pivotLocal.y * k.y) + p.ty;
        here.size = {r.width, r.height};
    }
    for (UiGroup* g : object.getComponents<UiGroup>()) {
        if (!g->enabled()) continue;
        // An ignoring group replaces what was inherited, others combine with it: 0.5 under 0.5
        // gives 0.25, or 0.5 when ignoring.
        if (g->ignoreParentGroups) {
            here.alpha = g->alpha();
            here.interactable = g->interactable();
            here.blocksRaycasts = g->blocksRaycasts();
        } else {
            here.alpha *= g->alpha();
            here.interactable = here.interactable && g->interactable();
            here.blocksRaycasts = here.blocksRaycasts && g->blocksRaycasts();
        }
    }

    UiElement e;
    e.object = &object;
    e.rect = rt;
    e.canvas = &canvas;
    e.screen = toScreen(here.toRoot, here.size.x, here.size.y, s);
    e.size = here.size;
    e.scale = s * std::fabs(here.toRoot.sx);
    e.alpha = std::clamp(here.alpha, 0.0f, 1.0f);
    e.interactable = here.interactable;
    e.blocksRaycasts = here.blocksRaycasts;

    // A scroll view visited earlier named this object as its viewport. Intersecting keeps nested
    // scroll views inside the outer clip.
    if (std::find(viewports_.begin(), viewports_.end(), &object) != viewports_.end()) {
        here.clip = here.clipped ? intersect(here.clip, e.screen) : e.screen;
        here.clipped = true;
    }
    // The viewport's own rectangle is inside its clip, so it shares it.
    e.clipped = here.clipped;
    e.clip = here.clip;

    for (ScrollView* sv : object.getComponents<ScrollView>()) {
        if (!sv->enabled()) continue;
        const SceneObject* vp = sv->viewport ? &sv->viewport->sceneObject() : &object;
        // With the view as its own viewport, only its children get the new clip, since e has
        // already taken the inherited one. Another viewport is noted before the children are
        // visited, so that it is found when the walk reaches it.
        if (vp == &object) {
            here.clip = here.clipped ? intersect(here.clip, e.screen) : e.screen;
            here.clipped = true;
        } else {
            viewports_.push_back(vp);
        }
    }

    // The index is taken before the push, so it names the slot e is about to fill. Positions are
    // stored because growing the vector moves the elements.
    index_[&object] = elements_.size();
    elements_.push_back(e);
    for (Transform* child : object.transform().children()) visit(child->sceneObject(), here, canvas, s);
}

// The pointer leads into elements_, so it must not be kept across the next compute().
const UiElement* UiLayout::find(const SceneObject& object) const {
    auto it = index_.find(&object);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

namespace {
// Recurses up to the topmost canvas, then sizes each rectangle from its parent's on the way back.
// A parent without a RectTransform breaks the chain and gives false.
bool sizeUnderCanvas(const RectTransform& rect, Vector2 screen, Vector2& out) {
    const SceneObject& obj = rect.sceneObject();
    if (const Canvas* c = obj.getComponent<Canvas>(); c && !hasCanvasAbove(obj)) {
        float s = UiLayout::canvasScale(*c, screen.x, screen.y);
        out = {screen.x / s, screen.y / s};
        return true;
    }
    const SceneObject* parent = obj.parentObject();
    auto* prt = parent ? parent->transformAs<RectTransform>() : nullptr;
    Vector2 parentSize;
    if (!prt || !sizeUnderCanvas(*prt, screen, parentSize)) return false;
    RectTransform::Rect r = rect.rectIn(parentSize);
    out = {r.width, r.height};
    return true;
}
}  // namespace

Vector2 UiLayout::sizeOf(const RectTransform& rect, Vector2 screen) {
    Vector2 size;
    return sizeUnderCanvas(rect, screen, size) ? size : Vector2{};
}

}  // namespace engine
