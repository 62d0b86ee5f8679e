/*
 * Answers from the shared scene data, and asks the current World only whether the handle is the
 * active scene and for its roots.
 */
#include "engine/data/Scene.h"

#include "engine/core/World.h"

namespace engine {

namespace {
// The accessors return references, so a handle without data needs something lasting to refer to.
const std::string kNoName;
const nlohmann::json kNoRender;
}  // namespace

bool Scene::isValid() const { return handle_ != 0 && World::current().activeSceneId() == handle_; }

const std::string& Scene::name() const { return data_ ? data_->name : kNoName; }

const std::string& Scene::path() const { return data_ ? data_->file : kNoName; }

const nlohmann::json& Scene::render() const { return data_ ? data_->render : kNoRender; }

std::vector<SceneObject*> Scene::rootObjects() const {
    if (!isValid()) return {};
    return World::current().roots(handle_);
}

}  // namespace engine
