/*
 * Measures the gap between two positions and tests whether it is small enough to count as arrival.
 * No time enters the velocity functions: they work on the plain difference of two points. The
 * transform forms of HasReached reduce to the Vector2 form, which holds the one comparison, and
 * the script entry picks a form from the shape of its JSON arguments.
 */
#include "korvex/Vectors.h"

#include "engine/core/Transform.h"

namespace KorvexUtils::TwoDimesional {

using engine::Vector2;
using engine::Vector3;

// Saves the square root: (0, 0, 0) to (3, 4, 0) gives 25, where GetVelocity gives 5.
float Vectors::GetSquaredVelocity(Vector3 base, Vector3 final) { return (final - base).sqrMagnitude(); }

float Vectors::GetVelocity(Vector3 base, Vector3 final) { return (final - base).magnitude(); }

// A moved-or-not flag, not a unit vector; the small threshold keeps rounding noise from counting
// as movement.
float Vectors::GetNormalizedVelocity(Vector3 base, Vector3 final) {
    return (final - base).magnitude() > 1e-5f ? 1.0f : 0.0f;
}

bool Vectors::HasReached(Vector2 current, Vector2 target, float reachedGap) {
    // Comparing squares avoids a root: with a gap of 0.5, a distance of 0.3 gives 0.09 < 0.25. The
    // test is strict, so a gap of 0 is not reached even on the same point.
    return (target - current).sqrMagnitude() < reachedGap * reachedGap;
}

// A missing transform has reached nothing.
bool Vectors::HasReached(const engine::Transform* current, Vector2 target, float reachedGap) {
    if (!current) return false;
    const Vector3 p = current->position();
    return HasReached(Vector2{p.x, p.y}, target, reachedGap);
}

bool Vectors::HasReached(const engine::Transform* current, const engine::Transform* target,
                         float reachedGap) {
    if (!current || !target) return false;
    const Vector3 p = target->position();
    return HasReached(current, Vector2{p.x, p.y}, reachedGap);
}

// Mirrors by negating x, so a second call restores the original scale.
Vector3 Vectors::Flip2D(Vector3 scale) { return {-scale.x, scale.y, scale.z}; }

}  // namespace KorvexUtils::TwoDimesional

// --- script access ---
#include "engine/core/Ref.h"
#include "engine/core/StaticRegistry.h"

namespace KorvexUtils::TwoDimesional {
namespace {

// A point is [x, y]; anything else is read as a reference to an object's transform.
bool pointOrTransform(const nlohmann::json& j, Vector2& p, const engine::Transform*& t,
                      engine::LoadContext& ctx) {
    // Stays null for a point, and may also be null for a reference that resolves to no object.
    t = nullptr;
    if (j.is_array()) return engine::FieldCodec<Vector2>::fromJson(p, j, ctx);
    engine::Ref<engine::Transform> ref;
    if (!engine::FieldCodec<engine::Ref<engine::Transform>>::fromJson(ref, j, ctx)) return false;
    t = ref.get();
    return true;
}

void registerStatics() {
    using R = engine::StaticRegistry;
    R::op("Vectors.GetSquaredVelocity", &Vectors::GetSquaredVelocity);
    R::op("Vectors.GetVelocity", &Vectors::GetVelocity);
    R::op("Vectors.GetNormalizedVelocity", &Vectors::GetNormalizedVelocity);
    R::op("Vectors.Flip2D", &Vectors::Flip2D);
    // HasReached is overloaded, so its bare address would be ambiguous; this one entry chooses the
    // overload at run time.
    R::addOp("Vectors.HasReached",
             {3, [](const nlohmann::json& a, engine::LoadContext& ctx) -> nlohmann::json {
                  if (!a.is_array() || a.size() != 3 || !a[2].is_number())
                      return ctx.fail("expected current, target and a gap"), nullptr;
                  Vector2 p1, p2;
                  const engine::Transform *t1 = nullptr, *t2 = nullptr;
                  if (!pointOrTransform(a[0], p1, t1, ctx) || !pointOrTransform(a[1], p2, t2, ctx))
                      return nullptr;
                  const float gap = a[2].get<float>();
                  // Decided by the JSON shape and not by t1 or t2, since a null transform must
                  // still go to a transform form, which answers false.
                  const bool tr1 = !a[0].is_array(), tr2 = !a[1].is_array();
                  if (tr1 && tr2) return Vectors::HasReached(t1, t2, gap);
                  if (tr1) return Vectors::HasReached(t1, p2, gap);
                  // No overload takes a point first and a transform second.
                  if (tr2) return ctx.fail("a point cannot reach a transform; swap them"), nullptr;
                  return Vectors::HasReached(p1, p2, gap);
              }});
}

}  // namespace
TONVIA_STATICS(Vectors, registerStatics);
}  // namespace KorvexUtils::TwoDimesional
