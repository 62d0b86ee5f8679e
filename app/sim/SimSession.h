#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ManualClock;
class PreferenceStore;
class InstanceLock;
class Component;
class SceneObject;
struct SimPath;

// Runs a tonvia-sim script: JSON lines in, JSON lines out, frames at a fixed step.
class SimSession {
public:
    struct Options {
        std::string dataDir;  // empty: a fresh temporary folder
        double dt = 1.0 / 60;
        // One process at a time on a named folder, as the game: the session waits for the
        // folder's lock before reading the store. False when the caller already holds it.
        bool lockFolder = true;
    };

    // Scene loading is wired in by the app (the engine's scene manager).
    using LoadScene = std::function<bool(const std::string& name, std::string& error)>;
    using ActiveSceneName = std::function<std::string()>;

    SimSession(Options options, std::ostream& out);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    void setSceneLoader(LoadScene load, ActiveSceneName active);
    // Commands the engine does not know, added by the app ("autoplay"); each returns false after
    // printing its error.
    std::map<std::string, std::function<bool(const nlohmann::json& command)>> extraCommands;
    // How a click reaches a UI element; without one, the element's Button is clicked directly.
    std::function<void(SceneObject&)> clickHook;

    // Runs every line; on the first error prints {"error": ...} and returns 1.
    int runScript(std::istream& in);
    // One command; false after printing its error.
    bool run(const nlohmann::json& command);

    // A script command: the key that names it, its one-line help, what runs it.
    struct Command {
        const char* name;
        const char* help;
        bool (SimSession::*run)(const nlohmann::json& command);
    };
    static const std::vector<Command>& commands();
    // One line per command, for --help.
    static std::string commandHelp();

    void frames(int n);
    PreferenceStore& prefs() { return *store_; }
    ManualClock& clock() { return *clock_; }
    const std::string& dataDir() const { return dataDir_; }
    void print(const nlohmann::json& line);
    void printLine(const std::string& text);

    // Reads a path's value; false with `error` set when the path is unknown.
    bool get(const std::string& path, nlohmann::json& value, std::string& error);
    bool set(const std::string& path, const nlohmann::json& value, std::string& error);
    bool call(const std::string& path, const nlohmann::json& args, nlohmann::json& result,
              std::string& error);

private:
    bool fail(const std::string& message);
    // The commands' handlers; each returns false after printing its error.
    bool cmdFrames(const nlohmann::json& c);
    bool cmdSeconds(const nlohmann::json& c);
    bool cmdUntil(const nlohmann::json& c);
    bool cmdExpect(const nlohmann::json& c);
    bool cmdExpectPref(const nlohmann::json& c);
    bool cmdTap(const nlohmann::json& c);
    bool cmdKey(const nlohmann::json& c);
    bool cmdButton(const nlohmann::json& c);
    bool cmdPad(const nlohmann::json& c);
    bool cmdClick(const nlohmann::json& c);
    bool cmdPointer(const nlohmann::json& c);
    bool cmdCall(const nlohmann::json& c);
    bool cmdGet(const nlohmann::json& c);
    bool cmdSet(const nlohmann::json& c);
    bool cmdLoad(const nlohmann::json& c);
    bool cmdPrefs(const nlohmann::json& c);
    bool cmdSetPref(const nlohmann::json& c);
    bool cmdClock(const nlohmann::json& c);
    bool resolve(const SimPath& p, SceneObject*& obj, Component*& comp, std::string& error);

    Options options_;
    std::ostream& out_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<InstanceLock> folderLock_;  // released after the store is closed
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<ManualClock> clock_;
    LoadScene loadScene_;
    ActiveSceneName activeScene_;
    int logSink_ = 0;
    // {"pointer"} presses for the next frame, as window events: x, y in screen pixels.
    std::vector<std::pair<float, float>> pendingPointer_;
    std::vector<int> pendingPads_;  // pad buttons pressed and released in the next frame's poll
    // {"key"} presses for the next frame and their releases for the one after (KeyCode values).
    std::vector<int> pendingKeys_, pendingKeyUps_;
    std::vector<double> pendingKeyAgo_;  // per pending key
    // The last log line as printed: a line written every frame is formatted once.
    int lastLogLevel_ = -1;
    std::string lastLogMsg_;
    std::string lastLogLine_;
};

}  // namespace engine
