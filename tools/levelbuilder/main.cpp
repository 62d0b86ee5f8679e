// tonvia-level-builder BEATLIST.json [-o SCENE.json] [--content DIR] [--no-check]
// tonvia-level-builder --from-audio FILE --beats-out OUT.beats.json: a draft from a music file.
// Writes the level scene a beat list describes (by default content/scenes/levels/<scene>.json),
// after the engine's own scene loader has accepted it. The same beat list gives the same file.

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/AssetCache.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneFile.h"
#include "engine/platform/ProgramFiles.h"
#include "game/GameTypes.h"
#include "game/import/TrackAnalyser.h"
#include "game/import/TrackImporter.h"
#include "tools/levelbuilder/BeatList.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/SceneWriter.h"
#include "tools/synth/Score.h"

namespace {

// Goes to stdout with exit code 0 when --help asks for it, and through usage() to stderr when the
// arguments make no sense.
constexpr const char* kUsage =
    "usage: tonvia-level-builder BEATLIST.json [-o SCENE.json] [--content DIR] [--no-check]\n"
    "Writes the level scene a beat list describes (by default CONTENT/scenes/levels/<scene>.json)\n"
    "after the game's scene loader has accepted it; --no-check skips that load.\n"
    "The content folder is by default the one beside the program.\n";

// Returns 2, so a script can tell a bad command line from a job that was understood and failed,
// which ends with 1.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// --from-audio FILE --beats-out OUT.beats.json [--content DIR]: the beat list the importer lays
// on a music file, as a draft to edit. OUT holds Normal; Easy and Hard go beside it
// (OUT.easy.beats.json, OUT.hard.beats.json). Their "music" names audio/levels/<file's stem>,
// where the designer puts the track.
int fromAudio(int argc, char** argv) {
    // When contentFolder() gives nothing, the plain name "content" is taken from the working
    // directory. A later --content replaces either.
    std::string file, out, content = engine::ProgramFiles::contentFolder();
    if (content.empty()) content = "content";
    // Starts at 2 because argv[1] is --from-audio itself, already matched by main.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--beats-out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (file.empty() && !a.empty() && a[0] != '-')
            file = a;
        else
            file.clear(), i = argc;
    }
    // An argument the loop cannot place, such as a second file or a flag with no value after it,
    // empties `file` and ends the loop, so it lands here just like a missing name.
    if (file.empty() || out.empty()) {
        std::fprintf(
            stderr,
            "usage: tonvia-level-builder --from-audio FILE --beats-out OUT.beats.json [--content DIR]\n");
        return 2;
    }
    engine::AssetCache::instance().setContentRoot(content);
    TrackAnalysis a;
    std::string error;
    if (!TrackAnalyser::analyse(file, {}, a, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::array<std::string, 3> scenes;
    std::array<nlohmann::ordered_json, 3> lists;
    // Fills the three lists in the order easy, normal, hard. The `paths` array further down relies
    // on that order, so the two have to change together.
    if (!TrackImporter::build(a, a.audioHash, scenes, lists, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::string base = out;
    // 11 is the length of ".beats.json". For "out/song.beats.json" the base becomes "out/song" and
    // Easy goes to "out/song.easy.beats.json". A name without that ending is kept whole as the
    // base, and Normal is still written to exactly the name given.
    if (base.size() > 11 && base.compare(base.size() - 11, 11, ".beats.json") == 0)
        base.resize(base.size() - 11);
    const std::string paths[3] = {base + ".easy.beats.json", out, base + ".hard.beats.json"};
    for (int d = 0; d < 3; ++d) {
        // Works on a copy, so the importer's list stays as built while "music" is replaced. For
        // "in/track.ogg" the stem is "track" and the entry reads "audio/levels/track".
        nlohmann::ordered_json j = lists[std::size_t(d)];
        j["music"] = "audio/levels/" + std::filesystem::path(file).stem().string();
        std::ofstream o(paths[d], std::ios::binary | std::ios::trunc);
        o << j.dump(2) << "\n";
        // Also catches a file that could not be opened, since writing to an unopened stream leaves
        // it failed. Lists written before the failing one stay on disk.
        if (!o) {
            std::fprintf(stderr, "%s: cannot be written\n", paths[d].c_str());
            return 1;
        }
        std::printf("%s: %zu taps\n", paths[d].c_str(), j["turnTimes"].size());
    }
    return 0;
}

}  // namespace

// The beat list passes through a chain of steps: read, joined with its score if it names one,
// built, checked, written. The first step that fails prints its reason and returns 1, so a refused
// beat list leaves an existing scene file untouched.
int main(int argc, char** argv) {
    // The check loads the built scene, which names the game's component types.
    registerGameTypes();
    // Has to come before the option loop below, which knows no --from-audio and would answer it
    // with the usage text.
    if (argc >= 2 && std::string(argv[1]) == "--from-audio") return fromAudio(argc, argv);
    std::string input, output, content = engine::ProgramFiles::contentFolder();
    if (content.empty()) content = "content";
    bool check = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("tonvia-level-builder %s\n", TONVIA_VERSION);
            return 0;
        }
        // The test on i + 1 lets a trailing -o or --content with no value fall through. It starts
        // with '-', so it is not taken for the input either and ends in usage().
        if ((a == "-o" || a == "--out") && i + 1 < argc)
            output = argv[++i];
        else if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--no-check")
            check = false;
        else if (!a.empty() && a[0] != '-' && input.empty())
            input = a;
        else
            return usage();
    }
    if (input.empty()) return usage();

    std::string error;
    nlohmann::ordered_json j;
    if (!engine::JsonFile::read(input, input, j, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto beats = BeatList::fromJson(j, error);
    if (!beats) {
        std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    if (!beats->score.empty()) {
        // The score sits beside the beat list; every turn must land on one of its onsets.
        const std::filesystem::path scorePath = std::filesystem::path(input).parent_path() / beats->score;
        nlohmann::json sj;
        std::string why;
        if (!engine::JsonFile::read(scorePath, scorePath.string(), sj, why)) {
            std::fprintf(stderr, "%s: score '%s' cannot be read as JSON\n", input.c_str(), scorePath.c_str());
            return 1;
        }
        auto score = Score::fromJson(sj, error);
        if (!score) {
            std::fprintf(stderr, "%s: %s\n", scorePath.c_str(), error.c_str());
            return 1;
        }
        // A beat list without a bpm above zero has nothing to compare and takes the score as it
        // is. The small tolerance accepts tempos that differ by no more than floating-point
        // rounding.
        if (beats->bpm > 0 && std::abs(score->tempo - beats->bpm) > 1e-9) {
            std::fprintf(stderr, "%s: 'bpm' %g differs from the score's tempo %g\n", input.c_str(),
                         beats->bpm, score->tempo);
            return 1;
        }
        // Both must be set before LevelBuilder::build, which receives the beat list as const and
        // so cannot fill them in itself.
        beats->onsets = score->onsetTimes();
        beats->checkOnsets = true;
    }
    engine::AssetCache::instance().setContentRoot(content);  // the HUD template is read from it
    auto scene = LevelBuilder::build(*beats, error);
    if (!scene) {
        std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    // The default name needs the scene's name, so it can be settled only after the beat list has
    // been parsed.
    if (output.empty()) output = content + "/scenes/levels/" + beats->scene + ".json";

    // The label names the scene by its place in the content folder even when -o sends the file
    // elsewhere, so loader messages read the same in both cases.
    const std::string label = "scenes/levels/" + beats->scene + ".json";
    if (check) {
        // What the game would refuse, the builder refuses too, before anything is written.
        nlohmann::json built;
        // The scene is dumped to text and parsed back, which turns the ordered JSON into the plain
        // kind that parseJson is given. If the parse fails, the || skips the loader, so `error`
        // still holds the parser's message.
        if (!engine::JsonFile::parse(engine::JsonFile::dump(*scene), label, built, error) ||
            !engine::SceneFile::parseJson(std::move(built), label, engine::SceneFile::Kind::Scene, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    const std::string text = SceneWriter::write(*scene);
    std::filesystem::create_directories(std::filesystem::path(output).parent_path());
    // Binary mode keeps "\n" from being rewritten on Windows, so the same beat list gives the same
    // bytes on each platform.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "%s: cannot be written\n", output.c_str());
        return 1;
    }
    std::printf("%s: %zu objects, %zu taps, %zu gems, %zu crowns\n", output.c_str(),
                (*scene)["objects"].size(), beats->turnTimes.size(), beats->gems.size(),
                beats->crowns.size());
    // The index d runs easy, normal, hard, as in fromAudio. allTurns() takes no difficulty, so the
    // turn count is that of the whole run, while tapsOn(d) gives the share left to the player.
    if (beats->hasDifficulties)
        for (int d = 0; d < 3; ++d)
            std::printf("  %s: %g%%, %zu taps, %zu turns\n",
                        d == 0   ? "easy"
                        : d == 1 ? "normal"
                                 : "hard",
                        beats->difficulties[std::size_t(d)].percent, beats->tapsOn(d).size(),
                        beats->allTurns().size());
    return 0;
}
