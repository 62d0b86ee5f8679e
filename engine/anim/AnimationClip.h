#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/AnimationCurve.h"

namespace engine {

class Transform;

// The transform values a clip can key, by their names in files ("localPosition.x",
// "localRotation.y" in Euler degrees, "localScale.z").
enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalRotationX,
    LocalRotationY,
    LocalRotationZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
};

struct ClipCurve {
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

// Keyframed motion of one object's transform: content/animations/<name>.json,
//   {"length": 2, "loop": false,
//    "curves": [{"property": "localPosition.x", "keys": [[0, 0], [2, 10]], "linear": true}, ...]}
// Keys are [time, value] (flat tangents) or [time, value, inTangent, outTangent]; "linear": true
// gives straight segments between the keys instead. "length" defaults to the last key's time.
class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetKind = "animation";

    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;

    // Poses `t` at `time` seconds of the clip (clamped to 0..length). Values without a curve keep
    // what the transform holds.
    void sample(Transform& t, float time) const;

    static std::optional<AnimatedProperty> parseProperty(std::string_view name);
    static const char* propertyName(AnimatedProperty p);

    // `label` names the clip in messages; the clip is named after it unless the data says "name".
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& j, const std::string& label,
                                                   std::string& error);
    // The asset cache's loader for "animation".
    static std::shared_ptr<Asset> load(const std::filesystem::path& file, const std::string& label,
                                       std::string& error);
};

}  // namespace engine
