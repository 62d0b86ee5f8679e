#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

template <class T>
class TypeBuilder;

// Placement of a scene object: local position, rotation and scale under its parent.
class Transform : public Component {
public:
    Transform() = default;
    static void describe(TypeBuilder<Transform>& t);
    bool wantsFrameCalls() const override { return false; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    void setPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Moves in local space: `delta` turned by the object's own rotation.
    void translate(Vector3 delta);
    void translateWorld(Vector3 delta);
    void rotate(Vector3 eulerDegrees);
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    Matrix4x4 localToWorldMatrix() const;

    Transform* parent() const { return parent_; }
    // Keeps the world placement unless told otherwise.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* getChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    Transform* find(std::string_view childName) const;  // direct child by name, active or not
    Transform* root();
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform& other) const;

    // Bumped on every write to this transform or any ancestor's; the physics glue compares it.
    std::uint64_t version() const;
    // Transforms written since the last call, each once; the physics glue moves only their bodies.
    static std::vector<Ref<Transform>> takeMoved();

protected:
    void touched();

private:
    // Onto the moved list without a change of pose (a layer switch the physics glue must see).
    void noteMoved();

    friend class SceneObject;
    friend class World;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t version_ = 0;
    std::uint64_t movedRound_ = 0;
};

}  // namespace engine
