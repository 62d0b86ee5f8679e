#include "engine/audio/PlaybackClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PlaybackClock::reset(double time) {
    time_ = time;
    reckoned_ = time;
    elapsed_ = 0.0;
    peaks_.clear();
}

void PlaybackClock::setLoop(double length, bool loop) {
    // Unwrapped time means nothing once the loop changes; carry on from where we are.
    double now = this->time();
    length_ = std::max(length, 0.0);
    loop_ = loop && length_ > 0.0;
    reset(now);
}

double PlaybackClock::unwrap(double deviceOffset) const {
    if (!loop_) return deviceOffset;
    // The device wraps on its own schedule; take the lap that lands nearest to us.
    double laps = std::round((time_ - deviceOffset) / length_);
    return deviceOffset + laps * length_;
}

double PlaybackClock::reckon(double dt, double pitch) {
    double step = dt * std::max(pitch, 0.0);
    reckoned_ += step;
    time_ += step;
    elapsed_ += dt;
    return step;
}

void PlaybackClock::advance(double dt, double pitch, double deviceOffset) {
    if (!(dt > 0.0)) return;
    double step = reckon(dt, pitch);

    Reading reading{elapsed_, unwrap(deviceOffset) - reckoned_};
    while (!peaks_.empty() && peaks_.back().offset <= reading.offset) peaks_.pop_back();
    peaks_.push_back(reading);
    while (peaks_.front().at < elapsed_ - kWindowSeconds) peaks_.pop_front();

    double lag = estimatedLag();
    if (lag > kSnapSeconds) {
        time_ += lag;
    } else if (lag > 0.0) {
        time_ += lag * (elapsed_ < kSettleSeconds ? kStartEaseRate : kEaseRate);
    } else if (lag < 0.0 && elapsed_ >= kSettleSeconds) {
        time_ -= std::min(-lag * kEaseRate, step * (1.0 - kMinAdvance));
    }
}

void PlaybackClock::follow(double dt, double pitch, double heard) {
    if (!(dt > 0.0)) return;
    double step = reckon(dt, pitch);
    // Readings of the other kind say nothing about where a timed one puts us.
    peaks_.clear();
    double lag = unwrap(heard) - time_;
    if (lag > kSnapSeconds)
        time_ += lag;
    else if (lag > 0.0)
        time_ += lag * kTimedEaseRate;
    else if (lag < 0.0)
        time_ -= std::min(-lag * kTimedEaseRate, step * (1.0 - kMinAdvance));
}

double PlaybackClock::time() const {
    if (loop_) return std::fmod(time_, length_);
    return time_;
}

double PlaybackClock::estimatedLag() const {
    if (peaks_.empty()) return 0.0;
    return peaks_.front().offset - (time_ - reckoned_);
}

}  // namespace engine
