/*
 * Finds imported tracks on disk and derives their keys, numbers and scene paths. Apart from the
 * stored data folder it keeps no state, so each query reads the disk afresh. Ids are validated
 * before they become part of a path.
 */
#include "game/music/TrackLibrary.h"

#include <algorithm>
#include <fstream>

#include "engine/data/ContentPath.h"
#include "engine/data/JsonFile.h"

namespace {
// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files.
std::filesystem::path& current() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

void TrackLibrary::setDataDir(std::filesystem::path dir) { current() = std::move(dir); }
const std::filesystem::path& TrackLibrary::dataDir() { return current(); }
std::filesystem::path TrackLibrary::root(const std::filesystem::path& dataDir) {
    return dataDir / "imported";
}

// The narrow character set also keeps dots and path separators out of folder names.
bool TrackLibrary::validId(const std::string& id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string TrackLibrary::levelCode(const std::string& id) { return kLevelCode + id; }

// Needs a valid id, as it parses the last eight hex digits. "ffffffff" is 4294967295, leaves
// 294967295 and gives 394967295; the largest possible result, 1099999999, still fits a 32-bit int.
int TrackLibrary::levelNumber(const std::string& id) {
    // 100000000 and up: the levels are 1 to 5 and the test levels in the nineties.
    return 100000000 + int(std::stoull(id.substr(8), nullptr, 16) % 1000000000ull);
}

// Any value other than 0 or 1 counts as hard.
const char* TrackLibrary::difficultyFile(int difficulty) {
    return difficulty == 0 ? "easy.json" : difficulty == 1 ? "normal.json" : "hard.json";
}

std::optional<nlohmann::json> TrackLibrary::info(const std::filesystem::path& dataDir,
                                                 const std::string& id) {
    if (!validId(id)) return std::nullopt;
    nlohmann::json j;
    std::string error;
    const auto file = root(dataDir) / id / "track.json";
    if (!engine::JsonFile::read(file, file.string(), j, error) || !j.is_object()) return std::nullopt;
    return j;
}

std::vector<std::string> TrackLibrary::ids(const std::filesystem::path& dataDir) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code passed, a missing folder yields an empty list instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(root(dataDir), ec)) {
        const std::string name = e.path().filename().string();
        if (validId(name) && e.is_directory(ec)) out.push_back(name);
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool TrackLibrary::scenePath(const std::filesystem::path& dataDir, const std::string& id, int difficulty,
                             std::filesystem::path& out, std::string& error) {
    if (!validId(id)) {
        error = "'" + id + "' is not an imported track";
        return false;
    }
    std::string normalized;
    if (!engine::ContentPath::normalize(id + "/" + difficultyFile(difficulty), normalized, error))
        return false;
    if (!engine::ContentPath::resolve(root(dataDir), normalized, out, error)) return false;
    std::error_code ec;
    // By now `out` is already filled, so callers must go by the return value.
    if (!std::filesystem::is_regular_file(out, ec)) {
        error = "imported track " + id + " has no level for that difficulty (import it again)";
        return false;
    }
    return true;
}
