#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Random.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderFrame.h"

namespace engine {

// CPU particles: bursts in, small unlit cubes out. The oldest particles make room when the pool
// is full, so a shower of pick-ups never grows the frame.
class ParticleSystem {
public:
    explicit ParticleSystem(std::size_t capacity = 4096);

    void emit(const ParticleBurst& burst);
    void update(float dt);
    void clear() { particles_.clear(); }
    // One instance per live particle.
    void appendInstances(std::vector<MeshInstance>& out) const;

    std::size_t count() const { return particles_.size(); }
    std::size_t capacity() const { return capacity_; }

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Color color;
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
        float gravity = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    std::size_t capacity_;
    std::uint64_t emitted_ = 0;
    std::vector<Particle> particles_;  // oldest first
};

}  // namespace engine
