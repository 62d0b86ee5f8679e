#pragma once

#include <array>
#include <string>

#include "engine/math/Color.h"

// Palettes for players who see colours differently. Each level keeps its own track and trail;
// under a colour-vision setting its hazards, gems, crowns and HUD accents are picked afresh from
// a set of candidates so that, as that kind of eye sees them, they stand well apart from the
// track and from each other. Differences are CIEDE2000 on the colours after simulating the eye
// (Machado, Oliveira and Fernandes 2009, full severity).
class ColourVision {
public:
    enum class Mode { Off = 0, Deuteranopia = 1, Protanopia = 2, Tritanopia = 3 };
    static constexpr const char* kSettingKey = "COLOUR_VISION";
    static constexpr std::array<const char*, 4> kNames = {"Off", "Deuteranopia", "Protanopia", "Tritanopia"};

    struct Palette {
        engine::Color track, trail, hazard, gem, crown, accent;
    };

    // The palette `mode` gives a level whose own colours are `level`; Off gives them back.
    static Palette paletteFor(const Palette& level, Mode mode);
    // The colour as the eye of `mode` sees it (Off: unchanged).
    static engine::Color simulate(engine::Color c, Mode mode);
    // CIEDE2000 between two sRGB colours.
    static double deltaE2000(engine::Color a, engine::Color b);
    // The setting in force.
    static Mode current();

    // Recolours the loaded level's materials (materials/levels/<scene>/..., the shared gem and
    // crown) for the setting in force; the colours of Off are kept to go back to.
    static void applyToLevel(const std::string& scene);
};
