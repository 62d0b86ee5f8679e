// (What the sound card is actually given, as OpenAL Soft's wave writer writes it, is compared with
// the game's turns by bench/sync_bench.py: `--played` prints its rows for the level after these,
// from the tonvia built beside this program; scripts/bench.sh prints them too.)
//
// How well the run stays with the music that is heard: a whole level played in the real loop
// (wall-clock frames paced to 60 fps, sleeping between them) on the silent device and on OpenAL
// Soft's null output, with no stalls, a 100 ms stall every 5 s, one 400 ms stall, and no stalls
// but a 0.25 s start delay (a player's sync offset: the music's start is issued ahead), each in
// wall-clock mode (the music does not drive the game, as before) and music-locked mode. As in the
// game, the sound device is opened once and has run for a few seconds before the first level.
//
// The error of a frame is where the run is (game time since the music started; the cube moves
// its speed times that) minus where the heard music puts it ((heard - start) / pitch), in ms;
// positive: the cube is ahead of the music. The heard music is the device's position less its
// latency; its coarse steps are read through the freshest reading of the whole run, as the null
// output plays at the steady clock's rate. The silent device is heard as the wall clock since
// the start. Printed: the start offset (mean error over the first half second), p50, p99 and max
// of |error| over the rest of the run, and where the run ended.
//
// A stall lands just after a turn, with half a second to the next one: a hitch across a turn
// would lose the run whatever the clock does (the tap can only act after it), and the point is
// what the clock does to the run after the hitch.
//
//   music_lock [--level TestLong] [--quick | --openal] [--locked] [--played]
//   --quick: the silent device only; --openal: OpenAL only; --locked: skip the wall-clock runs;
//   --played: then the level in the windowed game on the wave writer (needs Xvfb, sox, numpy)
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/modules/EngineModules.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/authoring/LevelBeats.h"
#include "game/level/CubeController.h"
#include "game/level/GameManager.h"
#include "game/progress/PlayerPrefKeys.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Stalls { None, Every5s, Once400, StartDelay };

const char* stallName(Stalls s) {
    switch (s) {
        case Stalls::None:
            return "no stalls";
        case Stalls::Every5s:
            return "100 ms / 5 s";
        case Stalls::Once400:
            return "one 400 ms";
        case Stalls::StartDelay:
            return "0.25 s delay";
    }
    return "?";
}

struct Figures {
    double start = 0, p50 = 0, p99 = 0, max = 0;
    int percentage = 0;
    bool completed = false;
    int frames = 0;
    std::string note;
};

struct Sample {
    double wall;     // seconds since the music started, at the frame's start
    double game;     // game (unscaled) seconds since the music started
    double reading;  // the device's heard position, clip seconds
    double readAt;   // seconds since the music started, just after the reading was taken
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// The game opens its sound device once, at start, and the boot scene and menu run before any
// level: the runs share one device, opened and run idle for a few seconds first.
void useDevice(bool openAl) {
    auto& audio = engine::AudioEngine::instance();
    if (audio.hasSoundDevice() == openAl) return;
    audio.init(openAl);
    if (!audio.hasSoundDevice()) return;
    engine::Engine::instance().reset();
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    Clock::time_point last = Clock::now(), deadline = last, end = last + std::chrono::seconds(3);
    while (Clock::now() < end) {
        Clock::time_point now = Clock::now();
        engine::Engine::instance().frame(std::chrono::duration<double>(now - last).count());
        last = now;
        deadline += period;
        std::this_thread::sleep_until(deadline);
    }
}

Figures runOnce(const std::string& level, bool openAl, bool locked, Stalls stalls) {
    Figures f;
    engine::Engine::instance().reset();
    useDevice(openAl);
    if (openAl && !engine::AudioEngine::instance().hasSoundDevice()) {
        f.note = "no OpenAL device";
        return f;
    }
    // A player's sync offset delays the music's start: the start issued ahead of time.
    engine::PreferenceStore::current().setFloat(PlayerPrefKeys::SYNC,
                                                stalls == Stalls::StartDelay ? 0.25f : 0.0f);
    engine::SceneManager::instance().loadScene(level);
    engine::Engine::instance().frame(1.0 / 60);
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->musicSource) {
        f.note = "level has no music";
        return f;
    }
    gm->musicSource->setMainMusic(locked);
    engine::AudioVoiceId voice = gm->musicSource->voice();
    std::vector<float> turns;
    if (auto* beats = engine::World::current().findObjectOfType<LevelBeats>(true)) turns = beats->turnTimes;
    std::sort(turns.begin(), turns.end());
    // Just after a turn, with the next one at least half a second away.
    auto quietMoment = [&](double music) {
        for (std::size_t i = 0; i < turns.size(); ++i) {
            double next = i + 1 < turns.size() ? turns[i + 1] : 1e9;
            if (music >= turns[i] + 0.05 && music <= turns[i] + 0.15 && next - music >= 0.5) return true;
        }
        return false;
    };

    std::vector<Sample> samples;
    bool started = false;
    double startGame = 0, startClip = 0, pitch = 1;
    Clock::time_point startWall{}, last = Clock::now(), deadline = last, lastStall = last;
    bool bigStallDone = false;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));

    auto step = [&] {
        Clock::time_point now = Clock::now();
        if (started && GameManager::instance && GameManager::instance->musicSource) {
            double since = std::chrono::duration<double>(now - startWall).count();
            bool quiet = quietMoment(GameManager::instance->musicSource->time());
            if (stalls == Stalls::Every5s && now - lastStall >= std::chrono::seconds(5) && quiet) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                lastStall = Clock::now();
            } else if (stalls == Stalls::Once400 && !bigStallDone && since >= 8.0 && quiet) {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                bigStallDone = true;
            }
        }
        now = Clock::now();
        double wall = std::chrono::duration<double>(now - last).count();
        last = now;
        GameManager* g = GameManager::instance.get();
        bool alive = g && !g->gameOver && g->player && g->player->isAlive;
        double reading = engine::AudioEngine::instance().devicePosition(voice).seconds;
        Clock::time_point readAt = Clock::now();
        engine::Engine::instance().frame(wall);
        g = GameManager::instance.get();
        if (!g || !g->musicSource) return;
        if (!started && g->musicSource->isPlaying()) {
            started = true;
            startWall = now;
            lastStall = now;
            startGame = engine::Time::unscaledTimeAsDouble();
            startClip = g->musicSource->time();
            pitch = g->musicSource->pitch();
        } else if (started && alive && g->musicSource->isPlaying()) {
            samples.push_back({std::chrono::duration<double>(now - startWall).count(),
                               engine::Time::unscaledTimeAsDouble() - startGame, reading,
                               std::chrono::duration<double>(readAt - startWall).count()});
        }
        deadline += period;
        Clock::time_point after = Clock::now();
        if (deadline < after - period) deadline = after;
        std::this_thread::sleep_until(deadline);
    };
    LevelAutoplay::Result r = LevelAutoplay::play(step, 1.0 / 60, 600, 0.5);
    f.percentage = r.percentage;
    f.completed = r.ended && r.percentage == 100;
    f.frames = int(samples.size());
    if (samples.empty()) {
        f.note = r.error.empty() ? "the music never played" : r.error;
        return f;
    }

    // Where the heard music is at each frame: a straight line at the pitch's rate through the
    // freshest device reading. A reading only ever comes late, so it is held against the moment
    // just after it was taken: a thread put off between the frame's timestamp and the read would
    // otherwise make a reading look fresher than the device ever was.
    double anchor = -1e9, early = -1e9, rate = pitch;
    if (openAl) {
        // The device steps a voice through its clip by its own fixed-point take on the pitch, a
        // little off it (at 1.08, 72 millionths fast): the heard music's rate is measured too, as
        // the line through the freshest reading of the first and of the last quarter of the run.
        const std::size_t quarter = samples.size() / 4;
        if (quarter > 0) {
            auto best = [&](std::size_t from, std::size_t to) {
                std::size_t b = from;
                for (std::size_t i = from; i < to; ++i)
                    if (samples[i].reading - pitch * samples[i].readAt >
                        samples[b].reading - pitch * samples[b].readAt)
                        b = i;
                return samples[b];
            };
            const Sample a = best(0, quarter), z = best(samples.size() - quarter, samples.size());
            if (z.readAt - a.readAt > 1.0) rate = (z.reading - a.reading) / (z.readAt - a.readAt);
        }
        for (const Sample& s : samples) {
            if (std::getenv("MUSIC_LOCK_TRACE") && s.reading - rate * s.readAt > anchor)
                std::fprintf(stderr, "best so far at %.4f: %.5f\n", s.wall,
                             s.reading - rate * s.readAt - startClip);
            anchor = std::max(anchor, s.reading - rate * s.readAt);
            early = std::max(early, s.reading - rate * s.wall);
        }
    } else {
        anchor = startClip;
    }
    std::vector<double> abs, first;
    if (std::getenv("MUSIC_LOCK_TRACE"))
        std::fprintf(stderr, "latency %.4f anchor-start %.4f (at the frame's timestamp %.4f), rate %.7f\n",
                     engine::AudioEngine::instance().outputLatency(), anchor - startClip, early - startClip,
                     rate);
    for (const Sample& s : samples) {
        double heard = anchor + rate * s.wall;
        double err = (s.game - (heard - startClip) / pitch) * 1000.0;
        if (std::getenv("MUSIC_LOCK_TRACE") && (s.wall < 0.3 || std::abs(err) > 2))
            std::fprintf(stderr, "%.4f game %.4f reading-start %.4f err %.2f\n", s.wall, s.game,
                         s.reading - startClip, err);
        if (s.wall < 0.5)
            first.push_back(err);
        else
            abs.push_back(std::abs(err));
    }
    double sum = 0;
    for (double e : first) sum += e;
    f.start = first.empty() ? 0 : sum / double(first.size());
    f.p50 = percentile(abs, 0.5);
    f.p99 = percentile(abs, 0.99);
    f.max = percentile(abs, 1.0);
    return f;
}

std::string cell(const Figures& f) {
    char buf[160];
    if (!f.note.empty()) {
        std::snprintf(buf, sizeof buf, "%-44s", f.note.c_str());
    } else {
        std::snprintf(buf, sizeof buf, "%+7.1f %6.1f %6.1f %6.1f  %3d%%%s", f.start, f.p50, f.p99, f.max,
                      f.percentage, f.completed ? "     " : " died");
    }
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    std::string level = "TestLong";
    bool quick = false, openAlOnly = false, lockedOnly = false, played = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--level" && i + 1 < argc) {
            level = argv[++i];
        } else if (a == "--quick") {
            quick = true;
        } else if (a == "--openal") {
            openAlOnly = true;
        } else if (a == "--locked") {
            lockedOnly = true;
        } else if (a == "--played") {
            played = true;
        } else {
            std::fprintf(stderr,
                         "usage: music_lock [--level NAME] [--quick | --openal] [--locked] [--played]\n");
            return 2;
        }
    }
    // OpenAL Soft opens no real output here; its null output still mixes in real time.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Only warnings and errors: the level's own info lines would bury the table.
    engine::Log::addSink([](engine::LogLevel level, std::string_view msg) {
        if (level != engine::LogLevel::Info) std::fprintf(stderr, "%.*s\n", int(msg.size()), msg.data());
    });
    engine::EngineModules::install();
    registerGameTypes();
    engine::SceneManager::instance().install();
    engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
    auto store = engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(store.get());

    std::printf(
        "music_lock: %s, real loop at 60 fps; error = cube - heard music, ms; start: mean of the\n"
        "first 0.5 s of music, p50 p99 max: |error| over the rest; end: where the run ended\n",
        level.c_str());
    std::printf("%-8s %-13s | %-44s | %-44s\n", "device", "stalls", "wall clock: start p50 p99 max  end",
                "music-locked: start p50 p99 max  end");
    for (bool openAl : {false, true}) {
        if ((quick && openAl) || (openAlOnly && !openAl)) continue;
        for (Stalls s : {Stalls::None, Stalls::Every5s, Stalls::Once400, Stalls::StartDelay}) {
            // A fresh store each run: every run spends a cube and may set records.
            store = engine::PreferenceStore::inMemory();
            engine::PreferenceStore::setCurrent(store.get());
            Figures wall;
            if (lockedOnly)
                wall.note = "-";
            else
                wall = runOnce(level, openAl, false, s);
            Figures music = runOnce(level, openAl, true, s);
            std::printf("%-8s %-13s | %s | %s\n", openAl ? "openal" : "silent", stallName(s),
                        cell(wall).c_str(), cell(music).c_str());
            std::fflush(stdout);
        }
    }
    engine::Engine::instance().reset();
    engine::AudioEngine::instance().shutdown();
    engine::PreferenceStore::setCurrent(nullptr);
    if (!played) return 0;
    // The same level on the sound as it is played, turn by turn, beside the rows above.
    namespace fs = std::filesystem;
    const fs::path content = TONVIA_CONTENT_DIR;
    const fs::path tonvia = fs::absolute(argv[0]).parent_path().parent_path() / "tonvia";
    // The level's name goes into a command line: a scene name only.
    for (char c : level)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            std::fprintf(stderr, "music_lock: --played needs a scene name, not '%s'\n", level.c_str());
            return 2;
        }
    const std::string cmd = "/usr/bin/python3 '" +
                            (content.parent_path() / "bench" / "sync_bench.py").string() + "' '" +
                            tonvia.string() + "' '" + content.string() + "' --scene '" + level + "'";
    std::printf("music_lock: %s in the windowed game, sound as OpenAL Soft's wave writer wrote it\n",
                level.c_str());
    std::fflush(stdout);
    return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
