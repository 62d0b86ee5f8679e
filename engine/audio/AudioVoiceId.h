#pragma once

#include <cstdint>

namespace engine {

// A checked handle on one of AudioEngine's voices: a slot and the generation it was made in. Once
// the voice is destroyed the handle goes stale and every call with it does nothing.
struct AudioVoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never issued: a default handle is always empty

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(AudioVoiceId, AudioVoiceId) = default;
};

}  // namespace engine
