#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Material.h"
#include "engine/data/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "support/EngineFixture.h"

namespace datatest {

// Something to point refs and bound calls at.
class LoadTarget : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LoadTarget>& t);
    int hits = 0;
    int pings = 0;
    void bump(int by) { hits += by; }
    void ping() { ++pings; }
};

// One field of every kind a scene file can carry.
class LoadProbe : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LoadProbe>& t);
    float speed = 0;
    int count = 0;
    std::string label;
    bool flag = false;
    engine::Vector3 offset;
    engine::Color tint;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<LoadTarget> body;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Template> effect;
    std::vector<int> layers;
    engine::EventList onHit;
};

// Writes "<object name>.<hook>" for every lifecycle hook into calls().
class LoadRecorder : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LoadRecorder>& t);
    static std::vector<std::string>& calls();
    static std::vector<std::thread::id>& awakeThreads();
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
};

// A content folder of its own for one test, removed afterwards.
class TempContent {
public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& root() const { return root_; }
    void write(const std::string& relative, std::string_view text) const;

private:
    std::filesystem::path root_;
};

// A blank engine, the scene manager on a fresh temporary content folder.
class DataFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes scenes/<file> and loads it by path. Returns the error, empty on success.
    std::string loadText(std::string_view text, const std::string& file = "Probe.json");

    std::unique_ptr<TempContent> content_;
};

// The project's own content folder.
std::filesystem::path projectContent();

}  // namespace datatest
