#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What one quality level switches on. The frame carries one of these; the glue may turn bloom
// and FXAA off further when the camera's post-processing or anti-aliasing switch is off.
struct QualityLevel {
    std::string name = "Medium";
    bool shadows = false;
    int shadowResolution = 1024;  // shadow map texels per side
    float shadowDistance = 40;    // metres from the camera that receive shadows
    bool bloom = false;
    float bloomThreshold = 0.9f;  // brightness above which pixels glow
    float bloomIntensity = 0.6f;
    bool fxaa = false;
};

// The four levels, Low, Medium, High, Ultra in that order, from content/quality.json. The
// settings page's index is an index into this list, so the order is checked on load.
class QualitySettings {
public:
    static constexpr int kLevelCount = 4;

    // Built-in levels, the same as the shipped file.
    static QualitySettings defaults();
    // Null, with one error naming the file and the field, for a missing or malformed file.
    static std::optional<QualitySettings> load(const std::string& path);
    static std::optional<QualitySettings> parse(std::string_view json, const std::string& sourceName);

    const std::vector<QualityLevel>& levels() const { return levels_; }
    // Out-of-range indices clamp to the nearest level.
    const QualityLevel& level(int index) const;
    int indexOf(std::string_view name) const;  // -1 when unknown

private:
    std::vector<QualityLevel> levels_;
};

}  // namespace engine
