#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class SceneObject;

// One laid-out UI object.
struct UiElement {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;   // null for a plain object inside a UI tree: it takes its parent's
    const Canvas* canvas = nullptr;  // the root canvas above it
    UiRect screen;                   // pixels, top-left origin, y down
    Vector2 size;                    // canvas units before any scale: what its children lay out in
    float scale = 1;                 // screen pixels per canvas unit here, scales included
    float alpha = 1;                 // every group above multiplied in
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;  // inside a scroll view's viewport
    UiRect clip;
};

// Places every active UI object for a screen size: canvases scaled from their reference
// resolution (log blend of width and height by matchWidthOrHeight), then anchors, pivots,
// anchored positions, size deltas and local scales down the tree. Elements come in draw order:
// canvases by sortingOrder, then parents before children and earlier siblings before later.
class UiLayout {
public:
    static float canvasScale(const Canvas& canvas, float screenWidth, float screenHeight);

    void compute(int screenWidth, int screenHeight);

    const std::vector<UiElement>& elements() const { return elements_; }
    const UiElement* find(const SceneObject& object) const;
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Size in canvas units of one rectangle, its parents laid out afresh for the screen. Zero
    // when it is not under a canvas. For components that need their own size between frames.
    static Vector2 sizeOf(const RectTransform& rect, Vector2 screen);

private:
    struct Affine {
        float sx = 1, sy = 1, tx = 0, ty = 0;  // local canvas units to root canvas units
    };
    struct Inherited {
        Affine toRoot;
        Vector2 size;
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool clipped = false;
        UiRect clip;
    };
    void visit(SceneObject& object, const Inherited& parent, const Canvas& canvas, float canvasScale);
    UiRect toScreen(const Affine& a, float width, float height, float canvasScale) const;

    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::vector<UiElement> elements_;
    std::unordered_map<const SceneObject*, std::size_t> index_;
    std::vector<const SceneObject*> viewports_;  // objects whose subtree a scroll view clips
};

}  // namespace engine
