#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"

namespace engine {

template <class T>
class TypeBuilder;

// Placement of a UI element inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of itself), anchored position and size delta, in canvas units.
class RectTransform : public Transform {
public:
    static void describe(TypeBuilder<RectTransform>& t);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vector2 v) {
        anchorMin_ = v;
        touched();
    }
    void setAnchorMax(Vector2 v) {
        anchorMax_ = v;
        touched();
    }
    void setPivot(Vector2 v) {
        pivot_ = v;
        touched();
    }
    void setAnchoredPosition(Vector2 v) {
        anchoredPosition_ = v;
        touched();
    }
    void setSizeDelta(Vector2 v) {
        sizeDelta_ = v;
        touched();
    }

    // The rectangle in the parent's space, given the parent's size.
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    };
    Rect rectIn(Vector2 parentSize) const;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
