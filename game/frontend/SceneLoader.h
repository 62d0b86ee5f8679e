#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "game/services/ServiceCall.h"

namespace engine {
template <class T>
class TypeBuilder;
class AsyncLoad;
class Camera;
class Image;
class SceneObject;
}  // namespace engine

// Every scene change after boot goes through the one loader on the persistent "LoadScene" object:
// the overlay fades in over the old scene, the new one loads behind it, and the overlay clears a
// moment after the new scene is up. Callers check `instance` first: a scene played on its own
// may have no loader.
class SceneLoader : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<SceneLoader>& t);

    // The live loader; empty when none exists.
    static engine::Ref<SceneLoader> instance;
    // "Normal", "Headphone" or "Zeus"; never saved, so every launch starts with "Normal".
    static std::string skinEquipped;

    int frameRate = 60;
    engine::Ref<engine::Image> backGround;
    std::string levelName;
    engine::Color camColor;
    engine::Ref<engine::SceneObject> mainScreen;
    engine::Ref<engine::SceneObject> loadingContent;
    engine::Ref<engine::Camera> cam;
    float maxValue = 1;
    float colorValue = 0;
    int skipFrames = 0;

    // Every change asked of this loader, oldest first.
    std::vector<ServiceCall> calls;

    // Resets the time scale, duplicates included.
    void awake() override;
    // Keeps the first loader; a later one removes its own object.
    void start() override;
    // Follows the menu camera's colour while the menu is the active scene.
    void update() override;
    void onDestroy() override;

    // Plain change: restart, home, continue.
    void loadScene(const std::string& name);
    // Change from the level select, with the loading content shown.
    void LoadLevel(const std::string& name);
    // The same for a track imported into the data folder, by its id and difficulty (0 to 2). A
    // restart of it (loadScene with its scene's name) loads it again from there.
    void LoadImported(const std::string& id, int difficulty);
    // The imported track being played or loaded; empty in the shipped levels and the menu.
    std::string importedTrackId() const { return importedId_; }

    // The latest load asked of the scene manager; null before the first.
    const std::shared_ptr<engine::AsyncLoad>& currentLoad() const { return load_; }
    // Whether a change is under way (from the first fade step to the clear overlay).
    bool changing() const { return running_ > 0; }
    std::int32_t changeCount() const { return static_cast<std::int32_t>(calls.size()); }

private:
    engine::Routine change(std::string name, bool level);
    engine::Routine changeImported(std::string id, int difficulty);
    void setOverlayAlpha(float a);
    // One frame of the overlay's fade-in, for a scene change; true once there is no frame left
    // to wait for.
    bool fadeInStep();

    std::shared_ptr<engine::AsyncLoad> load_;
    int running_ = 0;
    std::string importedId_;
    int importedDifficulty_ = 0;
};
