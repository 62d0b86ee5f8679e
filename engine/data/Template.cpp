/*
 * Parses template files into shared assets and builds live copies from them. load yields an asset
 * holding the parsed scene data; instantiate runs a fresh SceneBuilder over that data, places the
 * root, and only then passes it to World::finishConstruction. Keep that order, so the copy already
 * stands in its place when it is finished.
 */
#include "engine/data/Template.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneFile.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
// Templates being parsed on this thread, outermost first: a template that copies itself,
// directly or through another, would never finish.
thread_local std::vector<std::string> t_loading;

// Logs a failed build here, so callers just pass the null on. The copy is not finished yet: the
// caller must place it and then call finishConstruction.
SceneObject* buildCopy(const Template& t) {
    SceneBuilder b(t.data());
    if (!b.build()) {
        Log::error(b.error());
        return nullptr;
    }
    return b.object(t.data().root);
}
}  // namespace

std::shared_ptr<Asset> Template::load(const std::filesystem::path& file, const std::string& label,
                                      std::string& error) {
    // If A copies B and B copies A, the stack holds A, B when A is asked for again, and the error
    // ends in (A -> B -> A).
    if (std::find(t_loading.begin(), t_loading.end(), label) != t_loading.end()) {
        std::string chain;
        for (auto& l : t_loading) chain += l + " -> ";
        error = label + ": the template copies itself (" + chain + label + ")";
        return nullptr;
    }
    t_loading.push_back(label);
    auto data = SceneFile::parseFile(file, label, SceneFile::Kind::Template, error);
    // Popped before the null test, so a file that failed to parse can be tried again without
    // looking like a cycle.
    t_loading.pop_back();
    if (!data) return nullptr;
    return std::make_shared<Template>(std::move(data));
}

SceneObject* instantiate(const Template& t, Transform* parent) {
    SceneObject* root = buildCopy(t);
    if (!root) return nullptr;
    if (parent) root->transform().setParent(parent, false);
    World::current().finishConstruction(*root);
    return root;
}

SceneObject* instantiate(const Template& t, Vector3 position, Quaternion rotation) {
    SceneObject* root = buildCopy(t);
    if (!root) return nullptr;
    root->transform().setPositionAndRotation(position, rotation);
    World::current().finishConstruction(*root);
    return root;
}

SceneObject* instantiate(const std::shared_ptr<Template>& t, Transform* parent) {
    if (!t) {
        Log::error("instantiate: the template is empty (a field left unset in the scene?)");
        return nullptr;
    }
    return instantiate(*t, parent);
}

SceneObject* instantiate(const std::shared_ptr<Template>& t, Vector3 position, Quaternion rotation) {
    if (!t) {
        Log::error("instantiate: the template is empty (a field left unset in the scene?)");
        return nullptr;
    }
    return instantiate(*t, position, rotation);
}

}  // namespace engine
