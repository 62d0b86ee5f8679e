/*
 * Converts one transition to and from JSON and refuses field combinations that would leave unclear
 * what decides it.
 */
#include "engine/anim/AnimatorTransition.h"

namespace engine {

nlohmann::json FieldCodec<AnimatorTransition>::toJson(const AnimatorTransition& t) {
    nlohmann::json j = {{"from", t.from}, {"to", t.to}};
    if (t.onTrigger()) j["trigger"] = t.trigger;
    // The value goes out only beside a bool, because fromJson refuses it alone.
    if (t.onBool()) {
        j["bool"] = t.boolName;
        j["value"] = t.value;
    }
    return j;
}

bool FieldCodec<AnimatorTransition>::fromJson(AnimatorTransition& t, const nlohmann::json& j,
                                              LoadContext& ctx) {
    const char* shape =
        "a transition is {\"from\", \"to\"} with \"trigger\", or \"bool\" and \"value\", or neither";
    if (!j.is_object()) return ctx.fail(shape);
    AnimatorTransition out;
    // out.value starts as true, so it can't show whether the file gave a value; this flag can.
    bool hasValue = false;
    for (auto& [key, value] : j.items()) {
        std::string* text = key == "from"      ? &out.from
                            : key == "to"      ? &out.to
                            : key == "trigger" ? &out.trigger
                            : key == "bool"    ? &out.boolName
                                               : nullptr;
        // Empty text is refused because an empty member means "not given": a trigger of "" would
        // otherwise pass as a transition that waits for the clip's end.
        if (text) {
            if (!value.is_string() || value.get<std::string>().empty())
                return ctx.fail("transition: \"" + key + "\" expects a name");
            *text = value.get<std::string>();
        } else if (key == "value") {
            if (!value.is_boolean()) return ctx.fail("transition: \"value\" expects true or false");
            out.value = value.get<bool>();
            hasValue = true;
        } else {
            return ctx.fail("transition: unknown field '" + key + "'; " + shape);
        }
    }
    // Combinations are checked after the loop, once every key is in, so their order in the file
    // doesn't matter. A missing "from" or "to" shows up here as still empty.
    if (out.from.empty() || out.to.empty()) return ctx.fail(shape);
    if (out.onTrigger() && (out.onBool() || hasValue))
        return ctx.fail("transition " + out.from + " -> " + out.to +
                        ": a trigger and a bool cannot both decide it");
    if (hasValue && !out.onBool())
        return ctx.fail("transition " + out.from + " -> " + out.to + ": \"value\" needs a \"bool\"");
    t = std::move(out);
    return true;
}

}  // namespace engine
