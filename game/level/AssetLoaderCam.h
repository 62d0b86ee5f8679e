#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine

// Shows every hidden area of a level once, for loadTime seconds, so its content is ready before
// play; then puts back the ones that were hidden and switches itself off.
class AssetLoaderCam : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AssetLoaderCam>& t);

    std::vector<engine::Ref<engine::SceneObject>> hiddenAreas;
    float loadTime = 0;

    void start() override;
    void LoadAllSceneAssets();

private:
    engine::Routine showAll();
};
