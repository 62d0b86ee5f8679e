/*
 * Drives the engine without a window from a script of JSON objects, one per line. runScript()
 * parses a line and run() picks its handler by key; the handlers read and change the game through
 * get(), set() and call(), or queue input that frames() feeds into the next frame. Answers, errors
 * and log messages leave as JSON lines on one stream. A handler that fails prints an error and
 * returns false, which ends the script. The session puts its store and clock in process-wide slots
 * for as long as it lives, so two sessions must not overlap.
 */
#include "app/sim/SimSession.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

#include "app/sim/SimArgs.h"
#include "app/sim/SimPath.h"
#include "engine/clock/ManualClock.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/InstanceLock.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputFeed.h"

namespace engine {

using nlohmann::json;

namespace {
// Values from a script: refs are object paths, assets and templates come from the content folder.
class ScriptContext : public PlainContext {
public:
    // A failed load is recorded with fail() as well as returned as null; set() and call() later
    // find the reason in ctx.error().
    std::shared_ptr<Asset> resolveAsset(std::string_view path, std::string_view kind) override {
        std::string err;
        auto a = AssetCache::instance().load(path, kind, err);
        if (!a) fail(err);
        return a;
    }
    std::shared_ptr<Template> resolveTemplate(std::string_view path) override {
        std::string err;
        auto t = AssetCache::instance().load<Template>(path, err);
        if (!t) fail(err);
        return t;
    }
};

// Numbers from a script compare with a little slack; everything else exactly.
bool sameValue(const json& a, const json& b) {
    // The slack is absolute, so 0.3f read back as a double still equals 0.3, and the integer 1
    // equals 1.0.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-5;
    if (a.is_array() && b.is_array()) {
        // Lists need the same length and order, and the slack applies to their elements through
        // the recursion.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // One-sided: `a` may hold more than `b` asks for. A value {"x": 1, "y": 2} matches a
        // wanted {"x": 1}, but not the other way round. The contains() test has to come first, as
        // reading an absent key of a const object is undefined.
        for (auto& [k, v] : b.items())
            if (!a.contains(k) || !sameValue(a[k], v)) return false;
        return true;
    }
    return a == b;
}

// "equals" v, or numeric bounds "atLeast" / "atMost".
bool holds(const json& v, const json& c) {
    if (c.contains("equals") && !sameValue(v, c["equals"])) return false;
    // A bound that is not a number makes the condition false rather than being ignored, and it
    // keeps the get<double>() calls below from throwing.
    for (const char* bound : {"atLeast", "atMost"})
        if (c.contains(bound) && !c[bound].is_number()) return false;
    // The bounds are inclusive with a tiny slack: 2.9999999995 passes "atLeast": 3. A value that
    // is not a number fails either bound.
    if (c.contains("atLeast") && !(v.is_number() && v.get<double>() >= c["atLeast"].get<double>() - 1e-9))
        return false;
    if (c.contains("atMost") && !(v.is_number() && v.get<double>() <= c["atMost"].get<double>() + 1e-9))
        return false;
    return true;
}

// Words the condition for error messages, joining its parts: bounds 1 and 3 read "at least 1 and
// at most 3".
std::string wanted(const json& c) {
    std::string w;
    if (c.contains("equals")) w += JsonFile::dump(c["equals"]);
    if (c.contains("atLeast"))
        w += (w.empty() ? "" : " and ") + std::string("at least ") + JsonFile::dump(c["atLeast"]);
    if (c.contains("atMost"))
        w += (w.empty() ? "" : " and ") + std::string("at most ") + JsonFile::dump(c["atMost"]);
    return w;
}

// A write the store could not make durable is an error of the script, never a silent success.
std::string notSaved(const std::string& key) {
    return "preference '" + key + "' was not saved: the store cannot be written";
}

// `found` tells an unknown member apart from a field, since the null returned for it could pass
// for a value.
json sceneObjectField(const SceneObject& o, const std::string& member, bool& found) {
    found = true;
    if (member == "name") return o.name();
    if (member == "tag") return o.tag();
    if (member == "layer") return o.layer();
    if (member == "activeSelf") return o.activeSelf();
    if (member == "activeInHierarchy") return o.activeInHierarchy();
    found = false;
    return nullptr;
}

}  // namespace

// The log sink goes in first, so messages from opening the folder and the store reach the output
// too. The store and the clock come after and are made current for the whole process.
SimSession::SimSession(Options options, std::ostream& out) : options_(std::move(options)), out_(out) {
    logSink_ = Log::addSink([this](LogLevel level, std::string_view msg) {
        // The finished line is kept and rebuilt when the level or the text changes. A message
        // repeated on each frame then costs a comparison and a write.
        if (int(level) != lastLogLevel_ || msg != lastLogMsg_) {
            lastLogLevel_ = int(level);
            lastLogMsg_ = msg;
            // Checked and ended once: a line said every frame is only copied out again.
            lastLogLine_ =
                JsonFile::validUtf8(JsonFile::dump(json{{"log", logLevelName(level)}, {"msg", lastLogMsg_}}));
            lastLogLine_ += '\n';
        }
        out_.write(lastLogLine_.data(), static_cast<std::streamsize>(lastLogLine_.size()));
    });
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        // mkdtemp writes the real name over the X's in the buffer, so it needs a string of its own
        // that can be changed.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tonvia-sim-XXXXXX").string();
        if (char* d = mkdtemp(tmpl.data())) {
            dataDir_ = d;
            ownsDataDir_ = true;
        }
    }
    // A scratch folder of our own is removed at exit, so a file there would never be read again;
    // creating and syncing it was most of a short run's time. Given a folder, the store is real.
    if (!ownsDataDir_ && options_.lockFolder) {
        // Tries without waiting first, to be able to say why nothing happens. The flush puts that
        // message out before the call that may block for long.
        folderLock_ = InstanceLock::acquire(dataDir_);
        if (!folderLock_) {
            Log::info("Another copy is using " + dataDir_ + "; waiting for it to finish");
            out_.flush();
            folderLock_ = InstanceLock::acquireWaiting(dataDir_);
        }
    }
    store_ = ownsDataDir_ ? PreferenceStore::inMemory() : PreferenceStore::open(dataDir_);
    PreferenceStore::setCurrent(store_.get());
    // The clock starts at noon on 1 January 2026 and not at the real time, so a script sees the
    // same dates on each run.
    clock_ = std::make_unique<ManualClock>(Clock::ticksAt(2026, 1, 1, 12));
    Clock::setCurrent(clock_.get());
}

// The order is the point. The engine is reset while clock and store are still current, for
// whatever reads them during the teardown. The slots are cleared before the store they point to
// goes, and the log sink, which writes through this object, is taken out last.
SimSession::~SimSession() {
    Engine::instance().reset();
    out_.flush();
    Clock::setCurrent(nullptr);
    PreferenceStore::setCurrent(nullptr);
    store_.reset();
    Log::removeSink(logSink_);
    // A folder named by the caller is left alone; just the scratch folder made by the constructor
    // is removed, and a failure to do so is ignored.
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

// Has to be called before a script uses "load", which is refused while no loader is set.
void SimSession::setSceneLoader(LoadScene load, ActiveSceneName active) {
    loadScene_ = std::move(load);
    activeScene_ = std::move(active);
}

// Stored strings and log lines may hold any bytes; what goes out is always valid JSON.
void SimSession::print(const json& line) { printLine(JsonFile::dump(line)); }
// Flushed once per script command (and at the end), not per line: a level's run prints
// thousands of log lines, and a write each cost more than the run itself.
void SimSession::printLine(const std::string& text) { out_ << JsonFile::validUtf8(text) << '\n'; }

// Returns false so that a handler can write `return fail(...)` and both report the error and end
// the script.
bool SimSession::fail(const std::string& message) {
    print({{"error", message}});
    return false;
}

void SimSession::frames(int n) {
    for (int i = 0; i < n; ++i) {
        // With no input waiting, the frame runs as it is. Key releases count as input too: a key
        // pressed in the last frame brings this one onto the longer path, so that it goes up.
        if (pendingPointer_.empty() && pendingKeys_.empty() && pendingKeyUps_.empty() &&
            pendingPads_.empty()) {
            Engine::instance().frame(options_.dt);
            continue;
        }
        // What the window hands the frame, applied in the input phase as the windowed loop
        // does: a quick click is a press and release in one poll; a key goes up a frame later.
        PlatformEvents events;
        for (int k : pendingKeyUps_) events.keysUp.push_back(static_cast<KeyCode>(k));
        // The keys pressed in this frame become the releases of the next. A key followed by two
        // frames goes down in the first and up in the second; after one frame it stays down until
        // frames are run again.
        pendingKeyUps_ = std::move(pendingKeys_);
        pendingKeys_.clear();
        events.polledAt = Time::unscaledTimeAsDouble();
        // Walks pendingKeyUps_ because the keys to press have just been moved there.
        // pendingKeyAgo_ runs parallel to them, and an "ago" of 0.01 dates the press 0.01 s before
        // the poll.
        for (std::size_t k = 0; k < pendingKeyUps_.size(); ++k) {
            events.keysDown.push_back(static_cast<KeyCode>(pendingKeyUps_[k]));
            double ago = k < pendingKeyAgo_.size() ? pendingKeyAgo_[k] : 0;
            events.keysDownTimes.push_back(events.polledAt - ago);
        }
        pendingKeyAgo_.clear();
        for (auto [x, y] : pendingPointer_) {
            PointerButtonEvent e;
            // Each click queues two events at the same place, down and then up. With several
            // clicks waiting, the pointer ends up at the last one.
            e.position = {x, y};
            e.timestamp = Time::unscaledTimeAsDouble();
            events.pointerButtons.push_back(e);
            e.down = false;
            events.pointerButtons.push_back(e);
            events.pointerPosition = e.position;
        }
        pendingPointer_.clear();
        for (int b : pendingPads_) {
            ControllerButtonEvent e;
            e.button = static_cast<ControllerButton>(b);
            e.timestamp = events.polledAt;
            events.controllerButtons.push_back(e);
            e.down = false;
            events.controllerButtons.push_back(e);
        }
        pendingPads_.clear();
        // This is a reference to the engine's own slot, so the assignments below change the hook
        // that the engine calls. A hook that was there before still runs, ahead of the script's
        // input.
        auto& hook = Engine::instance().hooks().platformEvents;
        auto saved = hook;
        hook = [&events, saved] {
            if (saved) saved();
            InputFeed::apply(events);
        };
        Engine::instance().frame(options_.dt);
        // Has to be undone before the next round: the lambda refers to `events`, which ends with
        // this iteration.
        hook = saved;
    }
}

// Returns 0 when the input runs out and 1 at the first line that fails; the lines after it are not
// read.
int SimSession::runScript(std::istream& in) {
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto first = line.find_first_not_of(" \t\r");
        // Blank lines and lines that start with # are skipped, but they have been counted, so the
        // numbers in error messages match the script file.
        if (first == std::string::npos || line[first] == '#') continue;
        json cmd;
        std::string why;
        const std::string label = "line " + std::to_string(lineNo);
        if (!JsonFile::parse(line, label, cmd, why)) {
            fail(why + ": not a JSON object: " + line);
            return 1;
        }
        // Valid JSON is not enough: a line like [1, 2] parses, yet has no keys to look a command
        // up by.
        if (!cmd.is_object()) {
            fail(label + ": not a JSON object: " + line);
            return 1;
        }
        bool ok = run(cmd);
        // Whoever drives the script through a pipe sees each answer before sending the next.
        out_.flush();
        if (!ok) return 1;
    }
    out_.flush();
    return 0;
}

// On success `obj` is set, and `comp` stays null when the path means the object itself. The
// callers take a null `comp` as the sign to use the SceneObject fields.
bool SimSession::resolve(const SimPath& p, SceneObject*& obj, Component*& comp, std::string& error) {
    obj = nullptr;
    comp = nullptr;
    World& w = World::current();
    if (!p.objectPath.empty()) {
        obj = w.findByPath(p.objectPath);
        if (!obj) {
            error = "no object at '" + p.objectPath + "'";
            return false;
        }
        if (p.component.empty() || p.component == "SceneObject") return true;
        comp = obj->getComponentByTypeName(p.component);
        if (!comp) {
            error = "'" + p.objectPath + "' has no component '" + p.component + "'";
            return false;
        }
        return true;
    }
    if (p.component == "SceneObject") {
        error = "#SceneObject needs an object path";
        return false;
    }
    comp = w.findComponentByTypeName(p.component);
    // The second search, with its flag set, is made when the plain one finds nothing, so a
    // component found by the first takes precedence.
    if (!comp) comp = w.findComponentByTypeName(p.component, true);
    if (!comp) {
        error = "no component '" + p.component + "' in the loaded scenes";
        return false;
    }
    obj = &comp->sceneObject();
    return true;
}

// Reads a static field, a field of an object or a field of a component, tried in that order by the
// shape of the path. A path without a member gives a reference to the object. Nothing is printed
// here, so cmdUntil() can ask again and again.
bool SimSession::get(const std::string& path, json& value, std::string& error) {
    SimPath p;
    if (!SimPath::parse(path, p, error)) return false;
    if (!p.staticName.empty()) {
        const StaticRegistry::Field* f = StaticRegistry::findField(p.staticName);
        if (!f) {
            error = "unknown static field '" + p.staticName + "'";
            return false;
        }
        value = f->get();
        return true;
    }
    SceneObject* obj;
    Component* comp;
    if (!resolve(p, obj, comp, error)) return false;
    if (!comp) {
        if (p.member.empty()) {
            value = objectRefJson(obj);
            return true;
        }
        bool found;
        value = sceneObjectField(*obj, p.member, found);
        if (!found) error = "SceneObject has no field '" + p.member + "'";
        return found;
    }
    if (p.member.empty()) {
        value = objectRefJson(obj);
        return true;
    }
    // Handled apart from the registered fields, and before them, so it works for a component
    // without type information.
    if (p.member == "enabled") {
        value = comp->enabled();
        return true;
    }
    // The type information may be null; that case ends in the same "no field" error as an unknown
    // name.
    const FieldInfo* f = comp->typeInfo() ? comp->typeInfo()->field(p.member) : nullptr;
    if (!f) {
        error = "'" + comp->typeName() + "' has no field '" + p.member + "'";
        return false;
    }
    value = f->get(*comp);
    return true;
}

// Follows the same routes as get(), but a field without a setter is refused as read-only. When a
// setter rejects the value, the reason is taken from the context.
bool SimSession::set(const std::string& path, const json& value, std::string& error) {
    SimPath p;
    if (!SimPath::parse(path, p, error)) return false;
    ScriptContext ctx;
    if (!p.staticName.empty()) {
        const StaticRegistry::Field* f = StaticRegistry::findField(p.staticName);
        if (!f || !f->set) {
            error = f ? "static field '" + p.staticName + "' is read-only"
                      : "unknown static field '" + p.staticName + "'";
            return false;
        }
        if (!f->set(value, ctx)) {
            error = p.staticName + ": " + ctx.error();
            return false;
        }
        return true;
    }
    SceneObject* obj;
    Component* comp;
    if (!resolve(p, obj, comp, error)) return false;
    if (!comp) {
        // A known member with a value of the wrong kind matches none of these tests and falls
        // through to the "cannot set" error below.
        if (p.member == "activeSelf" && value.is_boolean()) {
            obj->setActive(value.get<bool>());
            return true;
        }
        if (p.member == "name" && value.is_string()) {
            obj->setName(value.get<std::string>());
            return true;
        }
        if (p.member == "tag" && value.is_string()) {
            obj->setTag(value.get<std::string>());
            return true;
        }
        if (p.member == "layer") {
            long long layer = 0;
            // Checked as a wide integer before the cast, so 32 or -1 is refused and not wrapped.
            if (!SimArgs::intIn(value, "layer", 0, 31, layer, error)) return false;
            obj->setLayer(static_cast<int>(layer));
            return true;
        }
        error = "cannot set SceneObject." + p.member + " to " + JsonFile::dump(value);
        return false;
    }
    if (p.member == "enabled" && value.is_boolean()) {
        comp->setEnabled(value.get<bool>());
        return true;
    }
    const FieldInfo* f = comp->typeInfo() ? comp->typeInfo()->field(p.member) : nullptr;
    if (!f || !f->set) {
        error = f ? "'" + comp->typeName() + "." + p.member + "' is read-only"
                  : "'" + comp->typeName() + "' has no field '" + p.member + "'";
        return false;
    }
    if (!f->set(*comp, value, ctx)) {
        error = comp->typeName() + "." + p.member + ": " + ctx.error();
        return false;
    }
    return true;
}

// Runs a static operation or one of a component. An operation hands back a result and no success
// flag, so its failure shows in the context alone.
bool SimSession::call(const std::string& path, const json& args, json& result, std::string& error) {
    SimPath p;
    if (!SimPath::parse(path, p, error)) return false;
    ScriptContext ctx;
    if (!p.staticName.empty()) {
        const StaticRegistry::Op* op = StaticRegistry::findOp(p.staticName);
        if (!op) {
            error = "unknown static operation '" + p.staticName + "'";
            return false;
        }
        result = op->call(args, ctx);
    } else {
        SceneObject* obj;
        Component* comp;
        if (!resolve(p, obj, comp, error)) return false;
        const OpInfo* op = comp && comp->typeInfo() ? comp->typeInfo()->op(p.member) : nullptr;
        if (!op) {
            error = (comp ? "'" + comp->typeName() + "'" : std::string("the object")) +
                    " has no operation '" + p.member + "'";
            return false;
        }
        result = op->call(*comp, args, ctx);
    }
    // Shared by both branches. It has to follow the call, and `result` means nothing when the
    // context holds an error.
    if (!ctx.error().empty()) {
        error = path + ": " + ctx.error();
        return false;
    }
    return true;
}

bool SimSession::cmdFrames(const json& c) {
    std::string error;
    int n = 0;
    if (!SimArgs::frameCount(c["frames"], "frames", n, error)) return fail(error);
    frames(n);
    return true;
}

bool SimSession::cmdSeconds(const json& c) {
    std::string error;
    double secs = 0;
    if (!SimArgs::duration(c["seconds"], "seconds", options_.dt, secs, error)) return fail(error);
    // Rounds up to whole frames. The small subtraction keeps a rounding error from adding one: 0.1
    // s at 1/60 s a frame gives 6 frames even if the quotient comes out a hair above 6, while 0.11
    // s gives 7.
    frames(static_cast<int>(std::ceil(secs / options_.dt - 1e-9)));
    return true;
}

bool SimSession::cmdUntil(const json& c) {
    std::string error;
    // The path is checked to be a string here because passing c["until"] to get() converts it, and
    // that conversion throws for other kinds.
    if (!c["until"].is_string() || !(c.contains("equals") || c.contains("atLeast") || c.contains("atMost")))
        return fail("\"until\" needs a path and \"equals\", \"atLeast\" or \"atMost\"");
    double timeout = 10.0;
    if (c.contains("timeout") && !SimArgs::duration(c["timeout"], "timeout", options_.dt, timeout, error))
        return fail(error);
    int maxFrames = static_cast<int>(std::ceil(timeout / options_.dt));
    json v;
    // Looks before the first frame and after each one, so a condition that already holds runs no
    // frames. A timeout of 0.5 s at a step of 0.25 allows 2 frames and 3 looks.
    for (int i = 0; i <= maxFrames; ++i) {
        error.clear();
        // A path that does not resolve yet is no failure while time is left, so a script can wait
        // for an object to appear. Clearing `error` each round leaves the outcome of the last
        // look.
        if (get(c["until"], v, error) && holds(v, c)) return true;
        if (i < maxFrames) frames(1);
    }
    // Tells a path that still did not resolve at the last look from one whose value was not the
    // wanted one.
    if (!error.empty()) return fail(error);
    return fail("timeout: " + c["until"].get<std::string>() + " is " + JsonFile::dump(v) + ", wanted " +
                wanted(c) + " within " + std::to_string(timeout) + " s");
}

// Checks for scenario scripts: a path's value now, or a stored preference.
bool SimSession::cmdExpect(const json& c) {
    std::string error;
    json v;
    if (!c["expect"].is_string() || !(c.contains("equals") || c.contains("atLeast") || c.contains("atMost")))
        return fail("\"expect\" needs a path and \"equals\", \"atLeast\" or \"atMost\"");
    if (!get(c["expect"], v, error)) return fail(error);
    // Looks once and runs no frames, unlike "until".
    if (!holds(v, c))
        return fail("expected " + c["expect"].get<std::string>() + " to be " + wanted(c) + ", it is " +
                    JsonFile::dump(v));
    return true;
}

bool SimSession::cmdExpectPref(const json& c) {
    const json& p = c["expectPref"];
    if (!p.is_object() || !p.contains("key") || !p["key"].is_string() || !p.contains("equals"))
        return fail("\"expectPref\" needs a key and \"equals\"");
    std::string key = p["key"];
    // Stays null when the store has no such key, so "equals": null checks that a preference is
    // absent.
    json v = nullptr;
    for (auto& e : store_->entries()) {
        if (e.key != key) continue;
        if (e.kind == PreferenceStore::Entry::Kind::Int)
            v = e.i;
        else if (e.kind == PreferenceStore::Entry::Kind::Float)
            v = e.f;
        else
            v = e.s;
    }
    if (!sameValue(v, p["equals"]))
        return fail("expected preference '" + key + "' to be " + JsonFile::dump(p["equals"]) + ", it is " +
                    JsonFile::dump(v));
    return true;
}

bool SimSession::cmdTap(const json& c) {
    // The comparison is with the JSON value true, so 1 or "true" is refused.
    if (c["tap"] != true) return fail("\"tap\" takes true");
    // Goes straight to Input, without the queue that frames() turns into window events.
    Input::tap();
    return true;
}

bool SimSession::cmdKey(const json& c) {
    std::string error;
    auto k = c["key"].is_string() ? keyCodeFromName(c["key"].get<std::string>()) : std::nullopt;
    // A name that is not a string, one that is not known and the None key all end in the same
    // error.
    if (!k || *k == KeyCode::None) return fail("unknown key " + JsonFile::dump(c["key"]));
    // Through the window's path, so a focused screen takes Space or Return as a person's would.
    // "ago": how long before this frame the key went down, as a platform stamps it.
    double ago = 0;
    if (c.contains("ago") && !SimArgs::duration(c["ago"], "ago", options_.dt, ago, error)) return fail(error);
    // Brings the list of times level with the list of keys before both grow by one, so the entries
    // keep the same index when frames() pairs them.
    pendingKeyAgo_.resize(pendingKeys_.size(), 0);
    pendingKeys_.push_back(static_cast<int>(*k));
    pendingKeyAgo_.push_back(ago);
    return true;
}

bool SimSession::cmdButton(const json& c) {
    std::string b = c["button"].is_string() ? c["button"].get<std::string>() : "";
    // The two virtual buttons are pressed through a key each, sent straight to Input and not by
    // way of the queued window events.
    if (b == "Fire1")
        Input::tapKey(KeyCode::LeftControl);
    else if (b == "Fire2")
        Input::tapKey(KeyCode::LeftAlt);
    else
        return fail("unknown button " + JsonFile::dump(c["button"]));
    return true;
}

bool SimSession::cmdPad(const json& c) {
    // In the order of ControllerButton.
    static const char* const names[] = {"South",  "East",     "West",         "North",
                                        "Start",  "Back",     "LeftShoulder", "RightShoulder",
                                        "DPadUp", "DPadDown", "DPadLeft",     "DPadRight"};
    const std::string b = c["pad"].is_string() ? c["pad"].get<std::string>() : "";
    for (int i = 0; i < int(std::size(names)); ++i) {
        if (b != names[i]) continue;
        pendingPads_.push_back(i);
        return true;
    }
    return fail("unknown pad button " + JsonFile::dump(c["pad"]));
}

bool SimSession::cmdClick(const json& c) {
    if (!c["click"].is_string()) return fail("\"click\" needs an object path");
    SceneObject* o = World::current().findByPath(c["click"].get<std::string>());
    if (!o) return fail("no object at '" + c["click"].get<std::string>() + "'");
    // A hook set from outside takes over the click completely; the button's own click() is the way
    // without one.
    if (clickHook) {
        clickHook(*o);
    } else if (Button* b = o->getComponent<Button>()) {
        b->click();
    }
    return true;
}

bool SimSession::cmdPointer(const json& c) {
    if (!c["pointer"].is_string()) return fail("\"pointer\" needs an object path");
    SceneObject* o = World::current().findByPath(c["pointer"].get<std::string>());
    if (!o) return fail("no object at '" + c["pointer"].get<std::string>() + "'");
    Vector2 at;
    // The position is worked out now and the click is delivered in the next frame. An element that
    // has no place on the screen is refused here, as there would be nowhere to click.
    if (!EventSystem::current().centreOnScreen(*o, at))
        return fail("'" + c["pointer"].get<std::string>() + "' is not laid out on screen");
    pendingPointer_.emplace_back(at.x, at.y);
    return true;
}

bool SimSession::cmdCall(const json& c) {
    std::string error;
    json result;
    if (!c["call"].is_string()) return fail("\"call\" needs a path");
    if (c.contains("args") && !c["args"].is_array()) return fail("\"args\" needs a list");
    // Without "args" the operation gets an empty list, not null.
    if (!call(c["call"], c.value("args", json::array()), result, error)) return fail(error);
    // An operation that returns nothing prints no line, so a reader of the output must not wait
    // for one.
    if (!result.is_null()) print({{"result", result}});
    return true;
}

bool SimSession::cmdGet(const json& c) {
    std::string error;
    json v;
    if (!c["get"].is_string()) return fail("\"get\" needs a path");
    if (!get(c["get"], v, error)) return fail(error);
    print({{"value", v}});
    return true;
}

bool SimSession::cmdSet(const json& c) {
    std::string error;
    if (!c["set"].is_string() || !c.contains("value")) return fail("\"set\" needs a path and a \"value\"");
    if (!set(c["set"], c["value"], error)) return fail(error);
    return true;
}

bool SimSession::cmdLoad(const json& c) {
    std::string error;
    if (!c["load"].is_string()) return fail("\"load\" needs a scene name");
    // Calling an empty std::function would throw, so a session that was given no loader answers
    // with an error.
    if (!loadScene_) return fail("no scene loader");
    if (!loadScene_(c["load"].get<std::string>(), error)) return fail(error);
    return true;
}

bool SimSession::cmdPrefs(const json&) {
    // Collects the entries into one object keyed by name, so the answer is a single line and each
    // value keeps its stored kind.
    json all = json::object();
    for (auto& e : store_->entries()) {
        switch (e.kind) {
            case PreferenceStore::Entry::Kind::Int:
                all[e.key] = e.i;
                break;
            case PreferenceStore::Entry::Kind::Float:
                all[e.key] = e.f;
                break;
            case PreferenceStore::Entry::Kind::String:
                all[e.key] = e.s;
                break;
        }
    }
    print({{"prefs", all}});
    return true;
}

bool SimSession::cmdSetPref(const json& c) {
    std::string error;
    const json& p = c["setPref"];
    if (!p.is_object() || !p.contains("key") || !p["key"].is_string()) return fail("\"setPref\" needs a key");
    std::string key = p["key"];
    long long i = 0;
    // The first kind present decides, in the order int, float, string. An "int" that is out of
    // range or not whole is an error and does not fall through to the others.
    if (p.contains("int")) {
        // The store holds 32-bit integers; a wider number would come back as another.
        if (!SimArgs::intIn(p["int"], "int", INT32_MIN, INT32_MAX, i, error)) return fail(error);
        if (!store_->setInt(key, static_cast<int>(i))) return fail(notSaved(key));
    } else if (p.contains("float") && p["float"].is_number()) {
        // Compared as a double before the narrowing, so 1e39 is refused rather than stored as
        // something else.
        if (std::fabs(p["float"].get<double>()) > double(std::numeric_limits<float>::max()))
            return fail("\"float\" is beyond the range of a 32-bit float");
        if (!store_->setFloat(key, p["float"].get<float>())) return fail(notSaved(key));
    } else if (p.contains("string") && p["string"].is_string()) {
        if (!store_->setString(key, p["string"].get<std::string>())) return fail(notSaved(key));
    } else {
        return fail("\"setPref\" needs one of \"int\", \"float\" or \"string\" with a value of that kind");
    }
    return true;
}

bool SimSession::cmdClock(const json& c) {
    std::string error;
    double s = 0;
    if (!SimArgs::clockChange(c["clock"], s, error)) return fail(error);
    // Moves the wall clock at once and runs no frame. "+90m" advances it by 5400 seconds; a change
    // with a minus sign comes through as a negative number.
    clock_->advance(s);
    return true;
}

// The script commands, tried in this order: a line runs the first one whose name it has as a
// key. Each help line is what `tonvia-sim --help` prints; docs/tonvia-sim.md has the long form.
const std::vector<SimSession::Command>& SimSession::commands() {
    // Built on the first call and shared by run() and commandHelp(), so a command added here can
    // be run and shows up in the help. Its name has to be the key that its handler reads.
    static const std::vector<Command> table = {
        {"frames", "{\"frames\": N}  run N frames", &SimSession::cmdFrames},
        {"seconds", "{\"seconds\": S}  run the frames of S seconds of game time", &SimSession::cmdSeconds},
        {"until",
         "{\"until\": PATH, \"equals\"|\"atLeast\"|\"atMost\": V, \"timeout\": S}  run frames until PATH "
         "holds",
         &SimSession::cmdUntil},
        {"expect",
         "{\"expect\": PATH, \"equals\"|\"atLeast\"|\"atMost\": V}  stop with an error unless PATH holds",
         &SimSession::cmdExpect},
        {"expectPref",
         "{\"expectPref\": {\"key\": K, \"equals\": V}}  stop with an error unless the stored preference is "
         "V",
         &SimSession::cmdExpectPref},
        {"tap", "{\"tap\": true}  one tap, as a click or Space would give", &SimSession::cmdTap},
        {"key", "{\"key\": NAME, \"ago\": S}  press and release a key through the window's path",
         &SimSession::cmdKey},
        {"button", "{\"button\": \"Fire1\"|\"Fire2\"}  press a virtual button", &SimSession::cmdButton},
        {"pad",
         "{\"pad\": \"South\"|\"West\"|\"LeftShoulder\"|...}  press and release a pad button through the "
         "window's path",
         &SimSession::cmdPad},
        {"click", "{\"click\": OBJECT}  click a UI element at its centre", &SimSession::cmdClick},
        {"pointer", "{\"pointer\": OBJECT}  press and release the pointer over an element next frame",
         &SimSession::cmdPointer},
        {"call",
         "{\"call\": PATH, \"args\": [...]}  call an operation; prints {\"result\": ...} if it returns one",
         &SimSession::cmdCall},
        {"get", "{\"get\": PATH}  print {\"value\": ...}", &SimSession::cmdGet},
        {"set", "{\"set\": PATH, \"value\": V}  set a field", &SimSession::cmdSet},
        {"load", "{\"load\": SCENE}  load a scene and run frames until it is active", &SimSession::cmdLoad},
        {"prefs", "{\"prefs\": \"*\"}  print every stored preference (any value)", &SimSession::cmdPrefs},
        {"setPref", "{\"setPref\": {\"key\": K, \"int\"|\"float\"|\"string\": V}}  store a preference",
         &SimSession::cmdSetPref},
        {"clock", "{\"clock\": \"+400s\"|\"-2h\"|\"+90m\"|\"+1d\"}  move the wall clock",
         &SimSession::cmdClock},
    };
    return table;
}

std::string SimSession::commandHelp() {
    std::string text;
    for (const Command& cmd : commands()) text += "  " + std::string(cmd.help) + "\n";
    return text;
}

bool SimSession::run(const json& c) {
    // One line runs one command: with both "frames" and "get" in it, "frames" runs and "get" is
    // ignored. The handlers read c[name] without asking again, relying on this test.
    for (const Command& cmd : commands())
        if (c.contains(cmd.name)) return (this->*cmd.run)(c);
    // Commands added from outside, such as "import", come after the table, so they cannot replace
    // a built-in one of the same name.
    for (auto& [name, fn] : extraCommands)
        if (c.contains(name)) return fn(c);
    return fail("unknown command: " + JsonFile::dump(c));
}

}  // namespace engine
