/*
 * Reacts to an object entering the trigger by name, and flashes the entering object rather than
 * the one that carries this component. The trigger handler spawns the burst, gives the object's
 * renderer a private material, then hands that material to a routine that recolours it frame by
 * frame.
 */
#include "game/level/JumpEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Material.h"
#include "engine/data/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/frontend/AccessibilitySettings.h"

TONVIA_COMPONENT(JumpEffect);

void JumpEffect::describe(engine::TypeBuilder<JumpEffect>& t) {
    t.field("effectMat", &JumpEffect::effectMat)
        .field("effectParticles", &JumpEffect::effectParticles)
        .field("objMaterial", &JumpEffect::objMaterial);
}

void JumpEffect::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& entering = other.sceneObject();
    if (entering.name() != "Jump(on)") return;
    const engine::Vector3 at = other.transform().position();
    // Comes before the renderer and reduced-motion exits, so the burst plays even when no flash
    // follows.
    if (effectParticles) {
        if (engine::SceneObject* burst =
                engine::instantiate(effectParticles, at, engine::Quaternion::identity()))
            if (auto* p = burst->getComponent<engine::ParticleEffect>()) p->play();
    }
    auto* renderer = entering.getComponent<engine::MeshRenderer>();
    if (!renderer) return;
    // Reduced motion: no flash.
    if (engine::PreferenceStore::current().getInt(AccessibilitySettings::kReducedMotionKey, 0) == 1) return;
    // A copy of its own, so the flash does not recolour everything sharing the material.
    const engine::Material* current = renderer->drawMaterial();
    objMaterial =
        current ? std::make_shared<engine::Material>(*current) : std::make_shared<engine::Material>();
    renderer->setMaterial(objMaterial);
    if (effectMat) startRoutine(flash(objMaterial));
}

// Holds its own pointer to the material, so a later entry that replaces objMaterial does not
// redirect a flash still running.
engine::Routine JumpEffect::flash(std::shared_ptr<engine::Material> material) {
    float elapsed = 0;
    while (elapsed < kFlashTime) {
        elapsed += engine::Time::deltaTime();
        // effectMat is read afresh each frame and may be cleared during a wait.
        if (!effectMat) co_return;
        engine::Material& m = *material;
        const float t = elapsed / kFlashTime;
        // Blends from the colour already reached, not the starting one, so the change runs ahead
        // of linear: with 0.1 s frames, t = 0.2 covers 20 % of the way and t = 0.4 brings it to 52
        // %.
        m.color = engine::Color::lerp(m.color, effectMat->color, t);
        m.emission = engine::Color::lerp(m.emission, effectMat->emission, t);
        co_await engine::nextFrame();
    }
}
