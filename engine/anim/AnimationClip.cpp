/*
 * Turns animation JSON into clips and poses a transform from them. Loading reads the file, checks
 * each field and builds one curve per entry, stopping at the first problem with a message in
 * `error` and a null result. Sampling evaluates the curves at one moment and writes back only the
 * position, rotation or scale groups that have a curve. Both halves rely on the numeric order of
 * AnimatedProperty, which indexes the name table and also gives the group and axis by division by
 * three.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>

#include "engine/core/FieldCodec.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetCache.h"
#include "engine/data/JsonFile.h"

namespace engine {

namespace {

// Indexed by the enum's value, so the order here must match AnimatedProperty exactly; sample()
// also needs the x, y, z triples.
constexpr std::array<const char*, 9> kPropertyNames = {
    "localPosition.x", "localPosition.y", "localPosition.z", "localRotation.x", "localRotation.y",
    "localRotation.z", "localScale.x",    "localScale.y",    "localScale.z",
};

// Straight segments: each key's tangents point at its neighbours.
void makeLinear(AnimationCurve& c) {
    // Works on a copy of the keys and builds a new curve from it at the end.
    std::vector<Keyframe> keys = c.keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) {
            float dt = keys[i].time - keys[i - 1].time;
            // Keys [0, 0] and [2, 10] give 10 / 2 = 5 on both facing tangents. Two keys at the
            // same time get 0 instead of a division by zero. The first key's inTangent and the
            // last key's outTangent stay as they were.
            keys[i].inTangent = dt > 0 ? (keys[i].value - keys[i - 1].value) / dt : 0;
        }
        if (i + 1 < keys.size()) {
            float dt = keys[i + 1].time - keys[i].time;
            keys[i].outTangent = dt > 0 ? (keys[i + 1].value - keys[i].value) / dt : 0;
        }
    }
    c = AnimationCurve(std::move(keys));
}

// Scenes name these assets; the kind is known once the layer's type list has run.
void registerAssetKind() {
    AssetCache::instance().registerKind(AnimationClip::kAssetKind, &AnimationClip::load);
}

}  // namespace
TONVIA_STATICS(AnimationClip, registerAssetKind);

// The match is exact, including case; an unknown name gives nullopt, which fromJson turns into an
// error.
std::optional<AnimatedProperty> AnimationClip::parseProperty(std::string_view n) {
    for (std::size_t i = 0; i < kPropertyNames.size(); ++i)
        if (n == kPropertyNames[i]) return static_cast<AnimatedProperty>(i);
    return std::nullopt;
}

const char* AnimationClip::propertyName(AnimatedProperty p) {
    return kPropertyNames[static_cast<std::size_t>(p)];
}

void AnimationClip::sample(Transform& t, float time) const {
    if (curves.empty()) return;
    // There is no wrapping here: a time past the end holds the end pose, whatever `loop` says. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow.
    time = std::clamp(time, 0.0f, std::max(length, 0.0f));
    // The properties run position, rotation, scale, each x, y, z.
    unsigned keyedAxes = 0;
    // One bit per property: a clip with only localRotation.y sets bit 4, so group 1 reads as
    // 0b010, which is keyed but not whole.
    for (const ClipCurve& c : curves) keyedAxes |= 1u << static_cast<unsigned>(c.property);
    auto keyed = [keyedAxes](unsigned group) { return ((keyedAxes >> (group * 3)) & 7u) != 0; };
    auto whole = [keyedAxes](unsigned group) { return ((keyedAxes >> (group * 3)) & 7u) == 7u; };
    // An axis the clip does not key keeps its value; reading the rotation back as angles costs
    // more than the whole sample, so it is read only when some axis keeps its value.
    Vector3 values[3];
    if (keyed(0) && !whole(0)) values[0] = t.localPosition();
    if (keyed(1) && !whole(1)) values[1] = t.localEulerAngles();
    if (keyed(2) && !whole(2)) values[2] = t.localScale();
    constexpr float Vector3::*axes[3] = {&Vector3::x, &Vector3::y, &Vector3::z};
    for (const ClipCurve& c : curves) {
        const auto i = static_cast<std::size_t>(c.property);
        // Property 4 lands in values[1].y. If two curves key the same property, the later one
        // wins.
        values[i / 3].*axes[i % 3] = c.curve.evaluate(time);
    }
    // Only what the clip keys is written, so code may steer the other values.
    if (keyed(0)) t.setLocalPosition(values[0]);
    if (keyed(1)) t.setLocalEulerAngles(values[1]);
    if (keyed(2)) t.setLocalScale(values[2]);
}

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const nlohmann::json& j, const std::string& label,
                                                       std::string& error) {
    auto fail = [&](const std::string& msg) {
        error = label + ": " + msg;
        return nullptr;
    };
    if (!j.is_object()) return fail("an animation is an object {\"length\", \"loop\", \"curves\"}");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = label;
    bool hasLength = false;
    for (auto& [key, value] : j.items()) {
        if (key == "name") {
            if (!value.is_string()) return fail("field 'name': expected a string");
            clip->name = value.get<std::string>();
        } else if (key == "length") {
            if (!value.is_number() || value.get<float>() < 0)
                return fail("field 'length': expected seconds, 0 or more");
            clip->length = value.get<float>();
            hasLength = true;
        } else if (key == "loop") {
            if (!value.is_boolean()) return fail("field 'loop': expected true or false");
            clip->loop = value.get<bool>();
        } else if (key == "curves") {
            if (!value.is_array()) return fail("field 'curves': expected a list");
            for (std::size_t i = 0; i < value.size(); ++i) {
                const auto& c = value[i];
                const std::string where = "curve " + std::to_string(i) + ": ";
                // The presence checks must come first: `c` is const, and operator[] on a const
                // object needs the key to exist.
                if (!c.is_object() || !c.contains("property") || !c["property"].is_string() ||
                    !c.contains("keys"))
                    return fail(where + "a curve is {\"property\": name, \"keys\": [[time, value], ...]}");
                ClipCurve out;
                auto prop = parseProperty(c["property"].get<std::string>());
                if (!prop)
                    return fail(where + "unknown property '" + c["property"].get<std::string>() +
                                "'; use localPosition, localRotation or localScale with .x, .y or .z");
                out.property = *prop;
                PlainContext ctx;
                if (!FieldCodec<AnimationCurve>::fromJson(out.curve, c["keys"], ctx))
                    return fail(where + ctx.error());
                // The keys are already decoded by now, so "linear" works wherever it stands in the
                // object.
                for (auto& [ck, cv] : c.items()) {
                    if (ck == "linear") {
                        if (!cv.is_boolean()) return fail(where + "'linear': expected true or false");
                        if (cv.get<bool>()) makeLinear(out.curve);
                    } else if (ck != "property" && ck != "keys") {
                        return fail(where + "unknown field '" + ck + "'");
                    }
                }
                clip->curves.push_back(std::move(out));
            }
        } else {
            return fail("unknown field '" + key +
                        "'; an animation has \"name\", \"length\", \"loop\" and \"curves\"");
        }
    }
    // An explicit length, even 0, is kept. Otherwise curves ending at 1 and 2.5 give 2.5; curves
    // without keys are skipped because back() needs an element.
    if (!hasLength)
        for (auto& c : clip->curves)
            if (!c.curve.empty()) clip->length = std::max(clip->length, c.curve.keys().back().time);
    return clip;
}

std::shared_ptr<Asset> AnimationClip::load(const std::filesystem::path& file, const std::string& label,
                                           std::string& error) {
    nlohmann::json j;
    if (!JsonFile::read(file, label, j, error)) return nullptr;
    auto clip = fromJson(j, label, error);
    // Clips are named after their file ("animations/Checkpoint1" -> "Checkpoint1").
    if (clip && !j.contains("name")) clip->name = std::filesystem::path(label).stem().string();
    return clip;
}

}  // namespace engine
