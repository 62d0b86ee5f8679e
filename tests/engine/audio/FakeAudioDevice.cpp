#include "FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine {

void FakeAudioDevice::State::advance(double dt) {
    for (auto& v : voices) {
        if (!v.alive || !v.playing || !v.clip) continue;
        double length = v.clip->lengthSeconds();
        v.seconds += dt * v.pitch;
        if (v.seconds < length) continue;
        if (v.loop) {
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
    v.seconds = seconds;
    v.playedFrom.push_back(seconds);
}

void FakeAudioDevice::stop(int voice) {
    Voice& v = state_->voices.at(size_t(voice));
    v.playing = false;
    v.seconds = 0.0;
}

void FakeAudioDevice::seek(int voice, double seconds) {
    Voice& v = state_->voices.at(size_t(voice));
    v.seconds = seconds;
    v.seekedTo.push_back(seconds);
}

DevicePosition FakeAudioDevice::position(int voice) {
    const Voice& v = state_->voices.at(size_t(voice));
    return {v.playing, v.seconds - state_->latency * double(v.pitch)};
}

}  // namespace engine
