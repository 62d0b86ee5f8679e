/*
 * Holds the practice choice and the crown snapshots of each level in file-level state, so both
 * outlast any scene. Every query or change of a level's crowns first pulls that level's JSON file
 * into memory, once per key, and then works on the map. Remembering a crown writes the level's
 * whole map back. With no data folder the same path runs without touching the disk.
 */
#include "game/level/PracticeRun.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/data/AtomicFile.h"
#include "engine/log/Log.h"

namespace {

// Compared for equality on load: a file with another number is handled as damaged, so raising this
// drops saved crowns unless load() learns the old layout.
constexpr int kFileVersion = 1;

int practiceCrown = -1;
std::string dataFolder;
// Level key -> crown -> snapshot; the files are read into it on first use of a key.
std::map<std::string, std::map<int, PracticeRun::Snapshot>> memory;
// Marks keys already tried, found or not. It must be cleared together with `memory`, or emptied
// keys would not be read from disk again.
std::map<std::string, bool> loaded;

// An empty result means "memory only"; load() and save() both stop on it.
std::string fileOf(const std::string& levelKey) {
    return dataFolder.empty() ? "" : dataFolder + "/practice/" + levelKey + ".json";
}

// Accepts exactly n finite numbers. On false, `out` may be partly filled, so the caller must drop
// it. The finite check comes after the narrowing because a JSON number such as 1e300 does not fit
// a float.
bool numbers(const nlohmann::json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

void load(const std::string& levelKey) {
    if (loaded[levelKey]) return;
    // Set before reading, so a missing or damaged file is not tried again at every query.
    loaded[levelKey] = true;
    const std::string file = fileOf(levelKey);
    std::string bytes;
    if (file.empty() || !engine::AtomicFile::read(file, bytes)) return;
    // With exceptions off, bad text gives a discarded value, which is not an object and so ends in
    // the damaged branch below.
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    // Filled apart from `memory`, so one bad entry rejects the whole file instead of leaving half
    // of its crowns.
    std::map<int, PracticeRun::Snapshot> crowns;
    bool ok = j.is_object() && j.contains("version") && j["version"] == kFileVersion &&
              j.contains("crowns") && j["crowns"].is_object();
    if (ok) {
        for (auto& [name, c] : j["crowns"].items()) {
            // A name that is not a number gives 0, which the n < 1 test rejects.
            const int n = std::atoi(name.c_str());
            PracticeRun::Snapshot s;
            float fog[4], cam[3], rot[4];
            // The order matters: value() throws on anything but an object, so is_object() comes
            // first. A missing array arrives as null and fails in numbers().
            if (n < 1 || !c.is_object() || !c.contains("time") || !c["time"].is_number() ||
                !c.contains("speed") || !c["speed"].is_number() ||
                !numbers(c.value("fog", nlohmann::json()), 4, fog) ||
                !numbers(c.value("cam", nlohmann::json()), 3, cam) ||
                !numbers(c.value("rot", nlohmann::json()), 4, rot)) {
                ok = false;
                break;
            }
            s.musicTime = c["time"].get<float>();
            s.lineSpeed = c["speed"].get<float>();
            s.fogColor = {fog[0], fog[1], fog[2], fog[3]};
            s.camPos = {cam[0], cam[1], cam[2]};
            s.camRot = {rot[0], rot[1], rot[2], rot[3]};
            crowns[n] = s;
        }
    }
    if (!ok) {
        engine::Log::warning("Practice: '" + file +
                             "' is damaged; it is set aside and its crowns are forgotten");
        engine::AtomicFile::setAside(file);
        return;
    }
    memory[levelKey] = crowns;
}

// Replaces the file with what memory holds, so load() must have run for the key first; otherwise
// crowns known only to the file would be lost.
void save(const std::string& levelKey) {
    const std::string file = fileOf(levelKey);
    if (file.empty()) return;
    nlohmann::json crowns = nlohmann::json::object();
    for (auto& [n, s] : memory[levelKey])
        crowns[std::to_string(n)] = {{"time", s.musicTime},
                                     {"speed", s.lineSpeed},
                                     {"fog", {s.fogColor.r, s.fogColor.g, s.fogColor.b, s.fogColor.a}},
                                     {"cam", {s.camPos.x, s.camPos.y, s.camPos.z}},
                                     {"rot", {s.camRot.x, s.camRot.y, s.camRot.z, s.camRot.w}}};
    // Keeps create_directories from throwing. Its result is not looked at, since a folder that
    // could not be made shows up as a failed write.
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), made);
    std::string error;
    if (!engine::AtomicFile::write(file, nlohmann::json{{"version", kFileVersion}, {"crowns", crowns}}.dump(),
                                   error))
        engine::Log::warning("Practice: " + error);
}

}  // namespace

int PracticeRun::crown() { return practiceCrown; }

// A negative crown would read as "not practice", so begin(-3) starts from 0.
void PracticeRun::begin(int crown) { practiceCrown = std::max(0, crown); }

void PracticeRun::stop() { practiceCrown = -1; }

// Both maps go, so the next query reads from the new folder. Crowns held only in memory are lost.
void PracticeRun::setDataFolder(const std::string& folder) {
    dataFolder = folder;
    loaded.clear();
    memory.clear();
}

std::vector<int> PracticeRun::reached(const std::string& levelKey) {
    load(levelKey);
    std::vector<int> out;
    for (auto& [n, s] : memory[levelKey]) out.push_back(n);
    return out;
}

// `out` is left untouched when the crown is not known.
bool PracticeRun::snapshot(const std::string& levelKey, int crown, Snapshot& out) {
    load(levelKey);
    auto& crowns = memory[levelKey];
    auto it = crowns.find(crown);
    if (it == crowns.end()) return false;
    out = it->second;
    return true;
}

void PracticeRun::remember(const std::string& levelKey, int crown, const Snapshot& s) {
    // Crown 0 is the level's start and has no snapshot; load() would reject such an entry too.
    if (crown < 1 || levelKey.empty()) return;
    load(levelKey);
    memory[levelKey][crown] = s;
    save(levelKey);
}

void PracticeRun::clearMemory() {
    memory.clear();
    loaded.clear();
}

// Takes the median gap between taps as the beat, so a few long pauses do not shift it. Taps at 0,
// 0.5, 1.5 and 2.5 give gaps 0.5, 1 and 1; the median 1 is halved to 0.5, and the bar is 2
// seconds. Gaps of 0.05 or less, including negative ones, are skipped, which also keeps the
// doubling loop finite.
float PracticeRun::barSeconds(const std::vector<float>& tapTimes) {
    std::vector<float> gaps;
    for (std::size_t i = 1; i < tapTimes.size(); ++i)
        if (tapTimes[i] - tapTimes[i - 1] > 0.05f) gaps.push_back(tapTimes[i] - tapTimes[i - 1]);
    float beat = 0.5f;  // 120 beats a minute when the level tells nothing
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
        beat = gaps[gaps.size() / 2];
        // Taps fall on whole beats, often two or four apart: fold the gap into one beat.
        while (beat > 0.8f) beat *= 0.5f;
        while (beat < 0.4f) beat *= 2.0f;
    }
    return 4 * beat;
}

std::string PracticeRun::againLabel(int crown) {
    return crown <= 0 ? "Again from the start" : "Again from crown " + std::to_string(crown);
}
