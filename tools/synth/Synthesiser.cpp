#include "tools/synth/Synthesiser.h"

#include <cmath>

#include "engine/audio/backend/SndfileCodec.h"
#include "tools/synth/Noise.h"
#include "tools/synth/OggSerial.h"
#include "tools/synth/Score.h"

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<float> Synthesiser::render(const Score& score) {
    std::vector<float> mix(std::size_t(score.lengthSamples()), 0.0f);
    Noise noise(score.seed);
    const double spb = score.secondsPerBeat();
    for (const Score::Note& n : score.notes) {
        const Instrument& in = score.instruments.at(n.instrument);
        const long start = long(std::llround(n.beat * spb * score.sampleRate));
        in.render(mix, score.sampleRate, start, n.beats * spb, n.frequency, n.velocity, noise);
    }
    // A soft knee instead of a hard clip: loud bars get rounder, not crackly.
    for (float& v : mix) v = float(std::tanh(double(v) * score.gain));
    return mix;
}

bool Synthesiser::write(const std::string& path, const std::vector<float>& samples, int sampleRate,
                        std::string& error) {
    const bool wav = endsWith(path, ".wav");
    const auto format = wav ? engine::AudioFileFormat::Wav16 : engine::AudioFileFormat::OggVorbis;
    if (!engine::SndfileCodec::encode(path, samples, 1, sampleRate, format, &error)) return false;
    return wav || OggSerial::pin(path, error);
}
