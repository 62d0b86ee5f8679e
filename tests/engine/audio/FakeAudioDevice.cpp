/*
 * Simulates voices in a shared State where time passes only through advance(). Each voice keeps
 * its clip position as of `now`; play and seek set it, and the query methods derive from it what
 * is heard or what stood at the last mix. Handles are indices into the voice list, so entries are
 * never erased.
 */
#include "FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine {

void FakeAudioDevice::State::advance(double dt) {
    now += dt;
    for (auto& v : voices) {
        if (!v.alive || !v.playing || !v.clip) continue;
        double length = v.clip->lengthSeconds();
        v.seconds += dt * v.pitch;
        if (v.seconds < length) continue;
        if (v.loop) {
            // Keeps the overshoot, so a 2 s loop at 1.9 s moved on by 0.3 s lands at 0.2 s.
            v.seconds = std::fmod(v.seconds, length);
        } else {
            v.playing = false;
            v.seconds = 0.0;
        }
    }
}

int FakeAudioDevice::State::liveVoices() const {
    return int(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.alive; }));
}

FakeAudioDevice::Voice& FakeAudioDevice::State::only() {
    EXPECT_EQ(liveVoices(), 1);
    for (auto& v : voices)
        if (v.alive) return v;
    // EXPECT_EQ does not end the test, so a caller still needs a valid reference when no voice is
    // alive.
    static Voice none;
    return none;
}

int FakeAudioDevice::createVoice() {
    state_->voices.emplace_back();
    state_->voices.back().alive = true;
    return int(state_->voices.size()) - 1;
}

void FakeAudioDevice::destroyVoice(int voice) {
    EXPECT_TRUE(state_->voices.at(size_t(voice)).alive) << "voice " << voice << " destroyed twice";
    // Resets the slot in place: erasing it would shift the handles of later voices. The recorded
    // plays and seeks go with it.
    state_->voices.at(size_t(voice)) = Voice{};
}

void FakeAudioDevice::setClip(int voice, const std::shared_ptr<AudioClip>& clip) {
    Voice& v = state_->voices.at(size_t(voice));
    v.clip = clip;
    v.playing = false;
    v.seconds = 0.0;
}

void FakeAudioDevice::play(int voice, double seconds) {
    Voice& v = state_->voices.at(size_t(voice));
    v.playing = v.clip != nullptr;
    // Records the position asked for, before the mix adjustment below changes it.
    v.playedFrom.push_back(seconds);
    // Started at the block that began at the last mix: already that far in.
    if (state_->mixPeriod > 0.0) seconds += (state_->now - state_->lastMix()) * v.pitch;
    v.seconds = seconds;
}

void FakeAudioDevice::stop(int voice) {
    Voice& v = state_->voices.at(size_t(voice));
    v.playing = false;
    v.seconds = 0.0;
}

void FakeAudioDevice::seek(int voice, double seconds) {
    Voice& v = state_->voices.at(size_t(voice));
    v.seekedTo.push_back(seconds);
    if (state_->mixPeriod > 0.0) seconds += (state_->now - state_->lastMix()) * v.pitch;
    v.seconds = seconds;
}

DevicePosition FakeAudioDevice::position(int voice) {
    const Voice& v = state_->voices.at(size_t(voice));
    // Latency is in host seconds, so pitch turns it into clip time: 0.04 s at pitch 1.5 is 0.06 s
    // of clip. Just after a start the result can be negative.
    return {v.playing, v.seconds - state_->latency * double(v.pitch)};
}

std::optional<DeviceClock> FakeAudioDevice::clock() {
    if (state_->mixPeriod <= 0.0) return std::nullopt;
    return DeviceClock{state_->lastMix(), state_->now};
}

std::optional<ClockedPosition> FakeAudioDevice::clockedPosition(int voice) {
    if (state_->mixPeriod <= 0.0) return std::nullopt;
    const Voice& v = state_->voices.at(size_t(voice));
    double mix = state_->lastMix();
    // Takes back what was played since the last mix. With a 0.02 s period, a play from 1.0 at now
    // = 0.05 and pitch 1 stores 1.01, and this reads 1.0 at clock 0.04.
    return ClockedPosition{v.playing, v.seconds - (state_->now - mix) * v.pitch, mix};
}

}  // namespace engine
