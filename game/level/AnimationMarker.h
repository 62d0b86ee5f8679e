#pragma once

// What the object-animation marker (ANM00) plays. The object animator implements it; the player
// line finds it on the marker volume without depending on the animator itself.
class AnimationMarker {
public:
    virtual ~AnimationMarker() = default;
    virtual void PlayAnimation() = 0;
};
