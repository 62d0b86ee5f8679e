/*
 * Reads a block of output on every update that has a source and turns its root mean square into a
 * logged level.
 */
#include "game/level/AudioCalculator.h"

#include <cmath>
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

TONVIA_COMPONENT(AudioCalculator);

void AudioCalculator::describe(engine::TypeBuilder<AudioCalculator>& t) {
    t.field("source", &AudioCalculator::source).field("samples", &AudioCalculator::samples);
}

void AudioCalculator::start() { samples.assign(kSampleCount, 0.0f); }

void AudioCalculator::update() {
    if (!source) return;
    // The mean divides by kSampleCount, so the buffer must hold exactly that many samples.
    if (samples.size() != kSampleCount) samples.assign(kSampleCount, 0.0f);
    source->getOutputData(samples, 0);
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    const double rms = std::sqrt(sum / kSampleCount);
    // An rms of 1.0 gives about -60.2, and 1024 would give 0.
    level_ = float(20.0 * std::log10(rms / 1024.0));
    std::ostringstream msg;
    msg << level_ << "db";
    engine::Log::info(msg.str());
}
