/*
 * Turns a component's settings into a ParticleBurst and parks it in one process-wide queue, which
 * the drawing side empties with takePending(). onEnable() marks a play as due and wakes the
 * component; update() carries it out once and goes back to sleep, while play() can also be called
 * directly.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

TONVIA_COMPONENT(ParticleEffect);

namespace {
std::vector<ParticleBurst>& pending() {
    static std::vector<ParticleBurst> bursts;
    return bursts;
}
}  // namespace

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
    t.field("playOnEnable", &ParticleEffect::playOnEnable)
        .field("color", &ParticleEffect::color)
        .field("count", &ParticleEffect::count)
        .field("speed", &ParticleEffect::speed)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("size", &ParticleEffect::size)
        .field("gravity", &ParticleEffect::gravity)
        .field("direction", &ParticleEffect::direction)
        .field("spread", &ParticleEffect::spread)
        .property("isPlaying", &ParticleEffect::isPlaying, nullptr)
        .property("playCount", &ParticleEffect::playCount, nullptr)
        .op("play", &ParticleEffect::play)
        .op("Play", &ParticleEffect::play);
}

void ParticleEffect::onEnable() {
    playQueued_ = playOnEnable;
    // update() ends by putting the component to sleep, so enabling has to wake it again for the
    // queued play to run.
    if (playQueued_) World::current().wakeUpdate(*this);
}

void ParticleEffect::update() {
    if (playQueued_) {
        playQueued_ = false;
        // Read a second time because code may have switched playOnEnable off since onEnable() ran.
        if (playOnEnable) play();
    }
    // Nothing to do until enabled again: a level's hundreds of effects cost no frame walk.
    World::current().sleepUpdate(*this);
}

void ParticleEffect::play() {
    // A direct play() before the first update uses up the queued one, so the effect does not burst
    // twice.
    playQueued_ = false;
    ParticleBurst b;
    b.origin = transform().position();
    b.color = color;
    b.count = count;
    b.speed = speed;
    b.lifetime = lifetime;
    b.size = size;
    b.gravity = gravity;
    // Turned by the object's transform now, so a later rotation does not affect a burst already
    // queued.
    b.direction = transform().transformDirection(direction);
    b.spread = spread;
    // Each burst its own pattern, the same on every run of the same frames.
    b.seed =
        static_cast<std::uint64_t>(slot()) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(playCount_);
    auto& q = pending();
    // Removing one before adding one keeps the queue at 256 at most, even if nothing empties it.
    if (q.size() >= kMaxPending) q.erase(q.begin());
    q.push_back(b);
    // Raised only after the seed is taken: an effect's first burst uses 0 and its second 1, which
    // is what sets their seeds apart.
    ++playCount_;
    playedAt_ = Time::timeAsDouble();
}

bool ParticleEffect::isPlaying() const {
    // playedAt_ starts at -1, so an effect that has not played yet reports false. With a play at
    // 10.0 s and a lifetime of 0.8, this holds until 10.8 s.
    return playedAt_ >= 0 && Time::timeAsDouble() - playedAt_ < static_cast<double>(lifetime);
}

std::vector<ParticleBurst> ParticleEffect::takePending() {
    std::vector<ParticleBurst> out;
    // Swapping with an empty vector hands the bursts over without copying them and leaves the
    // queue empty.
    out.swap(pending());
    return out;
}

std::size_t ParticleEffect::pendingCount() { return pending().size(); }
void ParticleEffect::clearPending() { pending().clear(); }

}  // namespace engine
