#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleBurst.h"

namespace engine {

template <class T>
class TypeBuilder;

// A one-shot burst at the object's position: pick-up sparkles, landing dust. Plays in the first
// update after it is enabled (so copies made from an effect template burst where they appear,
// and fields set in code right after adding it still count) unless playOnEnable is off, and at
// once on every play(). The bursts wait in a queue until the frame is drawn, so game code never
// needs the renderer; without a renderer (tonvia-sim) the queue only keeps the latest.
class ParticleEffect : public Behaviour {
public:
    static constexpr std::size_t kMaxPending = 256;

    static void describe(TypeBuilder<ParticleEffect>& t);
    void onEnable() override;
    void update() override;

    bool playOnEnable = true;
    Color color = Color::white();
    int count = 24;
    float speed = 4;
    float lifetime = 0.8f;
    float size = 0.12f;
    float gravity = 9.81f;
    Vector3 direction{0, 1, 0};  // in the object's own space
    float spread = 1;

    void play();
    // Still showing its last burst, by scaled game time.
    bool isPlaying() const;
    int playCount() const { return playCount_; }

    // Bursts since the last take, oldest first.
    static std::vector<ParticleBurst> takePending();
    static std::size_t pendingCount();
    static void clearPending();

private:
    bool playQueued_ = false;
    int playCount_ = 0;
    double playedAt_ = -1;
};

}  // namespace engine
