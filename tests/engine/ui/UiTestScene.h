#pragma once

#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualityState.h"
#include "engine/render/ResolutionScale.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"

namespace engine::test {

// UI trees built in code: a canvas and rectangles under it, in canvas units.
struct Placement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{};
    Vector2 size{100, 100};
};

inline SceneObject* makeCanvas(Vector2 reference, float match = 0.5f, int sortingOrder = 0,
                               const std::string& name = "Canvas") {
    SceneObject* o = World::current().createObject(name, nullptr, true);
    Canvas* c = o->addComponent<Canvas>();
    c->referenceResolution = reference;
    c->matchWidthOrHeight = match;
    c->sortingOrder = sortingOrder;
    return o;
}

inline SceneObject* makeRect(const std::string& name, SceneObject* parent, const Placement& r) {
    SceneObject* o = World::current().createObject(name, parent ? &parent->transform() : nullptr, true);
    auto* rt = o->transformAs<RectTransform>();
    rt->setAnchorMin(r.anchorMin);
    rt->setAnchorMax(r.anchorMax);
    rt->setPivot(r.pivot);
    rt->setAnchoredPosition(r.position);
    rt->setSizeDelta(r.size);
    return o;
}

// A rectangle of `size` with its bottom-left corner at `corner`, anchored to the parent's
// bottom-left corner.
inline Placement at(Vector2 corner, Vector2 size) { return {{0, 0}, {0, 0}, {0, 0}, corner, size}; }
inline Placement stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}; }

// The engine fixture plus the process-wide screen, quality and scale put back around each test.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resetGlobals();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        resetGlobals();
    }
    static void resetGlobals() {
        Screen::setWindow(nullptr);
        Screen::setHeadlessSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        QualityState::reset();
        ResolutionScale::reset();
    }
};

}  // namespace engine::test
