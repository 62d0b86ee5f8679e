#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class Component;
class Template;
class Asset;

// What a field setter needs from whoever is filling it in: the scene loader, tonvia-sim or a test.
// Errors name the place; the loader turns them into "file: object 'id', field 'name': ...".
class LoadContext {
public:
    virtual ~LoadContext() = default;

    // Records an error for the current field; returns false so setters can `return ctx.fail(...)`.
    virtual bool fail(std::string_view message) = 0;
    // {"ref": id} in files; a "/A/B" path in tonvia-sim.
    virtual SceneObject* resolveObject(std::string_view id) = 0;
    // Content-relative path such as "materials/Line"; null after fail() if missing or outside content/.
    virtual std::shared_ptr<Asset> resolveAsset(std::string_view path, std::string_view kind) = 0;
    virtual std::shared_ptr<Template> resolveTemplate(std::string_view path) = 0;
};

// Resolves nothing; for values that carry no references.
class PlainContext : public LoadContext {
public:
    bool fail(std::string_view message) override;
    SceneObject* resolveObject(std::string_view id) override;
    std::shared_ptr<Asset> resolveAsset(std::string_view, std::string_view) override { return nullptr; }
    std::shared_ptr<Template> resolveTemplate(std::string_view) override { return nullptr; }
    const std::string& error() const { return error_; }

private:
    std::string error_;
};

}  // namespace engine
