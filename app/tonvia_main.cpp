// tonvia: the game in a window. Where no display exists it says so and plays the level headless.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/AppSetup.h"
#include "app/lib/GameLoop.h"
#include "app/lib/GameWiring.h"
#include "app/lib/QuitSignals.h"
#include "app/lib/ServiceWiring.h"
#include "app/sim/SimSession.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneManager.h"
#include "engine/debug/DevOverlay.h"
#include "engine/platform/Window.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/InstanceLock.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Renderer.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/import/ImportQueue.h"
#include "game/legacy/LegacyAutoplay.h"
#include "game/music/TrackLibrary.h"
#include "game/progress/PlayerPrefKeys.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFixedStep = 1.0 / 60;
// Divided by kFixedStep and cut to an int in runHeadless: 5 / (1/60) gives 300 frames.
constexpr double kHeadlessSeconds = 5;

std::string playerDataDir() { return engine::DataFolder::forPlayer(); }

bool hasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy"))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The scene a headless run plays: the one --autoplay or --scene asks for, else the level tonvia opens.
std::string headlessScene(const AppOptions& opts) {
    if (!opts.autoplay.empty()) return opts.autoplay;
    if (!opts.scene.empty()) return opts.scene;
    return GameWiring::kDefaultLevel;
}

// Without a window: the level by autoplay when this build can, else the scene run for a few
// seconds of game time with what it came to printed as one line.
int runHeadless(const AppOptions& opts) {
    std::string scene = headlessScene(opts);
    std::string error;
    // A named folder may be the player's: a headless run must not write into a running game's saves.
    std::unique_ptr<engine::InstanceLock> instance;
    if (!opts.dataDir.empty()) {
        instance = engine::InstanceLock::acquire(opts.dataDir);
        if (!instance) {
            std::cout << "tonvia: Tonvia is already running (data folder " << opts.dataDir
                      << "); this copy exits" << std::endl;
            return 1;
        }
    }
    {
        AppOptions auto_ = opts;
        auto_.scene.clear();
        auto_.boot = false;
        auto_.autoplay = scene;
        std::ostringstream out;
        engine::SimSession session({opts.dataDir, kFixedStep, false}, out);
        ServiceWiring::installDesktop(session.dataDir());
        int rc = 1;
        if (setUpGame(auto_, session, error)) rc = runAutoplay(auto_, session);
        ServiceWiring::shutdown();
        if (rc == 0) {
            std::cout << out.str() << std::flush;
            return 0;
        }
        std::string why = error;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json j;
            std::string ignored;
            if (!engine::JsonFile::parse(line, "output", j, ignored)) continue;
            if (j.is_object() && j.contains("error") && j["error"].is_string())
                why = j["error"].get<std::string>();
        }
        std::cerr << "tonvia: autoplay of '" << scene << "' did not run (" << why
                  << "); running the scene for " << kHeadlessSeconds << " s instead\n";
    }
    engine::SimSession session({opts.dataDir, kFixedStep, false}, std::cout);
    ServiceWiring::installDesktop(session.dataDir());
    struct Shutdown {
        ~Shutdown() { ServiceWiring::shutdown(); }
    } shutdown;
    AppOptions plain = opts;
    plain.scene.clear();
    plain.boot = false;
    if (!setUpGame(plain, session, error)) {
        session.print({{"error", error}});
        return 1;
    }
    std::string loaded;
    AppOptions start = opts;
    start.scene.clear();
    if (!GameWiring::loadStartScene(start, scene, loaded, error)) {
        session.print({{"error", error}});
        return 1;
    }
    int frames = static_cast<int>(kHeadlessSeconds / kFixedStep);
    session.frames(frames);
    session.print({{"headless", loaded},
                   {"frames", frames},
                   {"seconds", engine::Time::timeAsDouble()},
                   {"objects", engine::World::current().objectCount()}});
    return 0;
}

constexpr const char* kUsage =
    "usage: tonvia [options]\n"
    "  --scene NAME          start in this scene instead of the boot scene\n"
    "  --boot                start at the boot scene, as the game ships (the default)\n"
    "  --autoplay SCENE      play the level perfectly by itself\n"
    "  --difficulty 0|1|2    Easy, Normal or Hard for --autoplay\n"
    "  --import FILE         make a level of a music file (kept in the data folder), then start\n"
    "  --quality 0..3        graphics quality, Low to Ultra\n"
    "  --screenshot FILE.png render --frames N frames and write the last\n"
    "  --frames N            frames for --screenshot\n"
    "  --size WxH            window size (default 1280x720)\n"
    "  --autoplay-for S      with --autoplay and --screenshot: stop tapping after S seconds, so\n"
    "                        the run ends in a crash (the result or continue screens)\n"
    "  --data-dir DIR        saves folder (default $XDG_DATA_HOME/tonvia)\n"
    "  --content DIR         content folder (default: the one installed beside the program)\n"
    "  --headless            no window: play the level by autoplay and print the result\n"
    "  --seed N              repeat the same random draws (tips, chances); without it each\n"
    "                        launch draws its own, and a screenshot always uses 0\n"
    "  --frame-log FILE      one line per frame: end time, milliseconds, scene, music clock,\n"
    "                        resident kB, main-thread CPU milliseconds, device clock\n"
    "  --version             print the version\n"
    "  --help                this text\n"
    "In the game: click, touch, Space, Up or a pad's buttons tap; Enter, Space or South press\n"
    "the focused button; arrows or the d-pad move focus; Escape or East goes back (out of a\n"
    "popup or screen); on the menu, an Escape with nothing to back out of asks \"Quit Tonvia?\"\n"
    "(Escape again or Enter quits), elsewhere it does nothing; closing the window always quits;\n"
    "F11 toggles full screen; F3 shows the developer overlay.\n";

}  // namespace

// The window's own options, taken out before the shared ones are read.
struct WindowOptions {
    int width = kWidth, height = kHeight;
    double autoplayFor = -1;  // seconds of taps; below 0, the whole level
    std::string frameLog;
};

bool takeWindowOptions(std::vector<char*>& args, WindowOptions& w, std::string& error) {
    std::vector<char*> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (a != "--size" && a != "--autoplay-for" && a != "--frame-log") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = std::string(a) + " needs a value";
            return false;
        }
        std::string v = args[++i];
        char* end = nullptr;
        if (a == "--frame-log") {
            w.frameLog = v;
        } else if (a == "--size") {
            long width = std::strtol(v.c_str(), &end, 10);
            long height = *end == 'x' ? std::strtol(end + 1, &end, 10) : 0;
            if (*end != '\0' || width < 64 || height < 64 || width > 8192 || height > 8192) {
                error = "--size is WIDTHxHEIGHT, 64 to 8192 each, not '" + v + "'";
                return false;
            }
            w.width = static_cast<int>(width);
            w.height = static_cast<int>(height);
        } else {
            double seconds = std::strtod(v.c_str(), &end);
            if (end == v.c_str() || *end != '\0' || !(seconds >= 0)) {
                error = "--autoplay-for needs seconds, not '" + v + "'";
                return false;
            }
            w.autoplayFor = seconds;
        }
    }
    args = std::move(rest);
    return true;
}

// A perfect run (or one that stops tapping), then plain frames up to `frames`, the last one
// written: the result and continue screens come seconds after the run ends.
bool autoplayShot(GameLoop& loop, int frames, double tapSeconds, const std::string& file) {
    int ran = 0;
    auto step = [&] {
        ++ran;
        loop.runFrames(1, kFixedStep, "");
    };
    double limit = tapSeconds >= 0 ? tapSeconds : (frames - 1) * kFixedStep;
    // The classic level has its own controller and so its own way to play it.
    LevelAutoplay::Result r = Tonvia_Old::LegacyAutoplay::handles()
                                  ? Tonvia_Old::LegacyAutoplay::play(step, kFixedStep, limit, 0)
                                  : LevelAutoplay::play(step, kFixedStep, limit, 0);
    if (!r.error.empty()) {
        std::cerr << "tonvia: " << r.error << "\n";
        return false;
    }
    if (ran + 1 < frames) loop.runFrames(frames - 1 - ran, kFixedStep, "");
    return loop.runFrames(1, kFixedStep, file);
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "tonvia " << TONVIA_VERSION << "\n";
            return 0;
        }
    }
    // A full disk or a size limit fails the write and is reported; it must not kill the game.
    std::signal(SIGXFSZ, SIG_IGN);
    AppOptions opts;
    WindowOptions win;
    std::string error;
    std::vector<char*> args(argv, argv + argc);
    if (!takeWindowOptions(args, win, error) ||
        !parseAppOptions(static_cast<int>(args.size()), args.data(), opts, error)) {
        std::cerr << "tonvia: " << error << "\n" << kUsage;
        return 2;
    }
    opts.seed = gameSeed(opts);
    const bool screenshot = !opts.screenshot.empty();
    if (opts.headless) return runHeadless(opts);

    // A second copy on the same saves would overwrite the first one's progress with its own, so
    // it stops before any window. Without a display the run is headless on a folder of its own.
    const bool usesPlayerStore = !(screenshot && opts.dataDir.empty());
    const std::string dataDir = opts.dataDir.empty() ? playerDataDir() : opts.dataDir;
    std::unique_ptr<engine::InstanceLock> instance;
    if (usesPlayerStore && (screenshot || hasDisplay()) && dataDir.empty()) {
        std::cerr << "tonvia: neither HOME nor XDG_DATA_HOME names an absolute folder, so there is no place "
                     "for saved progress; give one with --data-dir DIR\n";
        return 2;
    }
    if (usesPlayerStore && (screenshot || hasDisplay())) {
        instance = engine::InstanceLock::acquire(dataDir);
        if (!instance) {
            std::cout << "tonvia: Tonvia is already running (data folder " << dataDir << "); this copy exits"
                      << std::endl;
            return 1;
        }
    }

    // --import FILE: the music becomes a level in the player's folder first, then the game starts.
    TrackLibrary::setDataDir(dataDir);
    if (!opts.importFile.empty()) {
        AppOptions importing = opts;
        importing.dataDir = dataDir;
        if (const int rc = runImport(importing); rc != 0) return rc;
    }

    std::FILE* frameLog = nullptr;
    if (!win.frameLog.empty() && !(frameLog = std::fopen(win.frameLog.c_str(), "w"))) {
        std::cerr << "tonvia: cannot write the frame log " << win.frameLog << "\n";
        return 1;
    }
    // Before the window: SDL then leaves these signals to us instead of turning two of them
    // into a quit event and the third into a lost batch.
    if (!screenshot) QuitSignals::install();
    std::unique_ptr<engine::Window> window = engine::Window::create(win.width, win.height, "Tonvia");
    // The offscreen driver is a display for a screenshot, not for a player.
    if (!window || (!screenshot && window->isOffscreen())) {
        window.reset();
        if (screenshot) {
            std::cerr << "tonvia: no window could be opened for the screenshot\n";
            return 1;
        }
        std::cout << "tonvia: no display; playing '" << headlessScene(opts) << "' headless" << std::endl;
        // The headless run takes the folder's lock itself; holding it here would lock it out.
        instance.reset();
        return runHeadless(opts);
    }
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create();
    if (!renderer) {
        std::cerr << "tonvia: the window has no usable OpenGL 3.3 context\n";
        return 1;
    }

    // A screenshot leaves the player's saves alone unless a folder is named.
    std::unique_ptr<engine::PreferenceStore> prefs =
        usesPlayerStore ? engine::PreferenceStore::open(dataDir) : engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(prefs.get());
    engine::AudioEngine::instance().init(!screenshot);
    // A screenshot is repeatable and writes nothing: the desktop services offline, so no house
    // ad and no consent form, and no folder for their files.
    if (screenshot)
        ServiceWiring::installDesktop(std::string(), ServiceWiring::Network::Offline);
    else
        ServiceWiring::installDesktop(opts.dataDir.empty() ? playerDataDir() : opts.dataDir);

    int rc = 0;
    // Imports run beside the game; files already waiting in <data>/music/ join the queue first.
    ImportQueue imports(dataDir);
    ImportQueue::setCurrent(&imports);
    if (!screenshot) imports.scanMusicFolder();
    {
        GameLoop loop(*window, *renderer);
        if (frameLog) loop.setFrameLog(frameLog);
        std::string loaded;
        bool ready = GameWiring::install(opts, *prefs, error);
        if (ready) {
            GameWiring::applyQuality(opts, *prefs);
            // The screenshot's store, its own or the named folder's, also holds the quality, so
            // level scenes show the scenery of that quality as after the settings page chose it.
            if (screenshot && opts.quality >= 0) prefs->setInt(PlayerPrefKeys::QUALITY, opts.quality);
            // An imported track's id plays its level from the data folder.
            if (TrackLibrary::validId(opts.autoplay)) {
                ready = loadImportedLevel(dataDir, *prefs, opts.autoplay, opts.difficulty, error);
                loaded = opts.autoplay;
            } else {
                ready = GameWiring::loadStartScene(
                    opts, opts.autoplay.empty() ? std::string() : opts.autoplay, loaded, error);
            }
        }
        if (!ready) {
            std::cerr << "tonvia: " << error << "\n";
            rc = 1;
        } else if (screenshot) {
            int frames = opts.frames > 0 ? opts.frames : 1;
            bool wrote = opts.autoplay.empty()  ? loop.runFrames(frames, kFixedStep, opts.screenshot)
                         : win.autoplayFor >= 0 ? autoplayShot(loop, frames, win.autoplayFor, opts.screenshot)
                                                : loop.playFrames(frames, kFixedStep, opts.screenshot);
            if (wrote) {
                std::cout << "tonvia: wrote " << opts.screenshot << " (" << window->width() << "x"
                          << window->height() << ", " << loaded << ", " << frames << " frames)" << std::endl;
            } else {
                rc = 1;
            }
        } else {
            if (engine::Time::targetFrameRate() <= 0)
                engine::Time::setTargetFrameRate(GameLoop::kDefaultFrameRate);
            // For developers, off until F3.
            std::unique_ptr<engine::DevOverlay> overlay = engine::DevOverlay::create(*window);
            loop.setDevOverlay(overlay.get());
            rc = loop.run();
            loop.setDevOverlay(nullptr);
        }
        engine::Engine::instance().reset();
    }
    ServiceWiring::shutdown();
    engine::AudioEngine::instance().shutdown();
    engine::PreferenceStore::setCurrent(nullptr);
    return rc;
}
