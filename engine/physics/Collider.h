#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BodyId.h"

namespace engine {

template <class T>
class TypeBuilder;
class RigidBody;

// A solid or trigger volume in the physics world. The body lives while the component is
// enabled on an active object and follows the transform; a rigid body on the same object makes
// it move by itself.
class Collider : public Component {
public:
    static void describe(TypeBuilder<Collider>& t);
    bool wantsFrameCalls() const override { return false; }

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    BodyId body() const { return body_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Physics glue: transform -> body before a step, body -> transform after it.
    void pushPose();
    void pullPose();
    void rebuild();
    // The next transform write is a jump: no triggers between here and there.
    void markTeleport() { teleportNext_ = true; }
    static Collider* fromUser(std::uint64_t user);

protected:
    virtual void fillShape(Vector3& size, Vector3& center) const = 0;
    void shapeChanged();

private:
    friend class RigidBody;
    BodyId body_;
    bool isTrigger_ = false;
    bool teleportNext_ = false;
    std::uint64_t syncedVersion_ = 0;
    int layer_ = 0;
};

}  // namespace engine
