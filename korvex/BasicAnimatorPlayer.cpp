/*
 * Looks up the animator on its own object at start, so a reference set in the scene is replaced by
 * that lookup's result.
 */
#include "korvex/BasicAnimatorPlayer.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace KorvexUtils {

TONVIA_COMPONENT(BasicAnimatorPlayer);

void BasicAnimatorPlayer::describe(engine::TypeBuilder<BasicAnimatorPlayer>& t) {
    t.field("anim", &BasicAnimatorPlayer::anim);
}

void BasicAnimatorPlayer::start() { anim = sceneObject().getComponent<engine::Animator>(); }

}  // namespace KorvexUtils
