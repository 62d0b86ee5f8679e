#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/FieldCodec.h"

namespace engine {

// A move from one state to another. In files one of
//   {"from": "Idle", "to": "Pop", "trigger": "Pop"}            when the trigger is set (uses it up)
//   {"from": "Idle", "to": "Selected", "bool": "Selected", "value": true}   while the bool is so
//   {"from": "Pop", "to": "Idle"}                              once Pop's clip has played through
// "from": "*" leaves any state (except the target itself).
struct AnimatorTransition {
    static constexpr const char* kAnyState = "*";

    std::string from;
    std::string to;
    std::string trigger;
    std::string boolName;
    bool value = true;

    bool onTrigger() const { return !trigger.empty(); }
    bool onBool() const { return !boolName.empty(); }
};

template <>
struct FieldCodec<AnimatorTransition> {
    static constexpr const char* kind = "animator transition";
    static nlohmann::json toJson(const AnimatorTransition& t);
    static bool fromJson(AnimatorTransition& t, const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace engine
