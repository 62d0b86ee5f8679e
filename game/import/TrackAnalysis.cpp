/*
 * Works out from a finished analysis how much to turn a track up or down, whether a moment is
 * silent and how far a time lies from the beat grid, and carries the analysis to JSON and back.
 * The queries change nothing, so their order is free. The writer and the reader share keys and the
 * order inside pairs, so the two have to change together.
 */
#include "game/import/TrackAnalysis.h"

#include <algorithm>
#include <cmath>

namespace {
// The shipped tracks are mastered to this integrated loudness (the music check holds them within
// a decibel of it); imported ones are brought to it.
constexpr double kTargetLufs = -16.0;
constexpr double kPeakCeilingDb = -1.0;
constexpr double kMaxBoostDb = 12.0;
}  // namespace

double TrackAnalysis::gainDb() const {
    double g = kTargetLufs - loudness;
    // The smaller gain wins: at -20 LUFS with a -3 dBTP peak the target asks for +4 dB, but the
    // ceiling leaves only +2.
    g = std::min(g, kPeakCeilingDb - truePeak);
    return std::clamp(g, -30.0, kMaxBoostDb);
}

bool TrackAnalysis::silentAt(double t) const {
    return std::any_of(silences.begin(), silences.end(),
                       [t](const auto& s) { return t >= s.first && t < s.second; });
}

double TrackAnalysis::offGrid(double t, int parts) const {
    // Without a fitted grid every time counts as on it.
    if (gridPeriod <= 0) return 0;
    const double step = gridPeriod / parts;
    // The remainder is taken to the nearest step, so early and late count alike: period 0.5, parts
    // 2, phase 0.1 and t 0.58 give 0.48 against steps of 0.25, which is 0.02 off.
    return std::fabs(std::remainder(t - gridPhase, step));
}

nlohmann::json TrackAnalysis::toJson() const {
    nlohmann::json sec = nlohmann::json::array();
    for (const auto& s : sections) sec.push_back({s.start, s.energyDb});
    nlohmann::json sil = nlohmann::json::array();
    for (const auto& s : silences) sil.push_back({s.first, s.second});
    return {{"audioHash", audioHash},
            {"title", title},
            {"artist", artist},
            {"channels", channels},
            {"rate", rate},
            {"seconds", seconds},
            {"bpm", bpm},
            {"onsets", onsets},
            {"strengths", strengths},
            {"attacks", attacks},
            {"beats", beats},
            {"downbeatPhase", downbeatPhase},
            {"gridPeriod", gridPeriod},
            {"gridPhase", gridPhase},
            {"gridSteady", gridSteady},
            {"silences", sil},
            {"sections", sec},
            {"loudness", loudness},
            {"truePeak", truePeak}};
}

// A missing key or a wrong type throws inside and comes out as false. Fields are filled one by
// one, so after false the target may be half overwritten.
bool TrackAnalysis::fromJson(const nlohmann::json& j, TrackAnalysis& a) {
    try {
        a.audioHash = j.at("audioHash").get<std::string>();
        a.title = j.at("title").get<std::string>();
        a.artist = j.at("artist").get<std::string>();
        a.channels = j.at("channels").get<int>();
        a.rate = j.at("rate").get<int>();
        a.seconds = j.at("seconds").get<double>();
        a.bpm = j.at("bpm").get<double>();
        a.onsets = j.at("onsets").get<std::vector<double>>();
        a.strengths = j.at("strengths").get<std::vector<float>>();
        a.attacks = j.at("attacks").get<std::vector<float>>();
        a.beats = j.at("beats").get<std::vector<double>>();
        a.downbeatPhase = j.at("downbeatPhase").get<int>();
        a.gridPeriod = j.at("gridPeriod").get<double>();
        a.gridPhase = j.at("gridPhase").get<double>();
        a.gridSteady = j.at("gridSteady").get<bool>();
        // The pairs are appended below, so what the target held before has to go first.
        a.silences.clear();
        for (const auto& s : j.at("silences"))
            a.silences.emplace_back(s.at(0).get<double>(), s.at(1).get<double>());
        a.sections.clear();
        for (const auto& s : j.at("sections"))
            a.sections.push_back({s.at(0).get<double>(), s.at(1).get<double>()});
        a.loudness = j.at("loudness").get<double>();
        a.truePeak = j.at("truePeak").get<double>();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    // The three lists are read side by side by index, so uneven lengths are refused.
    return a.onsets.size() == a.strengths.size() && a.onsets.size() == a.attacks.size();
}
