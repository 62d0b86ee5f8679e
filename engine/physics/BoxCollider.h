/*
 * A collider shaped as a box, whose size and centre reach the physics body through the fillShape()
 * override.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider>& t);

    Vector3 size() const { return size_; }
    void setSize(Vector3 s);
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);

protected:
    void fillShape(Vector3& size, Vector3& center) const override;

private:
    // Matches the default size in BodyDesc.
    Vector3 size_{1, 1, 1};
    Vector3 center_{};
};

}  // namespace engine
