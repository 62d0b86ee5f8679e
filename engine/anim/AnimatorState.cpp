/*
 * Converts one animator state to and from JSON, checking the shape strictly on the way in and
 * naming the state in its own messages once the name is known.
 */
#include "engine/anim/AnimatorState.h"

namespace engine {

nlohmann::json FieldCodec<AnimatorState>::toJson(const AnimatorState& s) {
    nlohmann::json j = {{"name", s.name}};
    if (!s.clip) {
        j["clip"] = nullptr;
    } else if (!s.clip->assetPath().empty()) {
        j["clip"] = {{"asset", s.clip->assetPath()}};
    } else {
        j["clip"] = {{"name", s.clip->name}, {"length", s.clip->length}, {"loop", s.clip->loop}};
    }
    // Written only when set, so a missing key keeps meaning the clip's own flag; an explicit false
    // overrides a looping clip.
    if (s.loop) j["loop"] = *s.loop;
    return j;
}

bool FieldCodec<AnimatorState>::fromJson(AnimatorState& s, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
        j["name"].get<std::string>().empty())
        return ctx.fail("a state is {\"name\": text, \"clip\": ..., \"loop\": bool}");
    // Filled on the side and moved into `s` at the end, so a failed read leaves `s` as it was.
    AnimatorState out;
    out.name = j["name"].get<std::string>();
    for (auto& [key, value] : j.items()) {
        if (key == "name") continue;
        if (key == "loop") {
            if (!value.is_boolean())
                return ctx.fail("state '" + out.name + "': \"loop\" expects true or false");
            out.loop = value.get<bool>();
        } else if (key == "clip") {
            // An object without "asset" is a clip written in place, read with the state's name at
            // hand. Anything else, null included, goes to the shared clip codec.
            if (value.is_object() && !value.contains("asset")) {
                std::string error;
                out.clip = AnimationClip::fromJson(value, out.name, error);
                if (!out.clip) return ctx.fail("state '" + out.name + "': clip " + error);
            } else if (!FieldCodec<std::shared_ptr<AnimationClip>>::fromJson(out.clip, value, ctx)) {
                return false;
            }
        } else {
            return ctx.fail("state '" + out.name + "': unknown field '" + key +
                            "'; a state has name, clip and loop");
        }
    }
    s = std::move(out);
    return true;
}

}  // namespace engine
