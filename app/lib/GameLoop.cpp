/*
 * Drives the game window, in real time through run or in fixed steps through playFrames and
 * runFrames. Window events polled here wait in pending_ until the engine's platformEvents hook
 * passes them to the input inside engine.frame. Each turn of run polls, handles window matters
 * such as focus and dropped files, then either advances the engine or, while the count-in holds
 * the game, draws without advancing it. It ends with a swap and a sleep until the next deadline.
 * Notices, the quit question and the count-in are drawn over the picture as overlays.
 */
#include "app/lib/GameLoop.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "app/lib/QuitSignals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/debug/DevOverlay.h"
#include "engine/debug/DevStats.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputFeed.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/frontend/MessageBox.h"
#include "game/hud/UIController.h"
#include "game/import/ImportQueue.h"
#include "game/legacy/LegacyAutoplay.h"
#include "game/replay/TurnTrace.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns an empty string while no valid scene is active, which logFrame writes as "-".
std::string activeSceneName() {
    engine::Scene s = engine::SceneManager::instance().activeScene();
    return s.isValid() ? s.name() : std::string();
}

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

// The hooks set here capture this, so the object has to stay where it is until the destructor has
// removed them.
GameLoop::GameLoop(engine::Window& window, engine::Renderer& renderer)
    : window_(window), renderer_(renderer), render_(renderer) {
    engine::Screen::setWindow(&window_);
    engine::DevStats::instance().install();
    render_.install([this](int& w, int& h) {
        w = window_.width();
        h = window_.height();
    });
    // Events reach Input inside the frame's input phase, as the engine's phase order has it.
    engine::Engine::instance().hooks().platformEvents = [this] {
        engine::InputFeed::Result r = engine::InputFeed::apply(pending_);
        // Emptied once applied, so an engine frame without a new poll does not see the same press
        // twice.
        pending_ = {};
        // The window's close button quits; an Escape nothing on the menu took asks first.
        if (r.quit)
            quit_ = true;
        else if (engine::InputFeed::endsGame(r, activeSceneName(), kMenuScene))
            quitConfirm_.ask();
    };
}

// Takes back what the constructor and the setters left in engine-wide objects, since those would
// otherwise call into a dead loop. Audio is released as well, because the game may be quit while
// the count-in still has it suspended.
GameLoop::~GameLoop() {
    engine::Engine::instance().hooks().platformEvents = nullptr;
    render_.uninstall();
    engine::Screen::setWindow(nullptr);
    engine::AudioEngine::instance().setSuspended(false);
    if (frameLog_) std::fclose(frameLog_);
    if (turnLog_) {
        // The sink writes to turnLog_, so it goes before the file is closed.
        TurnTrace::setSink(nullptr);
        std::fclose(turnLog_);
    }
}

void GameLoop::handleWindowEvents(const engine::PlatformEvents& events) {
    if (events.quitRequested || QuitSignals::requested()) quit_ = true;
    if (events.keyWentDown(engine::KeyCode::F11)) window_.setFullScreen(!window_.isFullScreen());
    if (devOverlay_ && events.keyWentDown(engine::KeyCode::F3)) devOverlay_->toggle();
    // Lost and regained in one poll ends regained, with its count-in.
    if (events.focusLost) countIn_.focusLost();
    if (events.focusGained) countIn_.focusGained();
    // Runs after both focus changes, so the beep and the audio state below follow where they
    // ended, not a state in between.
    countInBeep_.follow(countIn_);
    engine::AudioEngine::instance().setSuspended(countIn_.suspendsAudio());
    // A level's item bar is up while the game stands still.
    if (events.focusLost || events.focusGained) UIController::setPaused(!countIn_.runsGame());
    // Music dropped on the window becomes a level on the import worker; each finished one is
    // said in the menu's message box (and the log), refused or not.
    if (ImportQueue* imports = ImportQueue::current()) {
        // Adding only queues the file. Its result is picked up by the loop below in whichever poll
        // finds it finished.
        for (const std::string& f : events.droppedFiles) imports->add(f);
        for (const TrackImporter::Result& r : imports->takeFinished()) {
            const std::string text = r.ok ? "Imported '" + r.title +
                                                "': " + std::to_string(r.turnTimes[1].size()) +
                                                " turns on Normal"
                                          : r.error;
            if (r.ok)
                engine::Log::info(text);
            else
                engine::Log::warning(text);
            // Without a message box the result is found only in the log.
            if (MessageBox::instance) MessageBox::instance->ShowMessage(text, 3);
        }
    }
}

// Shows the preference store's latest notice as a band along the top for kNoticeSeconds of wall
// time. A new notice replaces the old one and starts the time again. It runs in paused frames too,
// so the store's pending work is still retried and the notice still runs out.
void GameLoop::updateNotice(double wallSeconds) {
    engine::PreferenceStore& store = engine::PreferenceStore::current();
    store.retryPending();
    if (std::string n = store.takeNotice(); !n.empty()) {
        notice_ = std::move(n);
        noticeLeft_ = kNoticeSeconds;
    }
    noticeLeft_ -= wallSeconds;
    noticeDraw_.clear();
    if (noticeLeft_ > 0) {
        const float w = static_cast<float>(window_.width());
        // The text is 3 % of the window's height but at least 16: a height of 1080 gives 32.4 and
        // a band about 71 high, while 400 would give 12 and is raised to 16.
        const float size = std::max(16.0f, static_cast<float>(window_.height()) * 0.03f);
        noticeDraw_.addRect({0, 0, w, size * 2.2f}, engine::Color{0.45f, 0.05f, 0.05f, 0.9f});
        engine::UiDrawItem& item = noticeDraw_.addText({0, 0, w, size * 2.2f}, notice_, size,
                                                       engine::Color::white(), engine::TextAlign::Center);
        item.verticalAlign = engine::TextVerticalAlign::Middle;
    }
    // Sets the overlay anew on every call, so run has to put the quit question's list in place
    // after this, not before.
    render_.setOverlay(noticeLeft_ > 0 ? &noticeDraw_ : nullptr);
}

// Draws a frame without calling engine.frame, so the game does not advance. The notice's items are
// copied in because this draw gets an overlay list of its own, and the quit question is added
// last.
void GameLoop::drawPaused(double wallSeconds) {
    countIn_.advance(wallSeconds);
    countInBeep_.follow(countIn_);
    engine::UiDrawList overlay;
    countIn_.draw(overlay, window_.width(), window_.height());
    for (const engine::UiDrawItem& item : noticeDraw_.items()) overlay.add(item);
    quitConfirm_.draw(overlay, window_.width(), window_.height());
    render_.draw(window_.width(), window_.height(), 0, &overlay);
    // The advance above may have ended the count-in. handleWindowEvents lifts the UI's pause only
    // on a focus change, and none comes at this point, so it is lifted here and the next turn runs
    // the game.
    if (countIn_.runsGame()) {
        engine::AudioEngine::instance().setSuspended(false);
        UIController::setPaused(false);
    }
}

// The loop owns the file from here on and closes it, either when another is set or in the
// destructor. Null turns the log off.
void GameLoop::setFrameLog(std::FILE* file) {
    if (frameLog_) std::fclose(frameLog_);
    frameLog_ = file;
}

void GameLoop::setTurnLog(std::FILE* file) {
    if (turnLog_) std::fclose(turnLog_);
    turnLog_ = file;
    if (!turnLog_) {
        TurnTrace::setSink(nullptr);
        return;
    }
    TurnTrace::setSink([this](const TurnTrace::Turn& t) {
        // Two dashes stand for the two music times, so a turn without music keeps the same number
        // of columns.
        char music[64] = "- -";
        if (t.onMusic) std::snprintf(music, sizeof music, "%.6f %.6f", t.music, t.musicNow);
        // frameMoment_ is the frame's time and ago is how long before it the turn happened. A
        // frame at 100.000 with ago 0.004 logs the turn at 99.996 and 4.000 ms.
        std::fprintf(turnLog_, "turn %.6f %s %.4f %.3f %s\n", frameMoment_ - t.ago, music, t.pitch,
                     t.ago * 1000.0, t.replayed ? "replay" : "tap");
        std::fflush(turnLog_);  // a bench may end the game at any frame
    });
}

// CPU time of the calling thread, in seconds. Only the difference of two readings taken on the
// same thread says anything.
double GameLoop::threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Writes one line per frame with its fields in a fixed order. Values that are not there still fill
// their place, "-" for the scene or the music time and -1 for the device clock, so later columns
// do not shift.
void GameLoop::logFrame(double endSeconds, double frameSeconds, double cpuSeconds) {
    std::optional<engine::DeviceClock> device = engine::AudioEngine::instance().deviceClock();
    long pages = 0, resident = 0, shared = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        // An incomplete read zeroes both values, so the line shows 0 for memory instead of a total
        // without its shared part.
        if (std::fscanf(f, "%ld %ld %ld", &pages, &resident, &shared) != 3) resident = shared = 0;
        std::fclose(f);
    }
    // statm counts pages. With 4096-byte pages this is 4, so 1000 resident pages are logged as
    // 4000 KB.
    const long kb = sysconf(_SC_PAGESIZE) / 1024;
    std::string scene = activeSceneName();
    std::optional<double> music = engine::AudioEngine::instance().mainMusicTime();
    char clock[32] = "-";
    if (music) std::snprintf(clock, sizeof clock, "%.6f", *music);
    std::fprintf(frameLog_, "%.6f %.3f %s %s %ld %.3f %.6f %.6f %.6f %ld", endSeconds, frameSeconds * 1000.0,
                 scene.empty() ? "-" : scene.c_str(), clock, resident * kb, cpuSeconds * 1000.0,
                 device ? device->device : -1.0, device ? device->host : -1.0,
                 engine::AudioEngine::instance().outputLatency(), (resident - shared) * kb);
    // Where the frame went, in ms: the engine's phases in order (its last one split into the
    // audio update and the render), then the window's event poll and swap.
    const engine::Engine& e = engine::Engine::instance();
    const auto& phases = e.phaseTimes();
    for (std::size_t i = 0; i + 1 < phases.size(); ++i) std::fprintf(frameLog_, " %.3f", phases[i] * 1000.0);
    const double last = phases.back();
    // With 5 ms in the last phase and 2 ms of it in audio, the first two numbers are 2.000 and
    // 3.000.
    std::fprintf(frameLog_, " %.3f %.3f %.3f %.3f", e.audioSeconds() * 1000.0,
                 (last - e.audioSeconds()) * 1000.0, pollSeconds_ * 1000.0, swapSeconds_ * 1000.0);
    // The CPU time every thread of the process spent in the frame (ms): the driver's rasteriser
    // threads and the sound mixer with the main thread, the frame's whole work wherever it ran.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    const double process = double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    // The first logged frame has no earlier reading to subtract and writes 0, not the total since
    // the process began. Later values run from one log line to the next, so they include work
    // other threads did during the sleep between frames.
    std::fprintf(frameLog_, " %.3f\n",
                 lastProcessSeconds_ > 0 ? (process - lastProcessSeconds_) * 1000.0 : 0.0);
    lastProcessSeconds_ = process;
    std::fflush(frameLog_);  // a bench may end the game at any frame
}

// Plays until the window, a signal or the quit question ends it. A quit seen in the poll leaves
// before anything more is drawn.
int GameLoop::run() {
    auto& engine = engine::Engine::instance();
    Clock::time_point last = Clock::now();
    Clock::time_point deadline = last;
    while (!quit_) {
        const Clock::time_point frameStart = Clock::now();
        const double cpuStart = frameLog_ ? threadSeconds() : 0.0;
        engine::PlatformEvents events = window_.pollEvents();
        pollSeconds_ = secondsBetween(frameStart, Clock::now());
        handleWindowEvents(events);
        if (quit_) break;
        Clock::time_point now = Clock::now();
        // Measured from one poll to the next, sleep included, so the steps given to the engine add
        // up to real time.
        double wall = secondsBetween(last, now);
        last = now;
        frameMoment_ = std::chrono::duration<double>(now.time_since_epoch()).count();
        updateNotice(wall);
        if (quitConfirm_.asking()) {
            // The presses are cleared even when this answer closes the question. The key that
            // answered therefore does not reach the game, and an Escape cannot ask again in the
            // paused branch below.
            const engine::QuitConfirm::Answer a = quitConfirm_.answer(events);
            if (a == engine::QuitConfirm::Answer::Quit) break;
            // The answer and anything pressed while the question shows are not the game's.
            events.keysDown.clear();
            events.keysDownTimes.clear();
            events.pointerButtons.clear();
            events.touches.clear();
            events.controllerButtons.clear();
        }
        // Asked a second time because the answer above may have closed the question. While it
        // stays open its list takes the notice's place as overlay, so the notice is copied in
        // first. The question by itself does not stop the game.
        if (quitConfirm_.asking()) {
            confirmDraw_.clear();
            for (const engine::UiDrawItem& item : noticeDraw_.items()) confirmDraw_.add(item);
            quitConfirm_.draw(confirmDraw_, window_.width(), window_.height());
            render_.setOverlay(&confirmDraw_);
        }
        if (countIn_.runsGame()) {
            // Escape is for the game only while it runs; paused, only the menu's Escape ends the game.
            pending_ = std::move(events);
            // The platformEvents hook takes pending_ during this call, so the events must have
            // been moved there before it.
            engine.frame(wall);
        } else {
            // The hook does not run while engine.frame is not called, so Escape is put through the
            // same endsGame test by hand.
            engine::InputFeed::Result r;
            r.escape = events.keyWentDown(engine::KeyCode::Escape);
            if (engine::InputFeed::endsGame(r, activeSceneName(), kMenuScene)) quitConfirm_.ask();
            drawPaused(wall);
        }
        auto& stats = engine::DevStats::instance();
        stats.noteFrame(wall * 1000);
        stats.noteMusicOffset(engine::AudioEngine::instance().mainMusicOffset());
        // Drawn after the game's picture and before the swap, so it lies on top of the same frame.
        if (devOverlay_) devOverlay_->draw(window_.width(), window_.height());
        const Clock::time_point swapStart = Clock::now();
        window_.swap();
        swapSeconds_ = secondsBetween(swapStart, Clock::now());
        if (frameLog_) {
            Clock::time_point end = Clock::now();
            // Logged before the sleep, so the frame's time is its work and not the wait for the
            // deadline.
            logFrame(std::chrono::duration<double>(end.time_since_epoch()).count(),
                     secondsBetween(frameStart, end), threadSeconds() - cpuStart);
        }

        int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : kDefaultFrameRate;
        // Paused, nothing moves: a slow poll keeps the machine cool.
        if (countIn_.state() == engine::ResumeCountIn::State::Paused) fps = std::min(fps, 20);
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        // Counted from the last deadline, not from now, so small errors in waking up do not add
        // up.
        deadline += period;
        now = Clock::now();
        // A frame that ran long starts a new schedule instead of racing to catch up.
        if (deadline < now - period) deadline = now;
        // Returns at once if the deadline has passed. At 60 fps the period is 16.7 ms: a frame 10
        // ms late keeps its schedule and the next sleep is shorter, while one 20 ms late has had
        // its deadline moved to now.
        std::this_thread::sleep_until(deadline);
    }
    return 0;
}

// Lets autoplay play up to the last frame, then leaves that one to runFrames, which can take the
// screenshot. With 121 frames at 1/60 s the limit is 2 s. With 0 frames the limit is 0, and
// runFrames still draws one. An autoplay error returns false with no screenshot.
bool GameLoop::playFrames(int frames, double dt, const std::string& screenshot) {
    auto& engine = engine::Engine::instance();
    auto step = [&] {
        pending_ = window_.pollEvents();
        // Cleared because the hook would turn a close request into quit_, while a run of fixed
        // length plays on to its end.
        pending_.quitRequested = false;
        engine.frame(dt);
        window_.swap();
    };
    const double limit = std::max(0, frames - 1) * dt;
    LevelAutoplay::Result r = Tonvia_Old::LegacyAutoplay::handles()
                                  ? Tonvia_Old::LegacyAutoplay::play(step, dt, limit, 0)
                                  : LevelAutoplay::play(step, dt, limit, 0);
    if (!r.error.empty()) {
        engine::Log::error(r.error);
        return false;
    }
    return runFrames(1, dt, screenshot);
}

bool GameLoop::runFrames(int frames, double dt, const std::string& screenshot) {
    auto& engine = engine::Engine::instance();
    for (int i = 0; i < frames; ++i) {
        pending_ = window_.pollEvents();
        pending_.quitRequested = false;
        updateNotice(dt);
        engine.frame(dt);
        // The last frame is not swapped here, so the screenshot is taken before the buffers
        // change. The swap after it then shows that frame.
        if (i + 1 < frames) window_.swap();
    }
    // No file name counts as success. With 0 frames the loop is skipped, but a named screenshot is
    // still taken.
    bool ok = screenshot.empty() || renderer_.screenshot(screenshot);
    window_.swap();
    return ok;
}
