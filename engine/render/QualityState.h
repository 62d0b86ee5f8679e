#pragma once

#include <string>

#include "engine/render/QualitySettings.h"

namespace engine {

// The process-wide quality level: which of the four levels is in force, and what the levels
// are. The settings page sets the index; every frame reads it. The levels start as the built-in
// ones until the app loads content/quality.json.
class QualityState {
public:
    static constexpr int kDefaultLevel = 1;  // Medium, what a first launch picks

    static int level();
    // Clamped to the levels that exist.
    static void setLevel(int index);
    static const QualityLevel& current();
    static const QualitySettings& settings();
    static void setSettings(QualitySettings settings);
    // Keeps the built-in levels, with the loader's one error, when the file is bad.
    static bool loadSettings(const std::string& path);
    // Built-in levels at the default index.
    static void reset();
};

}  // namespace engine
