#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldCodec.h"

namespace engine {

// One named state of an animator and the clip it plays. In files:
//   {"name": "Checkpoint0", "clip": {"asset": "animations/CamCheckpoint0"}, "loop": false}
// or with the clip written in place: "clip": {"length": 1, "curves": [...]}.
struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null: the state holds whatever pose it finds
    std::optional<bool> loop;             // unset: the clip's own flag

    bool loops() const { return loop ? *loop : (clip && clip->loop); }
    float length() const { return clip ? clip->length : 0.0f; }
};

template <>
struct FieldCodec<AnimatorState> {
    static constexpr const char* kind = "animator state";
    static nlohmann::json toJson(const AnimatorState& s);
    static bool fromJson(AnimatorState& s, const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace engine
