#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Camera;
class SceneObject;
}  // namespace engine

// A level scene's graphics by the stored quality: the high or low scenery variant, and
// post-processing and anti-aliasing on the main camera.
class GraphicController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<GraphicController>& t);

    std::vector<engine::Ref<engine::SceneObject>> highObjects;
    std::vector<engine::Ref<engine::SceneObject>> lowObjects;
    engine::Ref<engine::Camera> mainCamera;

    void start() override;
    void SetGraphics();
    void SetGraphicObjects(bool highGraphics);
    void SetCameraPP(bool allowPP, bool allowAA);
};
