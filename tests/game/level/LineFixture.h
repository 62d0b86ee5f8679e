/*
 * Builds a small playable level in code for tests that need a running cube, a level controller and
 * a camera. A test normally lays ground and volumes, calls makeCube and makeLevel, then startRun,
 * and steps frames while reading the cube, gm and cam pointers. Components are filled in while
 * their object is inactive, so their hooks see finished fields when it is switched on. SetUp gives
 * each test fresh preferences and clears the static checkpoint state that would otherwise carry
 * over.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Material.h"
#include "engine/data/SceneFile.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/camPos.h"
#include "game/level/CubeController.h"
#include "game/level/GameManager.h"
#include "game/level/skins.h"
#include "support/EngineFixture.h"

// A small level built in code: ground on layer 8, a cube that runs at 10 units a second, a
// level controller with a minute of silent music, and a main camera that follows.
class LineFixture : public EngineFixture {
protected:
    static constexpr int kGround = 8;
    static constexpr float kSpeed = 10;
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        // The engine comes up first, since the templates and material below are made on top of it.
        EngineFixture::SetUp();
        prefs_ = engine::PreferenceStore::inMemory();
        engine::PreferenceStore::setCurrent(prefs_.get());
        // These are static members and outlive a test, so a checkpoint taken in one test would
        // change how the next one starts.
        GameManager::checkpointCount = 0;
        GameManager::IsCheckpointTaken = false;
        GameManager::checkpointTime = 0;
        // The nested braces form a JSON array of two component objects, one per type.
        body = templateOf("Body", {{{"type", "BoxCollider"}}, {{"type", "MeshRenderer"}}});
        // An explicit empty array is needed: an empty brace list would become JSON null rather
        // than a list with no components.
        landing = templateOf("Landing", nlohmann::json::array());
        lineMaterial = std::make_shared<engine::Material>();
    }
    void TearDown() override {
        // The engine is torn down while the test's store is still current. The pointer is cleared
        // afterwards, before prefs_ frees the store it refers to.
        EngineFixture::TearDown();
        engine::PreferenceStore::setCurrent(nullptr);
    }

    static std::shared_ptr<engine::Template> templateOf(const std::string& name, nlohmann::json components) {
        // The braces produce {"objects": [ {id, name, components} ]}, a template with a single
        // root object.
        nlohmann::json j = {{"objects", {{{"id", "root"}, {"name", name}, {"components", components}}}}};
        std::string error;
        auto data = engine::SceneFile::parseJson(j, "test/" + name, engine::SceneFile::Kind::Template, error);
        // An expectation is used because the assert form returns without a value and will not
        // compile in a function that returns one.
        EXPECT_TRUE(data) << error;
        return std::make_shared<engine::Template>(data);
    }

    engine::SceneObject* box(const std::string& name, engine::Vector3 center, engine::Vector3 size,
                             bool trigger = false, const std::string& tag = "Untagged", int layer = 0) {
        engine::SceneObject* o = engine::SceneObject::create(name);
        o->setTag(tag);
        o->setLayer(layer);
        o->transform().setPosition(center);
        auto* c = o->addComponent<engine::BoxCollider>();
        // The size goes to the collider and the object's scale is left alone, so children and
        // scale checks are not affected by it.
        c->setSize(size);
        c->setIsTrigger(trigger);
        return o;
    }
    // Ground whose top is at y = 0, from z0 to z1 along +Z and x0 to x1 along +X.
    engine::SceneObject* ground(float x0, float x1, float z0, float z1) {
        // A centre at y = -0.5 with a height of 1 puts the top at 0. For ground(-50, 100, -50, 50)
        // the centre is x = 25, z = 0 and the size is 150 by 100.
        return box("Ground", {(x0 + x1) / 2, -0.5f, (z0 + z1) / 2}, {x1 - x0, 1, z1 - z0}, false, "Untagged",
                   kGround);
    }
    // A thin gate across the +X run at x, or a volume of any size.
    engine::SceneObject* volume(const std::string& name, engine::Vector3 center,
                                const std::string& tag = "Untagged", engine::Vector3 size = {0.2f, 4, 4}) {
        // Volumes stay on layer 0, outside the cube's ground mask, so they do not count as ground.
        return box(name, center, size, true, tag);
    }

    // Built inactive and switched on once filled in, as a scene load does.
    CubeController* makeCube(bool dynamic = false, engine::Vector3 at = {0, 0.5f, 0}) {
        cubeObj = engine::SceneObject::create("Cube");
        cubeObj->setActive(false);
        cubeObj->setTag("Player");
        cubeObj->transform().setPosition(at);
        cubeObj->addComponent<engine::BoxCollider>();
        auto* rb = cubeObj->addComponent<engine::RigidBody>();
        // The cube is kinematic unless a test asks for a dynamic one.
        rb->setIsKinematic(!dynamic);
        rb->setFreezeRotation(true);
        cubeObj->addComponent<engine::MeshRenderer>()->setSharedMaterial(lineMaterial);
        cubeObj->addComponent<skins>()->body = body;
        cube = cubeObj->addComponent<CubeController>();
        cube->cubeSpeed = kSpeed;
        // The cube's centre starts 0.5 above ground whose top is at 0, so 0.6 leaves a margin of
        // 0.1.
        cube->distFromGround = 0.6f;
        cube->groundLayer = engine::LayerMask::layer(kGround);
        cube->jumpEffect = landing;
        cubeObj->setActive(true);
        return cube;
    }

    GameManager* makeLevel(camPos::CamMovementType camMode = camPos::CamMovementType::CubeFollow) {
        // Makes a default cube if there is none. A test that wants a dynamic cube or another start
        // position must call makeCube first.
        if (!cube) makeCube();
        engine::SceneObject* camObj = engine::SceneObject::create("Main Camera");
        camObj->setActive(false);
        camObj->setTag("MainCamera");
        // The camera is placed relative to the cube, so the offset between them is (0, 5, -10)
        // wherever the cube starts.
        camObj->transform().setPosition(cubeObj->transform().position() + engine::Vector3(0, 5, -10));
        camObj->addComponent<engine::Camera>();
        cam = camObj->addComponent<camPos>();
        cam->movementType = camMode;
        cam->player = cubeObj;
        camObj->setActive(true);

        engine::SceneObject* hud = engine::SceneObject::create("Level");
        hud->setActive(false);
        auto* music = hud->addComponent<engine::AudioSource>();
        music->playOnAwake = false;
        // 6000 mono samples at 100 a second make 60 seconds of silence; the low rate keeps the
        // buffer small.
        music->setClip(engine::AudioClip::fromSamples(std::vector<float>(60 * 100, 0.0f), 1, 100, "silence"));
        gm = hud->addComponent<GameManager>();
        gm->musicSource = music;
        gm->player = cube;
        gm->totalCoinsInLevel = 10;
        gm->totalStarsInLevel = 3;
        hud->setActive(true);
        return gm;
    }

    // The first frame runs start; then the line sets off.
    void startRun() {
        // Needs a cube, so makeCube or makeLevel has to come first.
        frame(kFrame);
        cube->StartMovement();
    }
    void tapNextFrame() { engine::Input::tap(); }

    engine::Vector3 cubePos() const { return cubeObj->transform().position(); }
    engine::Vector3 heading() const { return cubeObj->transform().forward(); }

    static int countNamed(const std::string& name) {
        int n = 0;
        // Objects queued for destruction are still listed by the world, so they are skipped to
        // count just those that will remain.
        for (auto& o : engine::World::current().objects())
            if (o->name() == name && !o->destroyQueued()) ++n;
        return n;
    }

    // Owns the store that the engine refers to by raw pointer while a test runs.
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::shared_ptr<engine::Template> body;
    std::shared_ptr<engine::Template> landing;
    std::shared_ptr<engine::Material> lineMaterial;
    // Not owned by the fixture. The cube pointers are null until makeCube has run, and gm and cam
    // until makeLevel has.
    engine::SceneObject* cubeObj = nullptr;
    CubeController* cube = nullptr;
    GameManager* gm = nullptr;
    camPos* cam = nullptr;
};

// Records when something entered its volume, in game time.
class EntryProbe : public engine::Behaviour {
public:
    // One value per entry in the order they happened, so the size also tells how often the volume
    // was entered.
    std::vector<float> times;
    void onTriggerEnter(engine::Collider&) override { times.push_back(engine::Time::time()); }
};
