/*
 * Takes a music file from its path to a stored, playable level. The import checks the path, looks
 * for a stored level that still matches the file, and otherwise analyses the audio, builds a beat
 * list and a scene for each of three difficulties, and writes them with a record of the source.
 * That record is what a later import compares against, so its keys and the check must agree.
 * Nothing is written until analysis and building have succeeded, and the finished folder is then
 * renamed into place under the hash of the audio.
 */
#include "game/import/TrackImporter.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>

#include "engine/data/JsonFile.h"
#include "engine/data/SceneFile.h"
#include "game/import/LevelDraft.h"
#include "game/music/TrackLibrary.h"
#include "tools/levelbuilder/BeatList.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/SceneWriter.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Size and modification time stand in for the file's content: equal stamps are taken to mean an
// unchanged file, with no need to read it.
struct Stamp {
    std::uintmax_t size = 0;
    long long mtime = 0;
    bool operator==(const Stamp&) const = default;
};

bool stampOf(const fs::path& p, Stamp& s) {
    std::error_code ec;
    s.size = fs::file_size(p, ec);
    if (ec) return false;
    const auto t = fs::last_write_time(p, ec);
    if (ec) return false;
    // Nanoseconds since the file clock's own epoch, so the number is good for comparing with
    // another stamp, not for showing as a date.
    s.mtime = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    return true;
}

bool writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered text may meet a full disk only when it is flushed, so the stream is tested after
    // that.
    out.flush();
    return bool(out);
}

std::string displayName(const fs::path& file) { return file.filename().string(); }

// The level plays the player's own file, found through the library at load: the scene names
// no path outside content/.
void playImported(json& scene, const std::string& id, double gainDb) {
    for (auto& o : scene["objects"]) {
        if (o.value("id", "") != "music") continue;
        for (auto& c : o["components"])
            if (c.value("type", "") == "AudioSource") c.erase("clip");
        // Added once the loop over the components is done, since growing the array inside it would
        // invalidate the iteration. The gain is kept to two decimals: 2.3456 becomes 2.35.
        o["components"].push_back(
            {{"type", "ImportedMusic"}, {"track", id}, {"gainDb", std::round(gainDb * 100) / 100}});
    }
}

}  // namespace

// Difficulties are built in order and the first refusal ends the work, so after false the arrays
// may hold the earlier ones. Use them only after true.
bool TrackImporter::build(const TrackAnalysis& a, const std::string& id, std::array<std::string, 3>& scenes,
                          std::array<json, 3>& beatLists, std::string& error) {
    for (int d = 0; d < 3; ++d) {
        beatLists[std::size_t(d)] =
            LevelDraft::beatList(a, d, TrackLibrary::levelNumber(id), "audio/levels/TestShort");
        std::string why;
        auto beats = BeatList::fromJson(beatLists[std::size_t(d)], why);
        if (!beats) {
            error = "cannot be laid out as a level (" + why + ")";
            return false;
        }
        // Every turn on an onset the analysis heard.
        beats->onsets = a.onsets;
        beats->checkOnsets = true;
        beats->score = "the track";
        auto scene = LevelBuilder::build(*beats, why);
        if (!scene) {
            error = "cannot be laid out as a level (" + why + ")";
            return false;
        }
        playImported(*scene, id, a.gainDb());
        // What the game would refuse to load is refused here, before anything is written.
        const std::string label = "imported/" + id + "/" + TrackLibrary::difficultyFile(d);
        // The scene is dumped to text and parsed again, which turns the ordered JSON into the
        // plain kind handed to the scene parser and tests the text form as well.
        nlohmann::json check;
        if (!engine::JsonFile::parse(engine::JsonFile::dump(*scene), label, check, why) ||
            !engine::SceneFile::parseJson(std::move(check), label, engine::SceneFile::Kind::Scene, why)) {
            error = "cannot be laid out as a level (" + why + ")";
            return false;
        }
        scenes[std::size_t(d)] = SceneWriter::write(*scene);
    }
    return true;
}

TrackImporter::Result TrackImporter::import(const fs::path& dataDir, const fs::path& file,
                                            const TrackAnalyser::Control& control) {
    Result r;
    const std::string name = "'" + displayName(file) + "'";
    auto refuse = [&](const std::string& why) {
        r.ok = false;
        r.error = name + " " + why;
        return r;
    };
    std::error_code ec;
    // The link itself is looked at first, without following it, so that a missing file and a link
    // whose target is gone get different reasons.
    const fs::file_status linkStatus = fs::symlink_status(file, ec);
    if (ec || !fs::exists(linkStatus)) return refuse("does not exist");
    const fs::file_status st = fs::status(file, ec);  // a link counts as what it points to
    if (ec || !fs::exists(st)) return refuse("is a link to nothing");
    if (fs::is_directory(st)) return refuse("is a folder, not a music file");
    if (!fs::is_regular_file(st)) return refuse("is not a regular file");
    // Links and relative parts are resolved, so one file reached by two paths gives one source
    // string for the cache check.
    const fs::path source = fs::weakly_canonical(fs::absolute(file), ec);
    // Taken before decoding and compared again afterwards, so a file that changes in between is
    // not stored under a stamp that doesn't fit its audio.
    Stamp before;
    if (!stampOf(source, before)) return refuse("cannot be read");
    if (before.size == 0) return refuse("is empty");

    const fs::path root = TrackLibrary::root(dataDir);
    // Unchanged since its import with this generator: nothing to do.
    for (const std::string& id : TrackLibrary::ids(dataDir)) {
        // Path, generator version, size and time must all match. A record without a size falls
        // back to 0, which can't match because empty files were refused above.
        auto info = TrackLibrary::info(dataDir, id);
        if (!info || info->value("source", "") != source.string() ||
            info->value("generator", 0) != LevelDraft::kVersion ||
            info->value("size", std::uintmax_t(0)) != before.size ||
            info->value("mtime", 0LL) != before.mtime)
            continue;
        // A level that lacks one of its three scenes doesn't count as stored, and the file is
        // imported anew.
        bool complete = true;
        for (int d = 0; d < 3; ++d)
            complete = complete && fs::is_regular_file(root / id / TrackLibrary::difficultyFile(d), ec);
        if (!complete) continue;
        r.ok = true;
        r.cached = true;
        r.id = id;
        r.title = info->value("title", "");
        r.artist = info->value("artist", "");
        r.seconds = info->value("seconds", 0.0);
        r.bpm = info->value("bpm", 0.0);
        r.gainDb = info->value("gainDb", 0.0);
        for (int d = 0; d < 3; ++d)
            r.turnTimes[std::size_t(d)] = (*info)["turnTimes"][std::size_t(d)].get<std::vector<double>>();
        r.beats = root / id / "normal.beats.json";
        return r;
    }

    TrackAnalysis a;
    std::string why;
    if (!TrackAnalyser::analyse(source, control, a, why)) return refuse(why);
    Stamp after;
    if (!stampOf(source, after)) return refuse("disappeared while it was read");
    if (!(after == before)) return refuse("changed while it was read");
    // The id comes from the decoded audio, so a renamed or retagged copy goes to the same folder.
    const std::string id = a.audioHash;
    std::array<std::string, 3> scenes;
    std::array<json, 3> lists;
    if (!build(a, id, scenes, lists, why)) return refuse(why);

    r.id = id;
    // An untitled track is called by its file name without the extension: song.mp3 becomes "song".
    r.title = a.title.empty() ? source.stem().string() : a.title;
    r.artist = a.artist;
    r.seconds = std::round(a.seconds * 1000) / 1000;
    r.bpm = std::round(a.bpm * 100) / 100;
    r.gainDb = a.gainDb();
    for (int d = 0; d < 3; ++d) r.turnTimes[std::size_t(d)] = LevelDraft::turns(lists[std::size_t(d)]);

    // Source, size, mtime and generator are what the cache check reads back; the result fields let
    // a cached import answer without decoding.
    json info = {{"id", id},
                 {"title", r.title},
                 {"artist", r.artist},
                 {"file", displayName(source)},
                 {"source", source.string()},
                 {"size", before.size},
                 {"mtime", before.mtime},
                 {"generator", LevelDraft::kVersion},
                 {"seconds", r.seconds},
                 {"bpm", r.bpm},
                 {"gainDb", r.gainDb},
                 {"loudness", a.loudness},
                 {"truePeak", a.truePeak},
                 {"taps", {r.turnTimes[0].size(), r.turnTimes[1].size(), r.turnTimes[2].size()}},
                 {"turnTimes", {r.turnTimes[0], r.turnTimes[1], r.turnTimes[2]}}};

    // Everything goes to a fresh folder first and moves into place whole: a full disk or a crash
    // leaves the old level (or none), never half of one.
    static std::atomic<int> serial{0};
    // The process id separates running games and the counter separates imports within one, so no
    // two of them work in the same temporary folder.
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const fs::path tmp = root / (".new-" + id + "-" + tag);
    const fs::path final = root / id;
    auto cleanUp = [&] {
        std::error_code ignore;
        fs::remove_all(tmp, ignore);
    };
    fs::create_directories(root, ec);
    // Creation also yields false when the folder already exists, so an import doesn't write into
    // one it didn't make.
    if (ec || !fs::create_directory(tmp, ec) || ec) {
        cleanUp();
        return refuse("cannot be stored: the data folder '" + dataDir.string() + "' is not writable");
    }
    bool ok = writeFile(tmp / "analysis.json", engine::JsonFile::dump(a.toJson()));
    const char* draftNames[3] = {"easy.beats.json", "normal.beats.json", "hard.beats.json"};
    // The first failed write stops the rest, and the whole temporary folder is then removed.
    for (int d = 0; d < 3 && ok; ++d) {
        ok = writeFile(tmp / TrackLibrary::difficultyFile(d), scenes[std::size_t(d)]) &&
             writeFile(tmp / draftNames[d], lists[std::size_t(d)].dump(2) + "\n");
    }
    ok = ok && writeFile(tmp / "track.json", info.dump(2) + "\n");
    if (!ok) {
        cleanUp();
        return refuse("cannot be stored: the data folder '" + dataDir.string() + "' is full or not writable");
    }
    // A rename can't replace a folder that has files in it, so the old level steps aside first. It
    // is deleted only after the new one is in place.
    const fs::path old = root / (".old-" + id + "-" + tag);
    if (fs::exists(final, ec)) fs::rename(final, old, ec);
    fs::rename(tmp, final, ec);
    if (ec) {
        // Another import of the same audio got there first: its level is this one.
        cleanUp();
        // With no level at the final place the move itself failed, so the old one is put back
        // before refusing.
        if (!fs::exists(final / "track.json")) {
            if (fs::exists(old)) fs::rename(old, final, ec);
            return refuse("cannot be stored in the data folder '" + dataDir.string() + "'");
        }
    }
    fs::remove_all(old, ec);
    r.ok = true;
    r.beats = final / "normal.beats.json";
    return r;
}
