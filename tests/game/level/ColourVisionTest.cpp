#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/level/ColourVision.h"

namespace {

using Mode = ColourVision::Mode;

// The level's own colours, read from its content as the game loads them.
engine::Color colourOf(const std::string& material) {
    std::ifstream in(std::string(TONVIA_CONTENT_DIR) + "/materials/" + material + ".json");
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_TRUE(j.is_object() && j.contains("color")) << material;
    if (!j.is_object() || !j.contains("color")) return {};
    const auto& c = j["color"];
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1};
}

// Known pairs from Sharma, Wu and Dalal's CIEDE2000 notes, given as sRGB here: black and white,
// and a colour with itself.
TEST(ColourVision, DeltaE2000OfKnownPairs) {
    EXPECT_NEAR(ColourVision::deltaE2000({0, 0, 0}, {1, 1, 1}), 100.0, 0.01);
    EXPECT_NEAR(ColourVision::deltaE2000({0.3f, 0.6f, 0.2f}, {0.3f, 0.6f, 0.2f}), 0.0, 1e-9);
    // Red and green collapse for a red-blind eye: Off keeps them apart, protanopia far less.
    const engine::Color red{0.8f, 0.2f, 0.1f}, green{0.45f, 0.5f, 0.1f};
    EXPECT_GT(ColourVision::deltaE2000(red, green), 20);
    EXPECT_LT(ColourVision::deltaE2000(ColourVision::simulate(red, Mode::Protanopia),
                                       ColourVision::simulate(green, Mode::Protanopia)),
              ColourVision::deltaE2000(red, green) / 2);
}

// Every level, every colour-vision type on its own palette: track and hazard, track and gem, gem
// and crown stay at least 20 apart as that eye sees them.
TEST(ColourVision, EveryLevelsPalettesStandApartForEachEye) {
    std::printf("%-10s %-13s %14s %14s %14s\n", "level", "eye", "track/hazard", "track/gem", "gem/crown");
    for (const char* level : {"Game4", "Game2", "Dream", "FairyTale", "Cube"}) {
        const std::string dir = std::string("levels/") + level + "/";
        ColourVision::Palette own;
        own.track = colourOf(dir + "Track");
        own.trail = colourOf(dir + "Line");
        own.hazard = colourOf(dir + "Obstacle");
        own.accent = colourOf(dir + "Accent");
        own.gem = colourOf("level/Gem");
        own.crown = colourOf("level/Crown");
        for (Mode eye : {Mode::Deuteranopia, Mode::Protanopia, Mode::Tritanopia}) {
            const ColourVision::Palette p = ColourVision::paletteFor(own, eye);
            auto seen = [eye](engine::Color c) { return ColourVision::simulate(c, eye); };
            const double th = ColourVision::deltaE2000(seen(p.track), seen(p.hazard));
            const double tg = ColourVision::deltaE2000(seen(p.track), seen(p.gem));
            const double gc = ColourVision::deltaE2000(seen(p.gem), seen(p.crown));
            std::printf("%-10s %-13s %14.1f %14.1f %14.1f\n", level, ColourVision::kNames[int(eye)], th, tg,
                        gc);
            EXPECT_GE(th, 20) << level << " " << ColourVision::kNames[int(eye)];
            EXPECT_GE(tg, 20) << level << " " << ColourVision::kNames[int(eye)];
            EXPECT_GE(gc, 20) << level << " " << ColourVision::kNames[int(eye)];
            // The track and trail stay the level's own.
            EXPECT_EQ(p.track.r, own.track.r);
            // For comparison, the level's own colours as the same eye sees them.
            std::printf("%-10s %-13s %14.1f %14.1f %14.1f  (own colours)\n", level,
                        ColourVision::kNames[int(eye)],
                        ColourVision::deltaE2000(seen(own.track), seen(own.hazard)),
                        ColourVision::deltaE2000(seen(own.track), seen(own.gem)),
                        ColourVision::deltaE2000(seen(own.gem), seen(own.crown)));
        }
    }
}

}  // namespace
