/*
 * Repaints a level's materials so that hazard, gem and crown stay distinguishable under a
 * simulated colour-vision deficiency. applyToLevel reads the setting, gathers the colours of the
 * loaded materials into a Palette, lets paletteFor choose and writes the result back to the same
 * materials. paletteFor searches a fixed set of candidates and compares them by deltaE2000 after
 * simulate, so the choice rests on what is seen while the unsimulated candidate is painted. A
 * static map holds the colours each material had when first met, so changing modes starts from
 * those and not from an earlier palette.
 */
#include "game/level/ColourVision.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/data/AssetCache.h"
#include "engine/data/Material.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

using engine::Color;
using Mat = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, severity 1.0, on linear RGB.
constexpr Mat kProtan = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Mat kDeutan = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Mat kTritan = {
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// The matrices above and the sums in lab work on linear light, so encoded channels pass through
// here first: 0.5 becomes about 0.214.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toSrgb(double c) {
    // The matrices can leave the 0 to 1 range: pure green under kProtan gives 1.052583 red and
    // -0.048116 blue, which end as 1 and 0.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

std::array<double, 3> lab(Color c) {
    const double r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
    // Dividing by the white point makes white come out as x = y = z = 1, hence L 100 with a and b
    // at 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    // Dark values take a straight line because the cube root is infinitely steep at 0; both
    // branches give 6/29 at the threshold.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

constexpr double kPi = 3.14159265358979323846;
double deg(double r) { return r * 180 / kPi; }
double rad(double d) { return d * kPi / 180; }

// Saturated and muted colours of many hues at three lightnesses: what the palettes choose from.
const std::vector<Color>& candidates() {
    // Built once, on first use: 24 hues, 3 values and 2 saturations make 144 colours. The loop
    // order also decides which of two equally good candidates paletteFor meets first.
    static const std::vector<Color> all = [] {
        std::vector<Color> out;
        for (int h = 0; h < 24; ++h) {
            for (double v : {0.35, 0.65, 0.95}) {
                for (double s : {0.55, 0.95}) {
                    // HSV to RGB, with hh as the sector from 0 up to 6. For h = 2 and v = s =
                    // 0.95, hh is 0.5, c is 0.9025, x is 0.45125 and m is 0.0475, giving the
                    // orange (0.95, 0.49875, 0.0475).
                    const double hh = h / 24.0 * 6, x = v * s * (1 - std::fabs(std::fmod(hh, 2) - 1)),
                                 c = v * s;
                    double r = 0, g = 0, b = 0;
                    switch (int(hh)) {
                        case 0:
                            r = c, g = x;
                            break;
                        case 1:
                            r = x, g = c;
                            break;
                        case 2:
                            g = c, b = x;
                            break;
                        case 3:
                            g = x, b = c;
                            break;
                        case 4:
                            r = x, b = c;
                            break;
                        default:
                            r = c, b = x;
                            break;
                    }
                    const double m = v - c;
                    out.push_back(Color(float(r + m), float(g + m), float(b + m), 1));
                }
            }
        }
        return out;
    }();
    return all;
}

// Colours of Off, by material path, kept the first time a palette replaces them.
std::map<std::string, std::pair<Color, Color>>& originals() {
    // Each pair is colour, then emission. The map lives as long as the program, and the gem and
    // crown shared by the levels have one entry each.
    static std::map<std::string, std::pair<Color, Color>> kept;
    return kept;
}

}  // namespace

Color ColourVision::simulate(Color c, Mode mode) {
    const Mat* m = mode == Mode::Protanopia     ? &kProtan
                   : mode == Mode::Deuteranopia ? &kDeutan
                   : mode == Mode::Tritanopia   ? &kTritan
                                                : nullptr;
    if (!m) return c;
    const double in[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = (*m)[i][0] * in[0] + (*m)[i][1] * in[1] + (*m)[i][2] * in[2];
    return Color(float(toSrgb(out[0])), float(toSrgb(out[1])), float(toSrgb(out[2])), c.a);
}

double ColourVision::deltaE2000(Color ca, Color cb) {
    const auto [L1, a1, b1] = lab(ca);
    const auto [L2, a2, b2] = lab(cb);
    const double C1 = std::hypot(a1, b1), C2 = std::hypot(a2, b2), Cm = (C1 + C2) / 2;
    // G stretches the a axis for weakly coloured pairs: it nears 0.5 as the mean chroma goes to 0
    // and fades to 0 for vivid colours.
    const double G = 0.5 * (1 - std::sqrt(std::pow(Cm, 7) / (std::pow(Cm, 7) + std::pow(25.0, 7))));
    const double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
    const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
    const double dL = L2 - L1, dC = C2p - C1p;
    double dh = 0;
    // The hue difference goes the short way round: 350 and 10 degrees give -340, then 20. With a
    // grey on either side there is no hue to compare and dh stays 0.
    if (C1p * C2p != 0) {
        dh = h2p - h1p;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(C1p * C2p) * std::sin(rad(dh / 2));
    const double Lm = (L1 + L2) / 2, Cmp = (C1p + C2p) / 2;
    double hm = h1p + h2p;
    // The mean takes the short way too: 340 and 10 sum to 350, become 710 and halve to 355. A grey
    // has hue 0, so the plain sum is already the other colour's hue and must not be halved.
    if (C1p * C2p != 0) {
        if (std::fabs(h1p - h2p) > 180) hm += hm < 360 ? 360 : -360;
        hm /= 2;
    }
    const double T = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) +
                     0.32 * std::cos(rad(3 * hm + 6)) - 0.20 * std::cos(rad(4 * hm - 63));
    const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    const double Rc = 2 * std::sqrt(std::pow(Cmp, 7) / (std::pow(Cmp, 7) + std::pow(25.0, 7)));
    const double Sl = 1 + 0.015 * std::pow(Lm - 50, 2) / std::sqrt(20 + std::pow(Lm - 50, 2));
    const double Sc = 1 + 0.045 * Cmp, Sh = 1 + 0.015 * Cmp * T;
    // Couples the chroma and hue differences for blues: dTheta peaks at hue 275 and falls off
    // fast, so elsewhere this term is close to 0.
    const double Rt = -std::sin(rad(2 * dTheta)) * Rc;
    return std::sqrt(std::pow(dL / Sl, 2) + std::pow(dC / Sc, 2) + std::pow(dH / Sh, 2) +
                     Rt * (dC / Sc) * (dH / Sh));
}

ColourVision::Palette ColourVision::paletteFor(const Palette& level, Mode mode) {
    if (mode == Mode::Off) return level;
    const std::vector<Color>& cand = candidates();
    const std::size_t n = cand.size();
    std::vector<Color> seen(n);
    for (std::size_t i = 0; i < n; ++i) seen[i] = simulate(cand[i], mode);
    const Color track = simulate(level.track, mode);
    std::vector<double> toTrack(n);
    for (std::size_t i = 0; i < n; ++i) toTrack[i] = deltaE2000(track, seen[i]);
    // The hazard and the gem as far from the track as can be; then the crown far from the gem;
    // the least of the three differences decides, and the hazard should not look like a gem.
    std::vector<double> between(n * n);
    // The difference is the same both ways, so one half is computed and mirrored: 10440
    // comparisons for 144 candidates, made once here and not inside the triple loop.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j)
            between[i * n + j] = between[j * n + i] = deltaE2000(seen[i], seen[j]);
    double best = -1;
    std::size_t bh = 0, bg = 0, bc = 0;
    for (std::size_t g = 0; g < n; ++g) {
        // The score is a minimum, so a gem no further from the track than the best score cannot
        // improve on it. The same bound on low skips whole crown loops.
        if (toTrack[g] <= best) continue;
        for (std::size_t h = 0; h < n; ++h) {
            const double low = std::min({toTrack[g], toTrack[h], between[h * n + g]});
            if (low <= best) continue;
            for (std::size_t c = 0; c < n; ++c) {
                // The crown counts only through its distance to the gem. With low at 20 and a
                // crown 35 away the score is 20; strict comparison keeps the first of equals.
                const double score = std::min(low, between[g * n + c]);
                if (score > best) {
                    best = score;
                    bh = h, bg = g, bc = c;
                }
            }
        }
    }
    Palette p = level;
    p.hazard = cand[bh];
    p.gem = cand[bg];
    p.crown = cand[bc];
    p.accent = cand[bc];
    return p;
}

ColourVision::Mode ColourVision::current() {
    const int m = engine::PreferenceStore::current().getInt(kSettingKey, 0);
    // A stored number outside 1 to 3 counts as Off, so the cast never makes a Mode that has no
    // name.
    return m >= 1 && m <= 3 ? static_cast<Mode>(m) : Mode::Off;
}

void ColourVision::applyToLevel(const std::string& scene) {
    const Mode mode = current();
    // While the map is empty no palette has been applied, so Off has nothing to put back.
    if (mode == Mode::Off && originals().empty()) return;
    auto& cache = engine::AssetCache::instance();
    const std::string dir = "materials/levels/" + scene + "/";
    struct Slot {
        std::string path;
        engine::Color Palette::*colour;
    };
    const Slot slots[] = {{dir + "Track", &Palette::track},           {dir + "Line", &Palette::trail},
                          {dir + "Obstacle", &Palette::hazard},       {"materials/level/Gem", &Palette::gem},
                          {"materials/level/Crown", &Palette::crown}, {dir + "Accent", &Palette::accent}};
    Palette level;
    std::shared_ptr<engine::Material> mats[6];
    for (int i = 0; i < 6; ++i) {
        mats[i] = std::dynamic_pointer_cast<engine::Material>(cache.findLoaded(slots[i].path, "material"));
        if (!mats[i]) continue;
        auto it = originals().find(slots[i].path);
        if (it == originals().end())
            it = originals().emplace(slots[i].path, std::make_pair(mats[i]->color, mats[i]->emission)).first;
        // Taken from the map, not from the material, which may still wear the palette of another
        // mode.
        level.*slots[i].colour = it->second.first;
    }
    const Palette p = paletteFor(level, mode);
    for (int i = 0; i < 6; ++i) {
        if (!mats[i]) continue;
        // The first loop made an entry for each material that is loaded, so this lookup finds one
        // and does not insert.
        const auto& kept = originals()[slots[i].path];
        const Color c = p.*slots[i].colour;
        // Candidates are opaque, so the alpha comes from the kept colour and a see-through
        // material stays so. The glow is a quarter of the new colour: a channel of 0.8 glows at
        // 0.2.
        mats[i]->color = Color(c.r, c.g, c.b, kept.first.a);
        // A recoloured glow would bring the old hue back; Off gets its own glow again.
        mats[i]->emission = mode == Mode::Off ? kept.second : Color(c.r * 0.25f, c.g * 0.25f, c.b * 0.25f, 1);
    }
}
