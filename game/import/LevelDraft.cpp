#include "game/import/LevelDraft.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using json = nlohmann::ordered_json;

struct Theme {
    const char* name;
    std::array<double, 4> fog, quiet, loud;
    const char* high;
    const char* low;
    bool accent;
};

// The five levels' looks, slow to fast.
const Theme kThemes[] = {
    {"Game4", {0.98, 0.8, 0.64, 1}, {0.78, 0.58, 0.6, 1}, {0.99, 0.78, 0.56, 1}, "block", "pillar", true},
    {"Game2", {0.64, 0.86, 0.74, 1}, {0.45, 0.7, 0.62, 1}, {0.7, 0.9, 0.74, 1}, "tree", "tree", true},
    {"Dream", {0.44, 0.38, 0.72, 1}, {0.3, 0.25, 0.55, 1}, {0.55, 0.42, 0.78, 1}, "orb", "crystal", false},
    {"FairyTale", {0.26, 0.2, 0.44, 1}, {0.16, 0.12, 0.32, 1}, {0.32, 0.22, 0.5, 1}, "tower", "tower", true},
    {"Cube", {0.08, 0.09, 0.15, 1}, {0.12, 0.04, 0.16, 1}, {0.04, 0.1, 0.14, 1}, "block", "pillar", true},
};

constexpr double kMusicLead = 2;
constexpr double kFirstTurn = 1.0;  // seconds of music before the first turn

int themeFor(double bpm, double loudness) {
    int t = bpm < 102 ? 0 : bpm < 112 ? 1 : bpm < 121 ? 2 : bpm < 132 ? 3 : 4;
    // A loud, dense track reads as the darker, faster looks; a soft one as the lighter.
    if (loudness > -11 && t < 4) ++t;
    if (loudness < -24 && t > 0) --t;
    return t;
}

json color(const std::array<double, 4>& c) { return json::array({c[0], c[1], c[2], c[3]}); }

double r3(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

double LevelDraft::speedFor(double bpm) { return std::clamp(std::round(bpm / 12.0), 7.0, 13.0); }

double LevelDraft::percentFor(int difficulty) { return difficulty == 0 ? 85 : difficulty == 1 ? 100 : 115; }

json LevelDraft::beatList(const TrackAnalysis& a, int difficulty, int levelNumber, const std::string& music) {
    const double speed = speedFor(a.bpm);
    const double beat = 60.0 / a.bpm;
    // Shortest gap between turns: Easy waits two beats or a second, Normal most of a beat, Hard
    // as little as the track allows at this speed (a leg no shorter than the track is wide plus
    // the cube, so the corner pieces never meet).
    const double hardGap = std::max(3.2 / speed, 0.2);
    const double minGap = difficulty == 0   ? std::max(2 * beat * 0.95, 1.0)
                          : difficulty == 1 ? std::max(beat * 0.9, 0.4)
                                            : hardGap;
    const double finishTime = [&] {
        double last = a.onsets.empty() ? a.seconds : a.onsets.back();
        return std::min(a.seconds - 0.5, last + 1.5);
    }();
    // Turns stop a little before the finish's straight run.
    const double lastTurn = finishTime - 4.0 / speed - 0.6;

    // Candidates: which onsets sit on the beat grid, and which on a bar's strong beats.
    std::vector<int> onBeat(a.onsets.size(), -1);  // the beat index an onset falls on
    for (std::size_t b = 0; b < a.beats.size(); ++b) {
        auto it = std::lower_bound(a.onsets.begin(), a.onsets.end(), a.beats[b] - 0.06);
        std::size_t best = a.onsets.size();
        double bestD = 0.06;
        for (; it != a.onsets.end() && *it < a.beats[b] + 0.06; ++it) {
            const double d = std::fabs(*it - a.beats[b]);
            if (d < bestD) bestD = d, best = std::size_t(it - a.onsets.begin());
        }
        if (best < a.onsets.size()) onBeat[best] = int(b);
    }
    std::vector<float> sorted = a.strengths;
    std::sort(sorted.begin(), sorted.end());
    const float strongHit = sorted.empty() ? 0 : sorted[sorted.size() / 3];
    // Off the beat only the hits that stand out most: a bass line or a hat between the beats
    // is heard, but not as something to turn on.
    const float offBeatHit = sorted.empty() ? 0 : sorted[sorted.size() * 3 / 4];

    // Crowns where sections start, with the straight run a restart needs kept clear of turns.
    std::vector<double> crowns;
    for (std::size_t s = 1; s < a.sections.size(); ++s) {
        const double t = a.sections[s].start;
        if (t > kFirstTurn + 2 && t < lastTurn - 3 && !a.silentAt(t)) crowns.push_back(t);
    }
    auto nearCrown = [&](double t) {
        return std::any_of(crowns.begin(), crowns.end(),
                           [&](double c) { return t > c - 3.2 / speed && t < c + 5.6 / speed; });
    };

    std::vector<double> turns;
    for (std::size_t i = 0; i < a.onsets.size(); ++i) {
        const double t = a.onsets[i];
        if (t < kFirstTurn || t > lastTurn || a.silentAt(t) || nearCrown(t)) continue;
        const int b = onBeat[i];
        bool want = false;
        if (difficulty == 0)
            want = b >= 0 && (b % 2) == (a.downbeatPhase % 2) && a.strengths[i] >= strongHit;
        else if (difficulty == 1)
            want = b >= 0;
        else
            want = b >= 0 || a.strengths[i] >= offBeatHit;
        if (!want) continue;
        // Music that keeps to its grid: an onset off it by more than a few milliseconds is a
        // smeared or doubled attack, and a turn there would be placed on the wrong moment.
        if (a.gridSteady && a.offGrid(t, b >= 0 ? 1 : 4) > 0.008) continue;
        if (!turns.empty() && t - turns.back() < minGap) {
            // Within the gap, a downbeat displaces the turn before it on Easy; otherwise keep the
            // earlier one.
            continue;
        }
        turns.push_back(r3(t));
    }

    // Gems halfway along long legs, about one per two bars.
    std::vector<double> gems;
    double lastGem = -1e9;
    for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
        const double mid = (turns[i] + turns[i + 1]) / 2;
        if (turns[i + 1] - turns[i] >= 0.5 && mid - lastGem >= 8 * beat && !nearCrown(mid)) {
            gems.push_back(r3(mid));
            lastGem = mid;
        }
    }

    const int theme = themeFor(a.bpm, a.loudness);
    const Theme& th = kThemes[theme];
    const std::string mat = std::string("materials/levels/") + th.name + "/";
    json j;
    j["comment"] = "Drafted from a music file by the importer.";
    j["scene"] = "Imported";
    j["levelName"] = "Beginning";
    j["levelNumber"] = levelNumber;
    j["difficulty"] = difficulty;
    j["music"] = music;
    j["bpm"] = r3(a.bpm);
    j["speed"] = speed;
    j["musicLead"] = kMusicLead;
    j["trackWidth"] = 2;
    j["turnTimes"] = turns;
    j["gemTimes"] = gems;
    json cj = json::array();
    for (double c : crowns) cj.push_back({{"time", r3(c)}, {"checkpoint", "levels/checkpoints/Game4"}});
    j["crowns"] = cj;
    // Fog follows the sections: louder ones take the theme's bright colour, softer its dim one.
    double meanDb = 0;
    for (const auto& s : a.sections) meanDb += s.energyDb;
    meanDb /= double(std::max<std::size_t>(1, a.sections.size()));
    json markers = json::array();
    for (std::size_t s = 1; s < a.sections.size(); ++s) {
        const double t = a.sections[s].start;
        if (t >= finishTime - 2) continue;
        const bool loud = a.sections[s].energyDb >= meanDb;
        markers.push_back({{"kind", "fog"},
                           {"time", r3(t)},
                           {"changeFogColor", true},
                           {"fogColor", color(loud ? th.loud : th.quiet)},
                           {"changeColorTime", 2},
                           {"changeFogDistance", true},
                           {"newFogDistance", loud ? 66 : 52}});
    }
    j["markers"] = markers;
    const double p = percentFor(difficulty);
    j["difficulties"] = {
        {"easy", {{"percent", p}}}, {"normal", {{"percent", p}}}, {"hard", {{"percent", p}}}};
    j["finish"] = {
        {"time", r3(finishTime)}, {"takeDiagonalTurn", true}, {"stopCam", true}, {"finishDelay", 1.5}};
    j["camera"] = {{"mode", "follow"}, {"offset", {-7, 8.5, -7}}, {"rotation", {38, 45, 0}}, {"smooth", 0.5}};
    j["fog"] = {{"on", true}, {"color", color(th.fog)}, {"start", 22}, {"end", 62}};
    j["materials"] = {{"track", mat + "Track"}, {"line", mat + "Line"}, {"obstacle", mat + "Obstacle"},
                      {"decor", mat + "Decor"}, {"pad", mat + "Pad"},   {"finish", mat + "Finish"}};
    json high = {{"variant", "high"},        {"shape", th.high},     {"spacing", 6},
                 {"height", {1.5, 4.5}},     {"distance", {2.5, 6}}, {"width", 1.2},
                 {"material", mat + "Decor"}};
    json low = {{"variant", "low"},         {"shape", th.low},      {"spacing", 9},
                {"height", {1.5, 4}},       {"distance", {2.5, 6}}, {"width", 1.2},
                {"material", mat + "Decor"}};
    if (th.accent) high["accent"] = mat + "Accent", low["accent"] = mat + "Accent";
    j["scenery"] = json::array({high, low});
    return j;
}

std::vector<double> LevelDraft::turns(const json& beatList) {
    std::vector<double> out;
    if (beatList.contains("turnTimes"))
        for (const auto& t : beatList["turnTimes"]) out.push_back(t.get<double>());
    return out;
}
