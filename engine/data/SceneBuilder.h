#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/data/SceneData.h"

namespace engine {

class SceneObject;

// Builds one parsed file's objects on the main thread, quiet: made with constructed=false, so no
// hook runs until the caller finishes them. Also the LoadContext their fields are set with:
// {"ref": id} resolves among this file's ids, so a template's refs stay inside each copy.
class SceneBuilder : public LoadContext {
public:
    explicit SceneBuilder(const SceneData& data);
    // A template copy's builder: shares `outer`'s assets already looked up.
    SceneBuilder(const SceneData& data, SceneBuilder* outer);
    ~SceneBuilder() override;

    // On a refusal whatever this builder made is destroyed again and error() says why.
    bool build();
    // The same a piece at a time, for a build spread over frames: each step makes, places or
    // fills one object of the file (a template copy whole). False once refused.
    bool step();
    bool finished() const { return phase_ == Phase::Done; }
    const std::string& error() const { return error_; }
    // Objects with no parent in the file, in file order.
    std::vector<SceneObject*> roots() const;
    // The object made for data.objects[index]; a template copy answers with its root.
    SceneObject* object(int index) const { return objects_[index]; }
    // Objects of the file (a template copy counts once).
    std::size_t objectCount() const { return objects_.size(); }

    bool fail(std::string_view message) override;
    SceneObject* resolveObject(std::string_view id) override;
    std::shared_ptr<Asset> resolveAsset(std::string_view path, std::string_view kind) override;
    std::shared_ptr<Template> resolveTemplate(std::string_view path) override;

private:
    bool create(int index);
    void place(int index);
    bool fill(int index);
    void undo();
    void begin();

    enum class Phase { NotStarted, Create, Place, Fill, Done, Refused };
    Phase phase_ = Phase::NotStarted;
    int next_ = 0;

    const SceneData& data_;
    std::vector<SceneObject*> objects_;
    std::vector<std::vector<Component*>> components_;
    std::vector<std::unique_ptr<SceneBuilder>> copies_;  // by index; kept for "set" targets
    std::vector<Ref<SceneObject>> made_;
    // Where the build is, for messages; both point into the data or the type registry.
    std::string_view objectId_;
    std::string_view field_;
    std::string error_;
    // Assets this build has asked the cache for, by kind and path as written: a scene names a few
    // materials from thousands of objects. Template copies use their outermost builder's.
    struct Looked {
        std::string kind;
        std::string path;
        std::shared_ptr<Asset> asset;
    };
    std::vector<Looked> looked_;
    SceneBuilder* outer_ = nullptr;
    std::vector<const nlohmann::json*> slots_;  // fill: a component's values by field index
};

}  // namespace engine
