#pragma once

// What a body is, packed into its Bullet object's second user index so that pair filters and
// query callbacks decide without looking anything up.
namespace engine::BodyFlags {

inline constexpr int kTrigger = 1;
inline constexpr int kRigidBody = 2;
inline constexpr int kKinematic = 4;
inline constexpr int kDisabled = 8;

constexpr bool isDynamic(int f) { return (f & kRigidBody) != 0 && (f & kKinematic) == 0; }

// A trigger in the pair and a rigid body (kinematic counts) on at least one side.
constexpr bool triggerPair(int a, int b) {
    int both = a | b;
    return (both & kDisabled) == 0 && (both & kTrigger) != 0 && (both & kRigidBody) != 0;
}

// Two solid colliders, at least one of them on a non-kinematic rigid body.
constexpr bool collisionPair(int a, int b) {
    return ((a | b) & (kDisabled | kTrigger)) == 0 && (isDynamic(a) || isDynamic(b));
}

}  // namespace engine::BodyFlags
