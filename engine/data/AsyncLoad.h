#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>

#include "engine/data/SceneData.h"

namespace engine {

class SceneBuilder;

// A scene load in flight. The file is parsed on a worker thread (progress 0 to 0.9); the scene
// then waits at 0.9 for an activation point of a frame on the main thread, where the old scene
// goes and the new one is woken (progress 1, isDone). Its objects are built beforehand at the
// activation points of as many frames as that takes, a slice each, unseen by anything until
// the activation. With allowSceneActivation off it waits at 0.9 until it is turned back on.
class AsyncLoad {
public:
    AsyncLoad();
    ~AsyncLoad();

    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    // Done without a scene; error() holds the one message that was logged.
    bool failed() const { return isDone() && !error_.empty(); }
    const std::string& error() const { return error_; }

    bool allowSceneActivation() const { return allow_.load(); }
    void setAllowSceneActivation(bool allow) { allow_.store(allow); }

    // Blocks until the worker has finished parsing (tools and tests; the game polls progress()).
    void waitForParse() const;
    bool parsed() const;

    // What was asked for: a scene name, a build index or a path.
    const std::string& request() const { return request_; }

private:
    friend class SceneManager;
    struct Parsed {
        std::shared_ptr<const SceneData> data;
        std::string error;
    };

    std::atomic<float> progress_{0};
    std::atomic<bool> allow_{true};
    std::atomic<bool> done_{false};
    std::string error_;
    std::string request_;
    int buildIndex_ = -1;
    std::future<Parsed> parse_;
    bool taken_ = false;
    Parsed result_;
    // Main thread only: the build ahead, into a stage of the world under the scene's handle.
    std::unique_ptr<SceneBuilder> builder_;
    int stage_ = 0;
    int handle_ = 0;
    int slices_ = 0;             // activation points the build has taken so far
    bool sliceWasLong_ = false;  // the last slice used over half its time
    bool built_ = false;         // finished or refused (buildError_)
    std::string buildError_;
};

}  // namespace engine
