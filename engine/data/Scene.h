#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/SceneData.h"

namespace engine {

class SceneObject;

// A handle on a loaded scene, as SceneManager hands it out. It stays valid while its scene is
// the loaded one; after a replacement it answers isValid() false but keeps its name and data.
class Scene {
public:
    Scene() = default;

    bool isValid() const;
    bool isLoaded() const { return isValid(); }
    const std::string& name() const;
    // Position in content/build.json; -1 for a scene loaded by path that is not listed.
    int buildIndex() const { return buildIndex_; }
    const std::string& path() const;
    // The world's scene id its objects carry; 0 for no scene.
    int handle() const { return handle_; }
    // The file's "render" block (fog, fogColor, fogStart, fogEnd, ambient) as written; null when absent.
    const nlohmann::json& render() const;
    const std::shared_ptr<const SceneData>& data() const { return data_; }
    std::vector<SceneObject*> rootObjects() const;

    bool operator==(const Scene& o) const { return handle_ == o.handle_; }

private:
    friend class SceneManager;
    Scene(int handle, int buildIndex, std::shared_ptr<const SceneData> data)
        : handle_(handle), buildIndex_(buildIndex), data_(std::move(data)) {}

    int handle_ = 0;
    int buildIndex_ = -1;
    std::shared_ptr<const SceneData> data_;
};

}  // namespace engine
