/*
 * Keeps the best replay of each level key, in a file or, while no data folder is set, in a map
 * that lasts as long as the process. An empty result from fileFor is what sends best and offer to
 * the map.
 */
#include "game/replay/ReplayStore.h"

#include <filesystem>
#include <map>

#include "engine/data/AtomicFile.h"
#include "engine/log/Log.h"

namespace {

std::string dataFolder;
std::map<std::string, Replay> memory;  // when there is no folder

}  // namespace

void ReplayStore::setDataFolder(const std::string& folder) {
    dataFolder = folder;
    // Runs held in memory are dropped, not written to the new folder.
    memory.clear();
}

void ReplayStore::clearMemory() { memory.clear(); }

std::string ReplayStore::fileFor(const std::string& levelKey) {
    return dataFolder.empty() ? "" : dataFolder + "/replays/" + levelKey + ".replay";
}

bool ReplayStore::read(const std::string& file, Replay& out, std::string& error) {
    std::string bytes;
    if (!engine::AtomicFile::read(file, bytes)) {
        error = "cannot read '" + file + "'";
        return false;
    }
    return Replay::fromText(bytes, out, error);
}

bool ReplayStore::best(const std::string& levelKey, Replay& out) {
    const std::string file = fileFor(levelKey);
    if (file.empty()) {
        auto it = memory.find(levelKey);
        if (it == memory.end()) return false;
        out = it->second;
        return true;
    }
    std::string bytes, error;
    // A file that cannot be read counts as no best and is not logged.
    if (!engine::AtomicFile::read(file, bytes)) return false;
    if (!Replay::fromText(bytes, out, error)) {
        engine::Log::warning("Replay: '" + file + "' is damaged (" + error + "); it is set aside");
        engine::AtomicFile::setAside(file);
        return false;
    }
    return true;
}

void ReplayStore::offer(const Replay& r) {
    Replay old;
    // A tie keeps the stored run. If best finds a damaged file it returns false, so the new run is
    // stored whatever its result.
    if (best(r.levelKey, old) && !r.betterThan(old)) return;
    const std::string file = fileFor(r.levelKey);
    if (file.empty()) {
        memory[r.levelKey] = r;
        return;
    }
    std::error_code made;
    // The error code overload reports failure without throwing; the code is not looked at, as a
    // failed write below is logged anyway.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), made);
    std::string error;
    if (!engine::AtomicFile::write(file, r.toText(), error)) engine::Log::warning("Replay: " + error);
}
