#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/AsyncLoad.h"
#include "engine/data/Scene.h"

namespace engine {

class SceneBuilder;

// Which scene is loaded, and replacing it. Scenes are listed in content/build.json
// ({"scenes": ["scenes/Boot.json", ...]}); a scene's build index is its place in that list and
// its name the "name" in its file (the file's stem if it has none). Files not in the list load
// by path. Loading replaces the scene whole: its objects go (those kept with
// dontDestroyOnLoad stay), the new ones are built, then every creation hook and onEnable of
// the new scene runs, root by root in file order, before any start.
class SceneManager {
public:
    static SceneManager& instance();

    // Puts the manager on the engine's activateScenes hook and its reset list. The constructor
    // does it; call again if something else took the hook.
    void install();

    // Forgets the build list and every cached asset: they came from the old folder.
    void setContentRoot(std::filesystem::path dir);
    std::filesystem::path contentRoot() const;

    // Content-relative paths from build.json, in build order; empty if it cannot be read.
    const std::vector<std::string>& buildScenes();
    int sceneCountInBuildSettings() { return int(buildScenes().size()); }
    // -1 when no listed scene has that name.
    int buildIndexOf(std::string_view name);

    // Right away: the scene is replaced before these return. Called from a component, that
    // component is destroyed with its scene before the call returns, so return straight after.
    // A refused file is logged once and leaves the current scene alone; `error` gets the message.
    bool loadScene(std::string_view name, std::string* error = nullptr);
    bool loadScene(int buildIndex, std::string* error = nullptr);
    bool loadFile(std::string_view contentPath, std::string* error = nullptr);
    // A scene parsed from a file outside content/ (a level built from the player's music, already
    // through the same path checks); it has no build index.
    bool loadParsed(const std::shared_ptr<const SceneData>& data, std::string* error = nullptr);

    // Parsed on a worker thread, activated at the next frame's activation point after the parse
    // ends. Loads activate one per frame, in the order asked; one held back by
    // allowSceneActivation holds back those behind it.
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> loadFileAsync(std::string_view contentPath);

    Scene activeScene() const { return active_; }
    // The loaded scene if it has that name (or index); an invalid Scene otherwise.
    Scene getSceneByName(std::string_view name) const;
    Scene getSceneByBuildIndex(int buildIndex) const;

    // Called after a load's creation hooks and onEnable, before its first start.
    using SceneLoaded = std::function<void(const Scene&)>;
    int addSceneLoadedListener(SceneLoaded fn);
    // Called once the new scene is built and the old one gone, before any creation hook, so
    // scene-wide settings (fog) are in place when the new objects wake.
    void setSceneActivating(SceneLoaded fn) { activating_ = std::move(fn); }
    void removeSceneLoadedListener(int id);

    // tonvia-sim: an asynchronous load activates at the first activation point after it was
    // asked for, whatever the parse thread's speed, so runs repeat exactly: its build is never
    // spread over frames.
    void setWaitForParses(bool wait) { waitForParses_ = wait; }
    bool waitsForParses() const { return waitForParses_; }
    // How long one frame's activation point may spend building an asynchronous load's objects;
    // the rest waits for the next frame. A build that fits in one slice activates in that same
    // frame, as it always did; one spread over several activates in the frame after its last
    // slice, so that frame carries the wake alone. 0 or less: no limit by time.
    void setBuildSliceSeconds(double seconds) { sliceSeconds_ = seconds; }
    double buildSliceSeconds() const { return sliceSeconds_; }
    // Tests: at most this many build steps (one object made, placed or filled) per slice, so the
    // slices do not depend on the machine's speed. 0: no limit by count.
    void setBuildSliceSteps(int steps) { sliceSteps_ = steps; }
    // The activateScenes hook: finished async loads become the scene.
    void activatePending();
    // Engine reset: no scene, and loads in flight end as failed without landing.
    void reset();

private:
    SceneManager();
    ~SceneManager();
    void readBuildList();
    const std::string& nameAt(int index);
    bool pathFor(std::string_view name, std::string& path, int& index, std::string& error);
    bool pathFor(int buildIndex, std::string& path, std::string& error);
    int indexOfPath(std::string_view contentPath);
    bool loadPath(const std::string& path, int buildIndex, std::string* error);
    bool activate(const std::shared_ptr<const SceneData>& data, int buildIndex, std::string& error);
    void buildSlice(AsyncLoad& load);
    void activateBuilt(AsyncLoad& load);
    void replace(int oldScene, int handle, int buildIndex, const std::shared_ptr<const SceneData>& data,
                 const std::vector<SceneObject*>& built);
    // A replaced scene's parsed file can be large; it is freed on a worker, not in the frame.
    void releaseLater(std::shared_ptr<const SceneData> data);
    // Frees what `owner` holds on a worker; reset() waits for those in flight.
    template <class P>
    void freeAside(P owner);
    void releaseSpent();
    std::shared_ptr<AsyncLoad> startAsync(std::string request, const std::string& path, int buildIndex,
                                          std::string error);
    bool finish(AsyncLoad& load, std::string error);

    bool buildListRead_ = false;
    std::string buildListError_;
    std::vector<std::string> buildScenes_;
    std::vector<std::optional<std::string>> buildNames_;
    Scene active_;
    int nextHandle_ = 1;
    std::deque<std::shared_ptr<AsyncLoad>> pending_;
    std::vector<std::pair<int, SceneLoaded>> listeners_;
    SceneLoaded activating_;
    bool waitForParses_ = false;
    double sliceSeconds_ = 0.0015;
    int sliceSteps_ = 0;
    std::vector<std::future<void>> releases_;
    std::unique_ptr<SceneBuilder> spent_;
    int nextListener_ = 1;
    bool resetInstalled_ = false;
};

}  // namespace engine
