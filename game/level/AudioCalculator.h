#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace engine

// Loudness meter for tuning a level's mix: logs the level of the source's latest output in dB.
class AudioCalculator : public engine::Behaviour {
public:
    static constexpr int kSampleCount = 1024;

    static void describe(engine::TypeBuilder<AudioCalculator>& t);

    engine::Ref<engine::AudioSource> source;
    std::vector<float> samples;

    void start() override;
    void update() override;
    // 20 log10(rms / 1024) of the last read; -inf for silence.
    float level() const { return level_; }

private:
    float level_ = 0;
};
