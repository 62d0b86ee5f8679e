#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class ScrollMovement { Unrestricted = 0, Elastic = 1, Clamped = 2 };

// Drags its content inside the viewport (its own rectangle unless `viewport` names one), which
// also clips what is drawn and hit inside it. After a release the content glides on with its
// velocity, slowing by decelerationRate per second, and an elastic view springs back within
// bounds. Positions and velocity are in canvas units; the content's parent is the viewport.
class ScrollView : public Behaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    static void describe(TypeBuilder<ScrollView>& t);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the velocity left after one second
    float scrollSensitivity = 40;     // canvas units per wheel step
    EventList onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void setVelocity(Vector2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }
    // 0 to 1 across the scrollable range: (0, 0) bottom-left of the content in view.
    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 p);
    void stopMovement() { velocity_ = {}; }

    void lateUpdate() override;
    void onDisable() override;

    void onInitializePotentialDrag(const PointerEventData& e) override;
    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;
    void onScroll(const PointerEventData& e) override;

    // How far the content must move to sit within bounds if it were moved by `delta` first.
    Vector2 boundsOffset(Vector2 delta) const;

private:
    struct Bounds {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    bool bounds(Bounds& view, Bounds& content) const;
    void moveContentTo(Vector2 anchored);
    Vector2 axes(Vector2 v) const { return {horizontal ? v.x : 0, vertical ? v.y : 0}; }

    Vector2 velocity_;
    Vector2 contentStart_;
    Vector2 pointerStart_;
    Vector2 previousPosition_;
    bool dragging_ = false;
    bool hasPrevious_ = false;
};

}  // namespace engine
