/*
 * Emits bursts into ParticleSystem, steps time by hand and inspects the particles or the mesh
 * instances made from them. Bursts go in through emit, update moves and expires what is alive, and
 * appendInstances turns the survivors into drawable instances. The tests lean on randomness that
 * repeats from one fresh system to the next.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

// Speed, direction, spread and gravity keep their defaults unless a test sets them.
ParticleBurst burst(int count, float lifetime = 1) {
    ParticleBurst b;
    b.origin = {1, 2, 3};
    b.count = count;
    b.lifetime = lifetime;
    return b;
}

TEST(ParticleSystem, BurstsAddTheirCountAtTheOrigin) {
    ParticleSystem ps;
    ps.emit(burst(30));
    ASSERT_EQ(ps.count(), 30u);
    for (const auto& p : ps.particles()) {
        EXPECT_EQ(p.position, Vector3(1, 2, 3));
        float speed = p.velocity.magnitude();
        // Launch speeds vary between half and all of the burst's speed, here 2 to 4.
        EXPECT_GE(speed, 4 * 0.5f - 1e-4f);
        EXPECT_LE(speed, 4 + 1e-4f);
    }
}

// Either value at zero or below makes the whole burst a no-op.
struct IgnoredCase {
    const char* name;
    int count;
    float lifetime;
};

TEST(ParticleSystem, EmptyOrInstantBurstsAddNothing) {
    const IgnoredCase cases[] = {{"no particles", 0, 1}, {"negative count", -5, 1}, {"no lifetime", 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem ps;
        ps.emit(burst(c.count, c.lifetime));
        EXPECT_EQ(ps.count(), 0u);
    }
}

// 40 red and 30 blue make 70 for 50 places, so 20 red ones give way and all 30 blue ones stay. A
// burst larger than the whole pool is cut to its size.
TEST(ParticleSystem, FullPoolDropsTheOldestFirst) {
    ParticleSystem ps(50);
    ParticleBurst old = burst(40);
    old.color = Color::red();
    ps.emit(old);
    ParticleBurst fresh = burst(30);
    fresh.color = Color::blue();
    ps.emit(fresh);
    ASSERT_EQ(ps.count(), 50u);
    int blue = 0;
    for (const auto& p : ps.particles()) blue += p.color == Color::blue();
    EXPECT_EQ(blue, 30);
    ps.emit(burst(500));
    EXPECT_EQ(ps.count(), 50u);
}

TEST(ParticleSystem, UpdateMovesFallsAndExpires) {
    ParticleSystem ps;
    ParticleBurst b = burst(20, 1);
    b.direction = Vector3::up();
    b.spread = 0;  // straight up
    b.speed = 10;
    b.gravity = 10;
    ps.emit(b);
    // Still short of the shortest lifetime, 0.75 s, so the loop below has all 20 particles to look
    // at.
    ps.update(0.5f);
    for (const auto& p : ps.particles()) {
        EXPECT_GT(p.position.y, 2);
        EXPECT_LT(p.velocity.y, 10);
        EXPECT_NEAR(p.position.x, 1, 1e-4f);
    }
    ps.update(0.0f);
    ps.update(-1.0f);  // time never runs backwards
    EXPECT_EQ(ps.count(), 20u);
    ps.update(0.5f);  // lifetimes are 75-100% of the burst's, so all are gone at 1 s
    EXPECT_EQ(ps.count(), 0u);
}

// Element 0 of the matrix is the x scale, which starts at the burst's size. Comparing by index
// works because nothing expires within 0.5 s.
TEST(ParticleSystem, InstancesShrinkOverTheirLifeAndAreUnlitNonCasters) {
    ParticleSystem ps;
    ParticleBurst b = burst(5);
    b.size = 0.2f;
    ps.emit(b);
    std::vector<MeshInstance> fresh, later;
    ps.appendInstances(fresh);
    ps.update(0.5f);
    ps.appendInstances(later);
    ASSERT_EQ(fresh.size(), 5u);
    ASSERT_EQ(later.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(fresh[i].model.m[0], 0.2f, 1e-5f);
        EXPECT_LT(later[i].model.m[0], fresh[i].model.m[0]);
        EXPECT_FALSE(fresh[i].material.lit);
        EXPECT_FALSE(fresh[i].castsShadows);
    }
}

TEST(ParticleSystem, SameSequenceOfBurstsRepeatsExactlyButBurstsDiffer) {
    ParticleSystem a, b;
    for (ParticleSystem* ps : {&a, &b}) {
        ps->emit(burst(8));
        ps->emit(burst(8));
    }
    ASSERT_EQ(a.count(), b.count());
    for (std::size_t i = 0; i < a.count(); ++i)
        EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
    // Particle 8 is the first of the second burst, so this compares the two bursts' first
    // particles.
    EXPECT_NE(a.particles()[0].velocity, a.particles()[8].velocity);
}

TEST(ParticleSystem, SpreadZeroKeepsToTheDirection) {
    ParticleSystem ps;
    ParticleBurst b = burst(10);
    // Length 2 on purpose: the direction need not be a unit vector.
    b.direction = {0, 0, 2};
    b.spread = 0;
    ps.emit(b);
    for (const auto& p : ps.particles()) EXPECT_NEAR(p.velocity.normalized().z, 1, 1e-4f);
}

}  // namespace
}  // namespace engine
