#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioClip;
class AudioSource;
}  // namespace engine

namespace KorvexUtils {

// Plays a clip named by an animation event.
class AudioClipPlayer : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AudioClipPlayer>& t);
    bool wantsFrameCalls() const override { return false; }

    engine::Ref<engine::AudioSource> audioPlayer;

    void Anim_PlayClip(std::shared_ptr<engine::AudioClip> clip);
};

}  // namespace KorvexUtils
