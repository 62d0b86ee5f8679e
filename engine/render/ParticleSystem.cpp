/*
 * Simulates a bounded pool of particles on the CPU. emit() expands a burst into particles of
 * random direction, speed and lifetime, update() moves and ages them and drops the expired ones,
 * and appendInstances() turns the rest into shrinking cubes. New particles join at the back and
 * removal keeps the order, so the oldest are at the front when room is needed.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Unit vector within a cone around `axis`; spread 1 covers the whole sphere.
Vector3 randomDirection(Random& rng, Vector3 axis, float spread) {
    axis = axis.normalized();
    // A zero direction stays zero when normalised, so up stands in to give the cone an axis.
    if (axis == Vector3::zero()) axis = Vector3::up();
    // Heights picked evenly between cosMax and 1 cover the sphere's cap evenly, because slices of
    // equal height have equal area. Spread 0 gives cosMax 1, straight along the axis; 0.5 gives 0,
    // a half sphere; 1 gives -1, the whole sphere.
    float cosMax = 1.0f - 2.0f * Mathf::clamp01(spread);
    float z = rng.range(cosMax, 1.0f);
    float phi = rng.range(0.0f, 2 * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    // The helper must not be parallel to the axis, or the cross product below would vanish; near
    // the vertical, right replaces up.
    Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    Vector3 u = Vector3::cross(helper, axis).normalized();
    Vector3 v = Vector3::cross(axis, u);
    return u * (r * std::cos(phi)) + v * (r * std::sin(phi)) + axis * z;
}

}  // namespace

ParticleSystem::ParticleSystem(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void ParticleSystem::emit(const ParticleBurst& burst) {
    if (burst.count <= 0 || burst.lifetime <= 0) return;
    auto n = std::min(static_cast<std::size_t>(burst.count), capacity_);
    // A burst larger than the pool was cut to its capacity above, so the erase never reaches past
    // the end. With 4090 live particles, a capacity of 4096 and 24 new ones, the 18 oldest go.
    if (particles_.size() + n > capacity_)
        particles_.erase(particles_.begin(),
                         particles_.begin() + static_cast<std::ptrdiff_t>(particles_.size() + n - capacity_));
    // Bursts on the same seed still differ from one another, repeatably from run to run.
    Random rng(burst.seed + 0x9E3779B97F4A7C15ull * ++emitted_);
    for (std::size_t i = 0; i < n; ++i) {
        Particle p;
        p.position = burst.origin;
        p.velocity =
            randomDirection(rng, burst.direction, burst.spread) * (burst.speed * rng.range(0.5f, 1.0f));
        p.color = burst.color;
        // The burst's lifetime is an upper limit; ending between 75% and 100% of it keeps the
        // particles from vanishing all at once.
        p.lifetime = burst.lifetime * rng.range(0.75f, 1.0f);
        p.size = burst.size;
        p.gravity = burst.gravity;
        particles_.push_back(p);
    }
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        // Velocity changes before position, so each step already moves with the new speed
        // (semi-implicit Euler).
        p.velocity.y -= p.gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

void ParticleSystem::appendInstances(std::vector<MeshInstance>& out) const {
    out.reserve(out.size() + particles_.size());
    for (const auto& p : particles_) {
        // update() has removed the particles whose age reached their lifetime, so the factor stays
        // above 0. Halfway through its life a cube has half its edge length.
        float s = p.size * (1.0f - p.age / p.lifetime);
        MeshInstance inst;
        inst.mesh = MeshId::Cube;
        inst.material.color = p.color;
        inst.material.lit = false;
        inst.castsShadows = false;
        inst.model = Matrix4x4::trs(p.position, Quaternion::identity(), Vector3(s, s, s));
        out.push_back(inst);
    }
}

}  // namespace engine
