#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioClip;
}  // namespace engine

namespace KorvexUtils {

// Plays one clip, or a random one of a list, on the object's audio source.
class AudioSourceExtended : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AudioSourceExtended>& t);
    bool wantsFrameCalls() const override { return false; }

    std::vector<std::shared_ptr<engine::AudioClip>> clips;

    void PlayRandomClip();
    void PlayRandomClip(const std::vector<std::shared_ptr<engine::AudioClip>>& clipList);
    void PlayClip(std::shared_ptr<engine::AudioClip> clip);
};

}  // namespace KorvexUtils
