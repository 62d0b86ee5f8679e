#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// Opacity, interactable and blocks-rays for a UI subtree. Opacity multiplies down the tree; a
// subtree is interactable, and blocks pointer rays, only where every group above it is.
class UiGroup : public Behaviour {
public:
    static void describe(TypeBuilder<UiGroup>& t);
    bool wantsFrameCalls() const override { return false; }

    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    // Whether this group ignores the groups above it.
    bool ignoreParentGroups = false;

    // The effective values at an object, walking every group from it up to the root.
    static float effectiveAlpha(const SceneObject& o);
    static bool effectiveInteractable(const SceneObject& o);
    static bool effectiveBlocksRaycasts(const SceneObject& o);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
