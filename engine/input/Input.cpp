/*
 * Turns input events into a snapshot that stays the same for a whole frame. Feeding calls such as
 * pressMouse and addTouch change nothing at once: each queues a closure, and beginFrame clears the
 * one-frame flags, then runs the queue on the shared State in arrival order. An event is therefore
 * visible only after the next beginFrame. Simulated taps put their release in a second queue that
 * comes one frame later. The press clock stands apart: notePress and setEventClock write it
 * directly.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <functional>

#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr int kButtons = 3;
constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
// Relies on Other having the highest value: a button numbered above it has no slot and reads as
// not down.
constexpr std::size_t kPadButtons = static_cast<std::size_t>(ControllerButton::Other) + 1;
constexpr std::array<double, kPadButtons> noPadButton() {
    std::array<double, kPadButtons> a{};
    a.fill(-1);
    return a;
}

// The held arrays and the mouse position carry over between frames; down, up, takenByUi, scroll
// and the controller fields describe one frame only. The stored press times are not cleared, so
// they mean something only while their down flag is set.
struct State {
    std::array<bool, kButtons> held{}, down{}, up{}, takenByUi{};
    std::array<double, kButtons> downTime{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    std::array<double, kKeys> keyTime{};
    Vector2 mouse;
    float scroll = 0;
    bool controllerTap = false;
    double controllerTime = 0;
    std::array<double, kPadButtons> padTime = noPadButton();  // -1: not down this frame
    std::vector<Input::Touch> touches;
};

struct Feed {
    // Events for the next frame, and events held back one frame more (releases of taps).
    std::vector<std::function<void(State&)>> next, later;
};

// pressFrame ties lastPress to the frame it was noted in; -1 means no value in each field.
struct Clock {
    double lastPress = -1;
    long long pressFrame = -1;
    double now = -1;
};
Clock& clock() {
    static Clock c;
    return c;
}

State& state() {
    static State s;
    return s;
}
Feed& feed() {
    static Feed f;
    return f;
}
std::size_t keyIndex(KeyCode k) { return static_cast<std::size_t>(k); }
bool validButton(int b) { return b >= 0 && b < kButtons; }
}  // namespace

bool Input::getMouseButtonDown(int b) { return validButton(b) && state().down[b]; }
bool Input::getMouseButton(int b) { return validButton(b) && state().held[b]; }
bool Input::getMouseButtonUp(int b) { return validButton(b) && state().up[b]; }
Vector2 Input::mousePosition() { return state().mouse; }
bool Input::getKeyDown(KeyCode k) { return keyIndex(k) < kKeys && state().keyDown[keyIndex(k)]; }
bool Input::getKey(KeyCode k) { return keyIndex(k) < kKeys && state().keyHeld[keyIndex(k)]; }
bool Input::getKeyUp(KeyCode k) { return keyIndex(k) < kKeys && state().keyUp[keyIndex(k)]; }

bool Input::getButtonDown(std::string_view name) {
    if (name == "Fire1") return getMouseButtonDown(0) || getKeyDown(KeyCode::LeftControl);
    if (name == "Fire2") return getMouseButtonDown(1) || getKeyDown(KeyCode::LeftAlt);
    if (name == "Jump") return getKeyDown(KeyCode::Space);
    if (name == "Cancel") return getKeyDown(KeyCode::Escape);
    return false;
}

bool Input::getButton(std::string_view name) {
    if (name == "Fire1") return getMouseButton(0) || getKey(KeyCode::LeftControl);
    if (name == "Fire2") return getMouseButton(1) || getKey(KeyCode::LeftAlt);
    if (name == "Jump") return getKey(KeyCode::Space);
    if (name == "Cancel") return getKey(KeyCode::Escape);
    return false;
}

float Input::getAxis(std::string_view name) { return name == "Mouse ScrollWheel" ? state().scroll : 0.0f; }
int Input::touchCount() { return static_cast<int>(state().touches.size()); }
Input::Touch Input::getTouch(int i) {
    auto& t = state().touches;
    return i >= 0 && i < int(t.size()) ? t[i] : Touch{};
}

bool Input::tapped() { return tapTime() >= 0; }

bool Input::pointerTakenByUi() { return state().down[0] && state().takenByUi[0]; }

// The earliest press of this frame from pointer or controller, or -1 if there was none: a pointer
// press at 0.012 and a controller press at 0.004 give 0.004.
double Input::tapTime() {
    const State& s = state();
    double first = pointerTapTime();
    if (s.controllerTap) {
        const double t = std::max(0.0, s.controllerTime);
        if (first < 0 || t < first) first = t;
    }
    return first;
}

double Input::pointerTapTime() {
    const State& s = state();
    double first = -1;
    // Negative times are raised to 0 because a result below 0 means no tap.
    auto take = [&first](double t) {
        t = std::max(0.0, t);
        if (first < 0 || t < first) first = t;
    };
    if (s.down[0] && !s.takenByUi[0]) take(s.downTime[0]);
    for (auto& t : s.touches)
        if (t.phase == Touch::Phase::Began && !t.takenByUi) take(t.timestamp);
    return first;
}

// Checks the down flag first, since keyTime still holds the time of an older press.
double Input::keyDownTime(KeyCode k) { return getKeyDown(k) ? state().keyTime[keyIndex(k)] : -1; }

namespace {
// The state changes behind each event; a tap's release reuses them one frame later.
void buttonDown(State& s, int b, Vector2 p, double when = 0, bool takenByUi = false) {
    s.mouse = p;
    if (!validButton(b)) return;
    // The first press in a frame keeps its time and UI mark. A press while the button is already
    // held sets no new down flag.
    if (!s.held[b] && !s.down[b]) {
        s.down[b] = true;
        s.downTime[b] = when;
        s.takenByUi[b] = takenByUi;
    }
    s.held[b] = true;
}
void buttonUp(State& s, int b, Vector2 p) {
    s.mouse = p;
    if (!validButton(b)) return;
    // A release without a press reports nothing. Press and release in one frame leave both down
    // and up set, with held false.
    if (s.held[b]) s.up[b] = true;
    s.held[b] = false;
}
void keyDown(State& s, KeyCode k, double when = 0) {
    auto i = keyIndex(k);
    if (i >= kKeys) return;
    // Repeated press events from a key kept down stop here, so getKeyDown is true once per real
    // press.
    if (!s.keyHeld[i] && !s.keyDown[i]) {
        s.keyDown[i] = true;
        s.keyTime[i] = when;
    }
    s.keyHeld[i] = true;
}
void keyUp(State& s, KeyCode k) {
    auto i = keyIndex(k);
    if (i >= kKeys) return;
    if (s.keyHeld[i]) s.keyUp[i] = true;
    s.keyHeld[i] = false;
}
}  // namespace

void Input::pressMouse(int b, Vector2 p, double when, bool takenByUi) {
    feed().next.push_back([b, p, when, takenByUi](State& s) { buttonDown(s, b, p, when, takenByUi); });
}

void Input::releaseMouse(int b, Vector2 p) {
    feed().next.push_back([b, p](State& s) { buttonUp(s, b, p); });
}

void Input::moveMouse(Vector2 p) {
    feed().next.push_back([p](State& s) { s.mouse = p; });
}

void Input::pressKey(KeyCode k, double when) {
    feed().next.push_back([k, when](State& s) { keyDown(s, k, when); });
}

void Input::releaseKey(KeyCode k) {
    feed().next.push_back([k](State& s) { keyUp(s, k); });
}

namespace {
bool isOver(Input::Touch::Phase p) {
    return p == Input::Touch::Phase::Ended || p == Input::Touch::Phase::Canceled;
}

void applyTouch(State& s, const Input::Touch& t) {
    using Phase = Input::Touch::Phase;
    // Finished entries are skipped, so a finger that lifted and came down again within a frame has
    // two entries: the ended touch and the new one.
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Input::Touch& o) {
        return o.fingerId == t.fingerId && !isOver(o.phase);
    });
    if (it == s.touches.end() || t.phase == Phase::Began) {
        // A finger put down again after lifting is a new touch.
        if (it != s.touches.end()) s.touches.erase(it);
        s.touches.push_back(t);
        return;
    }
    // The position always follows, but a touch that began this frame stays Began so its start
    // cannot be missed. The timestamp remains that of the first event.
    it->position = t.position;
    if (it->phase != Phase::Began) {
        it->phase = t.phase;
    } else if (isOver(t.phase)) {
        // Down and up inside one frame: this frame still sees the new touch, the next its end.
        Input::Touch end = t;
        // beginFrame has already taken this frame's batch out of the queue, so this runs in the
        // next one: Began now, Ended next frame, gone the frame after.
        feed().next.push_back([end](State& st) { applyTouch(st, end); });
    }
}
}  // namespace

void Input::addTouch(Touch t) {
    // One entry per finger: later events of the same finger move it on.
    feed().next.push_back([t](State& s) { applyTouch(s, t); });
}

void Input::scroll(float amount) {
    feed().next.push_back([amount](State& s) { s.scroll += amount; });
}

bool Input::getPadButtonDown(ControllerButton b) { return padButtonDownTime(b) >= 0; }

double Input::padButtonDownTime(ControllerButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < kPadButtons ? state().padTime[i] : -1;
}

void Input::pressControllerButton(double when, ControllerButton b) {
    feed().next.push_back([when, b](State& s) {
        const auto i = static_cast<std::size_t>(b);
        // The first press in a frame wins, and a negative time becomes 0 so it cannot be mistaken
        // for -1, not down.
        if (i < kPadButtons && s.padTime[i] < 0) s.padTime[i] = std::max(0.0, when);
        const bool face = b == ControllerButton::South || b == ControllerButton::East ||
                          b == ControllerButton::West || b == ControllerButton::North;
        // Only the four face buttons count as a tap; the others are seen through padButtonDownTime
        // alone.
        if (!face) return;
        if (!s.controllerTap) s.controllerTime = when;
        s.controllerTap = true;
    });
}

// The release waits a frame longer than the press, so held is true for one full frame and up
// follows in the next.
void Input::tap(Vector2 p) {
    pressMouse(0, p);
    feed().later.push_back([p](State& s) { buttonUp(s, 0, p); });
}

void Input::tapKey(KeyCode k) {
    pressKey(k);
    feed().later.push_back([k](State& s) { keyUp(s, k); });
}

// To be called once per frame, before anything reads input: a second call would wipe the down and
// up flags unseen.
void Input::beginFrame() {
    State& s = state();
    s.down = {};
    s.up = {};
    s.takenByUi = {};
    s.keyDown = {};
    s.keyUp = {};
    s.scroll = 0;
    s.controllerTap = false;
    s.padTime = noPadButton();
    // Touches that ended last frame go; the rest are stationary until told otherwise.
    std::erase_if(s.touches, [](auto& t) {
        return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
    });
    // Runs before the new events so that they can overwrite it. It also ends Began, letting an end
    // put off from the last frame take effect.
    for (auto& t : s.touches) t.phase = Touch::Phase::Stationary;
    Feed& f = feed();
    // The batch is moved out first because an event may queue another while it runs, which would
    // otherwise change the list being walked. Held-back releases move up to the next frame.
    auto events = std::move(f.next);
    f.next = std::move(f.later);
    f.later.clear();
    for (auto& e : events) e(s);
}

// Gives the press time only during the frame it was noted in, then -1.
double Input::lastPressTime() { return clock().pressFrame == Time::frameCount() ? clock().lastPress : -1; }
double Input::eventClock() { return clock().now; }
void Input::notePress(double timestamp) {
    // A timestamp of 0 or less is ignored, and an earlier press keeps its place.
    if (timestamp <= 0) return;
    clock().lastPress = timestamp;
    clock().pressFrame = Time::frameCount();
}
void Input::setEventClock(double now) { clock().now = now > 0 ? now : -1; }

// Drops queued events and held buttons alike, so no up is reported for anything that was down.
void Input::reset() {
    clock() = Clock{};
    state() = State{};
    feed() = Feed{};
}

}  // namespace engine
