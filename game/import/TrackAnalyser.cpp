#include "game/import/TrackAnalyser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "game/import/AudioReader.h"
#include "game/import/backend/BeatDetector.h"
#include "game/import/backend/LoudnessMeter.h"

namespace {

constexpr int kChunk = 4096;
constexpr double kBin = 0.001;        // the onset envelope's step, seconds
constexpr double kLevelStep = 0.01;   // the level curve's step
constexpr double kQuietBelowDb = 35;  // under the track's loudness: nothing to turn on
constexpr double kMinQuietSeconds = 1.5;
constexpr float kMinBiteDb = 2;  // a hit's transient energy over what came just before

double dbOf(double meanSquare) { return 10 * std::log10(std::max(meanSquare, 1e-12)); }

// Median of a copy.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

bool TrackAnalyser::analyse(const std::filesystem::path& file, const Control& control, TrackAnalysis& a,
                            std::string& error) {
    std::unique_ptr<AudioReader> reader = AudioReader::make();
    AudioReader::Format fmt;
    if (!reader->open(file, fmt, error)) return false;
    const int ch = fmt.channels;
    const double rate = fmt.rate;
    if (double(fmt.framesClaimed) / rate > kMaxSeconds + 1) {
        error = "is longer than 20 minutes";
        return false;
    }
    a = TrackAnalysis{};
    a.title = fmt.title;
    a.artist = fmt.artist;
    a.channels = ch;
    a.rate = fmt.rate;

    // The detectors hear the mix brought down to about their working rate, by the mean of each
    // `down` samples: a factor that divides the file's rate keeps their clock exact.
    int down = std::max(1, int(std::lround(rate / BeatDetector::kWorkingRate)));
    while (down > 1 && fmt.rate % down != 0) --down;
    BeatDetector beats(fmt.rate / down);
    float downSum = 0;
    int downFill = 0;
    LoudnessMeter meter(ch, fmt.rate);
    std::vector<float> buf(std::size_t(kChunk) * std::size_t(ch));
    std::vector<float> hop(BeatDetector::kHop);
    std::size_t hopFill = 0;
    // Transient energy (first difference) per millisecond, level per 10 ms.
    std::vector<float> transient, plain, level;
    const double binFrames = rate * kBin, levelFrames = rate * kLevelStep;
    double binAcc = 0, plainAcc = 0, levelAcc = 0, binPos = 0, levelPos = 0;
    float prev = 0;
    std::uint64_t hash = 1469598103934665603ull;
    std::int64_t frames = 0;
    const std::int64_t maxFrames = std::int64_t((kMaxSeconds + 1) * rate);
    int sinceReport = 0;
    for (;;) {
        if (control.cancel && control.cancel->load(std::memory_order_relaxed)) {
            error = "cancelled";
            return false;
        }
        const std::int64_t n = reader->read(buf.data(), kChunk);
        if (n < 0) {
            error = "is damaged (a read failed " + std::to_string(int(double(frames) / rate)) + " s in)";
            return false;
        }
        if (n == 0) break;
        meter.feed(buf.data(), n);
        {
            // The samples' bits, eight bytes at a time.
            const std::size_t words = std::size_t(n) * std::size_t(ch) / 2;
            const char* bytes = reinterpret_cast<const char*>(buf.data());
            for (std::size_t w = 0; w < words; ++w) {
                std::uint64_t v;
                std::memcpy(&v, bytes + w * 8, 8);
                hash = (hash ^ v) * 1099511628211ull;
            }
            if ((std::size_t(n) * std::size_t(ch)) % 2) {
                std::uint32_t v;
                std::memcpy(&v, bytes + words * 8, 4);
                hash = (hash ^ v) * 1099511628211ull;
            }
        }
        for (std::int64_t i = 0; i < n; ++i) {
            float m = 0;
            const float* f = &buf[std::size_t(i) * std::size_t(ch)];
            for (int c = 0; c < ch; ++c) m += f[c];
            m /= float(ch);
            if (m != m || m > 1e6f || m < -1e6f) m = 0;  // NaN or a wild value from a broken file
            downSum += m;
            if (++downFill == down) {
                hop[hopFill++] = downSum / float(down);
                downSum = 0;
                downFill = 0;
                if (hopFill == hop.size()) {
                    beats.feed(hop.data());
                    hopFill = 0;
                }
            }
            const float d = m - prev;
            prev = m;
            binAcc += double(d) * d;
            plainAcc += double(m) * m;
            levelAcc += double(m) * m;
            if (++binPos >= binFrames) {
                transient.push_back(float(binAcc));
                plain.push_back(float(plainAcc));
                binAcc = plainAcc = 0;
                binPos -= binFrames;
            }
            if (++levelPos >= levelFrames) {
                level.push_back(float(dbOf(levelAcc / levelFrames)));
                levelAcc = 0;
                levelPos -= levelFrames;
            }
        }
        frames += n;
        if (frames > maxFrames) {
            error = "is longer than 20 minutes";
            return false;
        }
        if (control.progress && ++sinceReport >= 64) {
            sinceReport = 0;
            control.progress(fmt.framesClaimed > 0 ? std::min(0.95f, float(frames) / float(fmt.framesClaimed))
                                                   : 0.5f);
        }
    }
    a.seconds = double(frames) / rate;
    if (fmt.framesClaimed > 0 && frames < fmt.framesClaimed * 9 / 10) {
        error = "is damaged (it ends at " + std::to_string(int(a.seconds)) + " s of the " +
                std::to_string(int(double(fmt.framesClaimed) / rate)) + " s it claims)";
        return false;
    }
    if (a.seconds < kMinSeconds) {
        error = "is shorter than 30 seconds";
        return false;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    a.audioHash = hex;
    a.loudness = meter.loudness();
    a.truePeak = meter.truePeakDb();
    if (!std::isfinite(a.loudness) || a.loudness < -70) {
        error = "is silent";
        return false;
    }

    // Quiet stretches: nothing above the floor for a while.
    const float floorDb = float(std::max(-70.0, a.loudness - kQuietBelowDb));
    for (std::size_t i = 0; i < level.size();) {
        if (level[i] >= floorDb) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < level.size() && level[j] < floorDb) ++j;
        if (double(j - i) * kLevelStep >= kMinQuietSeconds)
            a.silences.emplace_back(double(i) * kLevelStep, double(j) * kLevelStep);
        i = j;
    }

    // Each detected onset moves to the millisecond where the transient energy jumps most nearby:
    // the detector's frames are coarser than the 10 ms a turn must keep.
    auto rise = [&](long k) -> double {
        if (k < 1 || k >= long(transient.size())) return 0;
        return double(transient[std::size_t(k)]) - double(transient[std::size_t(k - 1)]);
    };
    // Where a detection at `t` begins, its attack and how much it stands out (in level, and in
    // its transient energy: a snare in a roll or a hit over a held bass note barely moves the
    // level, but its edge stands out of what came before); false for none.
    auto refine = [&](double t, double& at, float& attack, float& strength, float& bite) {
        const long c = long(std::lround(t / kBin));
        long best = c;
        double bestRise = -1;
        for (long k = c - 25; k <= c + 12; ++k)
            if (rise(k) > bestRise) bestRise = rise(k), best = k;
        // A hit made of bursts (a clap) or of voices starting together rises more than once:
        // it starts at the first rise nearly as sharp as the sharpest.
        for (long k = c - 25; k < best; ++k)
            if (rise(k) >= 0.7 * bestRise) {
                best = k;
                break;
            }
        // An onset at either end of the file: stay inside the envelopes.
        if (transient.size() < 2) return false;
        best = std::clamp<long>(best, 1, long(transient.size()) - 1);
        const long peakBin = best;
        // Back to where the hit begins: a soft attack peaks its rise a few milliseconds in.
        {
            double background = 0;
            int n = 0;
            for (long k = best - 30; k < best - 12; ++k)
                if (k >= 0) background += transient[std::size_t(k)], ++n;
            background /= std::max(1, n);
            const double peak = best >= 0 && best < long(transient.size()) ? transient[std::size_t(best)] : 0;
            const double floor = 2 * background + 0.05 * (peak - background);
            for (long k = best; k > c - 30 && k > 1 && transient[std::size_t(k - 1)] > floor;) best = --k;
            // A slow attack: the plain level already climbing above what came before.
            double quiet = 0;
            n = 0;
            for (long k = best - 45; k < best - 25; ++k)
                if (k >= 0 && k < long(plain.size())) quiet += plain[std::size_t(k)], ++n;
            const double quietDb = dbOf(quiet / std::max(1, n) + 1e-12);
            for (long k = best; k > c - 40 && k > 1 && dbOf(plain[std::size_t(k - 1)] + 1e-12) > quietDb + 2;)
                best = --k;
        }
        at = double(best) * kBin;
        if (a.silentAt(at)) return false;
        // How far the hit stands out of what sounded just before it, in the plain level: a hat
        // or a faint tick barely moves it, a kick, snare or lead note does.
        auto rises = [&](const std::vector<float>& env) {
            auto sum = [&](long from, long to) {
                double v = 0;
                for (long k = std::max(0L, from); k < to && k < long(env.size()); ++k)
                    v += env[std::size_t(k)];
                return v;
            };
            return float(dbOf(sum(best, best + 10) / 10 + 1e-12) -
                         dbOf(sum(best - 22, best - 2) / 20 + 1e-12));
        };
        attack = float(double(peakBin - best) * kBin * 1000);
        strength = rises(plain);
        bite = rises(transient);
        return true;
    };
    double last = -1;
    for (double t : beats.onsets()) {
        double at;
        float attack, strength, bite;
        if (!refine(t, at, attack, strength, bite) || at <= last + 0.03) continue;
        // Nothing louder than what sounded just before, in level or in its edge: a codec's
        // pre-echo or a tail, not a hit.
        if (strength < 0 && bite < kMinBiteDb) continue;
        a.onsets.push_back(at);
        a.attacks.push_back(attack);
        a.strengths.push_back(strength);
        last = at;
    }
    // The second detector adds only hits that the first one missed and that clearly stand out:
    // in level, or in level and edge both (a soft kick between the beats).
    constexpr float gate = 6, bothGate = 4;  // dB
    for (double t : beats.lowOnsets()) {
        double at;
        float attack, strength, bite;
        if (!refine(t, at, attack, strength, bite)) continue;
        if (strength < gate && (strength < bothGate || bite < bothGate)) continue;
        auto it = std::lower_bound(a.onsets.begin(), a.onsets.end(), at - 0.03);
        if (it != a.onsets.end() && *it <= at + 0.03) continue;
        const auto i = it - a.onsets.begin();
        a.onsets.insert(it, at);
        a.attacks.insert(a.attacks.begin() + i, attack);
        a.strengths.insert(a.strengths.begin() + i, strength);
    }

    // The tempo: the beat period fitted over the whole grid, finer than any one interval.
    a.beats = beats.beats();
    std::vector<double> ibis;
    for (std::size_t i = 1; i < a.beats.size(); ++i) ibis.push_back(a.beats[i] - a.beats[i - 1]);
    const double p0 = median(ibis);
    if (a.beats.size() < 16 || p0 <= 60.0 / 250 || p0 >= 60.0 / 40 || a.onsets.size() < 16) {
        error = "has no beat to turn on";
        return false;
    }
    {
        std::vector<double> strong;
        {
            std::vector<float> s = a.strengths;
            std::nth_element(s.begin(), s.begin() + std::ptrdiff_t(s.size() / 2), s.end());
            const float mid = s[s.size() / 2];
            for (std::size_t i = 0; i < a.onsets.size(); ++i)
                if (a.strengths[i] >= mid) strong.push_back(a.onsets[i]);
        }
        // The tracker's period is a whole number of its frames, a percent or two off the music's,
        // and it may lock onto a third or a half of the beat. The intervals between every pair of
        // strong onsets over the whole track, to the millisecond (the onsets' autocorrelation),
        // settle both: a beat's period has its multiples all filled.
        constexpr double kMaxLag = 4.0;
        std::vector<float> lags(std::size_t(kMaxLag / kBin) + 16, 0.0f);
        for (std::size_t i = 0; i < strong.size(); ++i)
            for (std::size_t j = i + 1; j < strong.size() && strong[j] - strong[i] < kMaxLag; ++j)
                lags[std::size_t(std::lround((strong[j] - strong[i]) / kBin))] += 1;
        // How full the multiples of a period are, per multiple, within a few milliseconds.
        auto comb = [&](double period) {
            double sum = 0;
            int n = 0;
            for (double lag = period; lag < kMaxLag - 0.01; lag += period, ++n) {
                const long c = std::lround(lag / kBin);
                for (long e = -4; e <= 4; ++e) sum += lags[std::size_t(c + e)];
            }
            return n > 0 ? sum / n : 0;
        };
        // The best period within a few percent of a guess.
        auto refined = [&](double guess, double& score) {
            double best = guess;
            score = -1;
            for (double q = guess * 0.96; q <= guess * 1.04; q += guess * 0.0002) {
                const double c = comb(q);
                if (c > score) score = c, best = q;
            }
            return best;
        };
        double score = 0;
        double p = refined(p0, score);
        // Another reading of the beat replaces the tracker's only when the onsets say so clearly:
        // a beat's double also fills its multiples, so a close call keeps the tracker's reading.
        for (double r : {2.0 / 3, 1.5, 0.75, 4.0 / 3, 0.5, 2.0}) {
            const double guess = p * r;
            if (guess < 60.0 / 200 || guess > 60.0 / 60) continue;
            double other = 0;
            const double q = refined(guess, other);
            if (other > score * 1.25) score = other, p = q;
        }
        // Then the period that puts the most strong onsets on one grid over the whole track,
        // searched finely around it: for music in time that is the tempo itself.
        auto fits = [&](double period) {
            constexpr int kBins = 200;
            int hist[kBins] = {};
            for (double t : strong) {
                const double ph = std::fmod(t, period) / period;
                ++hist[std::min(kBins - 1, int(ph * kBins))];
            }
            // A window of about 15 ms around the best phase.
            const int w = std::max(1, int(std::lround(0.015 / period * kBins)));
            int best = 0;
            for (int b = 0; b < kBins; ++b) {
                int sum = 0;
                for (int k = -w; k <= w; ++k) sum += hist[(b + k + kBins) % kBins];
                best = std::max(best, sum);
            }
            return best;
        };
        int bestFit = fits(p);
        for (double q = p * 0.995, top = p * 1.005; q <= top; q += top * 0.00005) {
            const int f = fits(q);
            if (f > bestFit) bestFit = f, p = q;
        }
        a.bpm = 60.0 / p;
        // The grid's phase: the circular mean of the strong onsets near the best bin.
        {
            double sx = 0, sy = 0;
            for (double t : strong) {
                const double ang = 2 * 3.14159265358979 * std::fmod(t, p) / p;
                sx += std::cos(ang), sy += std::sin(ang);
            }
            double phase = std::atan2(sy, sx) / (2 * 3.14159265358979) * p;
            if (phase < 0) phase += p;
            // Refine on the onsets within 20 ms of it.
            double sum = 0;
            int n = 0;
            for (double t : strong) {
                double d = std::remainder(t - phase, p);
                if (std::fabs(d) < 0.02) sum += d, ++n;
            }
            if (n > 0) phase += sum / n;
            // Then a line through the onsets on the grid: phase and period both, so the grid
            // stays on the beat to the end of a long track.
            for (int pass = 0; pass < 3; ++pass) {
                double sk = 0, st = 0, skk = 0, skt = 0, m = 0;
                const double window = pass == 0 ? 0.03 : 0.012;
                for (double t : strong) {
                    const double k = std::round((t - phase) / p);
                    if (std::fabs(t - (phase + k * p)) > window) continue;
                    sk += k, st += t, skk += k * k, skt += k * t, ++m;
                }
                if (m < 8) break;
                const double slope = (m * skt - sk * st) / std::max(1e-9, m * skk - sk * sk);
                if (std::fabs(slope - p) > p * 0.005) break;
                phase = (st - slope * sk) / m;
                p = slope;
            }
            a.bpm = 60.0 / p;
            a.gridPeriod = p;
            a.gridPhase = phase;
            // Steady: most strong onsets on the beat sit on this one grid, as in music played to
            // a click; otherwise the grid says nothing about any one onset.
            int on = 0, near = 0;
            for (double t : strong) {
                const double d = std::fabs(std::remainder(t - phase, p));
                if (d < 0.06) ++near;
                if (d < 0.008) ++on;
            }
            a.gridSteady = near > 0 && on >= near * 7 / 10;
        }
    }
    // Half-time and double-time readings both play badly: keep the tempo in a runnable range.
    while (a.bpm < 70) a.bpm *= 2;
    while (a.bpm > 190) a.bpm /= 2;

    // Bars: the phase of four whose beats carry the strongest onsets.
    double phase[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < a.beats.size(); ++i) {
        auto it = std::lower_bound(a.onsets.begin(), a.onsets.end(), a.beats[i] - 0.05);
        if (it != a.onsets.end() && *it < a.beats[i] + 0.05)
            phase[i % 4] += a.strengths[std::size_t(it - a.onsets.begin())];
    }
    a.downbeatPhase = int(std::max_element(phase, phase + 4) - phase);

    // Sections: where the level of the next stretch differs from the last one's, on a bar line.
    const int win = int(8.0 / kLevelStep);
    std::vector<double> prefix(level.size() + 1, 0);
    for (std::size_t i = 0; i < level.size(); ++i) prefix[i + 1] = prefix[i] + std::max(level[i], floorDb);
    auto meanDb = [&](long from, long to) {
        from = std::clamp<long>(from, 0, long(level.size()));
        to = std::clamp<long>(to, from + 1, long(level.size()));
        return (prefix[std::size_t(to)] - prefix[std::size_t(from)]) / double(to - from);
    };
    std::vector<double> starts = {0};
    const long step = long(1.0 / kLevelStep);
    double lastStart = 0;
    for (long i = win; i + win < long(level.size()); i += step) {
        const double t = double(i) * kLevelStep;
        const double change = std::fabs(meanDb(i, i + win) - meanDb(i - win, i));
        if (change < 4 || t - lastStart < 16) continue;
        // The bar line nearest the change.
        double bestT = t, bestD = 1e9;
        for (std::size_t b = std::size_t(a.downbeatPhase); b < a.beats.size(); b += 4)
            if (std::fabs(a.beats[b] - t) < bestD) bestD = std::fabs(a.beats[b] - t), bestT = a.beats[b];
        if (bestT - lastStart < 16 || a.seconds - bestT < 12) continue;
        starts.push_back(bestT);
        lastStart = bestT;
    }
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const double end = s + 1 < starts.size() ? starts[s + 1] : a.seconds;
        a.sections.push_back({starts[s], meanDb(long(starts[s] / kLevelStep), long(end / kLevelStep))});
    }
    if (control.progress) control.progress(1.0f);
    return true;
}
