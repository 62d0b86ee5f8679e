// Does the trail keep its colour under bloom? Reads what bench/bloom_hue.sh renders for each
// level (LEVEL-low.png, LEVEL-ultra.png and their key shots, where the trail and cube are flat
// green) and prints, over the pixels the key marks in both, the mean hue and saturation at Low
// and at Ultra beside the trail material's own. Exits 1 when Ultra's hue is more than
// kMaxHueShift degrees from both Low's and the material's (Low clips each channel at 1, which
// moves a bright trail's hue by itself), or Ultra keeps less than kMinSaturationShare of Low's
// saturation.
//   build/bench/bloom_hue [--content DIR] SHOT_DIR LEVEL...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/backend/StbImage.h"

namespace {

constexpr double kMaxHueShift = 5;
constexpr double kMinSaturationShare = 0.85;
constexpr double kPi = 3.14159265358979323846;

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool load(const std::string& path) { return engine::StbImage::load(path, width, height, rgba); }
    const std::uint8_t* at(std::size_t i) const { return &rgba[i * 4]; }
};

struct Hsv {
    double hue = 0, saturation = 0, value = 0;  // degrees, 0..1, 0..1
};

Hsv hsv(double r, double g, double b) {
    double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b)), d = mx - mn;
    Hsv out;
    out.value = mx;
    out.saturation = mx > 0 ? d / mx : 0;
    if (d <= 0) return out;
    if (mx == r)
        out.hue = 60 * std::fmod((g - b) / d + 6, 6);
    else if (mx == g)
        out.hue = 60 * ((b - r) / d + 2);
    else
        out.hue = 60 * ((r - g) / d + 4);
    return out;
}

// Circular mean of hues, each weighted by its saturation (a grey pixel has no hue to speak of).
struct HueMean {
    double x = 0, y = 0, saturation = 0, weight = 0;
    long count = 0;
    void add(const Hsv& c) {
        x += c.saturation * std::cos(c.hue * kPi / 180);
        y += c.saturation * std::sin(c.hue * kPi / 180);
        saturation += c.saturation;
        ++count;
    }
    double hue() const {
        double h = std::atan2(y, x) * 180 / kPi;
        return h < 0 ? h + 360 : h;
    }
    double meanSaturation() const { return count ? saturation / static_cast<double>(count) : 0; }
};

double hueDistance(double a, double b) {
    double d = std::fabs(a - b);
    return d > 180 ? 360 - d : d;
}

// Flat key green, give or take the PNG's rounding and a trace of fog.
bool isKey(const std::uint8_t* p) { return p[0] < 40 && p[1] > 225 && p[2] < 40; }

}  // namespace

int main(int argc, char** argv) {
    std::string content = "content";
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else
            args.push_back(a);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bloom_hue [--content DIR] SHOT_DIR LEVEL...\n");
        return 2;
    }
    const std::string dir = args[0];
    bool allMet = true;
    std::printf("%-10s %7s | %-13s | %-13s | %-13s | %8s %8s %9s\n", "level", "pixels", "material h/s",
                "Low h/s", "Ultra h/s", "dH U-L", "dH U-mat", "sat U/L");
    for (std::size_t l = 1; l < args.size(); ++l) {
        const std::string& level = args[l];
        Image low, ultra, keyLow, keyUltra;
        if (!low.load(dir + "/" + level + "-low.png") || !ultra.load(dir + "/" + level + "-ultra.png") ||
            !keyLow.load(dir + "/" + level + "-key-low.png") ||
            !keyUltra.load(dir + "/" + level + "-key-ultra.png") || low.rgba.size() != ultra.rgba.size() ||
            keyLow.rgba.size() != low.rgba.size() || keyUltra.rgba.size() != low.rgba.size()) {
            std::fprintf(stderr, "%s: missing or mismatched shots in %s\n", level.c_str(), dir.c_str());
            allMet = false;
            continue;
        }
        std::ifstream f(content + "/materials/levels/" + level + "/Line.json");
        nlohmann::json m = nlohmann::json::parse(f, nullptr, false);
        Hsv material;
        if (m.is_object() && m.contains("color") && m["color"].is_array() && m["color"].size() >= 3)
            material =
                hsv(m["color"][0].get<double>(), m["color"][1].get<double>(), m["color"][2].get<double>());

        HueMean atLow, atUltra;
        const std::size_t n = low.rgba.size() / 4;
        for (std::size_t i = 0; i < n; ++i) {
            if (!isKey(keyLow.at(i)) || !isKey(keyUltra.at(i))) continue;
            const std::uint8_t* a = low.at(i);
            const std::uint8_t* b = ultra.at(i);
            atLow.add(hsv(a[0] / 255.0, a[1] / 255.0, a[2] / 255.0));
            atUltra.add(hsv(b[0] / 255.0, b[1] / 255.0, b[2] / 255.0));
        }
        double shift = hueDistance(atUltra.hue(), atLow.hue());
        double share = atLow.meanSaturation() > 0 ? atUltra.meanSaturation() / atLow.meanSaturation() : 0;
        double fromMaterial = hueDistance(atUltra.hue(), material.hue);
        bool met =
            atLow.count > 0 && std::min(shift, fromMaterial) <= kMaxHueShift && share >= kMinSaturationShare;
        allMet = allMet && met;
        std::printf("%-10s %7ld | %5.1f / %.2f  | %5.1f / %.2f  | %5.1f / %.2f  | %8.1f %8.1f %9.2f %s\n",
                    level.c_str(), atLow.count, material.hue, material.saturation, atLow.hue(),
                    atLow.meanSaturation(), atUltra.hue(), atUltra.meanSaturation(), shift, fromMaterial,
                    share, met ? "" : "MISSED");
    }
    std::printf(
        "goal: Ultra's trail hue within %.0f degrees of Low's or the material's, its saturation at least "
        "%.0f %% of Low's\n",
        kMaxHueShift, kMinSaturationShare * 100);
    return allMet ? 0 : 1;
}
