#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class AntialiasingMode { None = 0, FastApproximate = 1 };

// The camera's post-processing switches. The quality level decides what may run at all; this
// component, on the main camera's object, can only turn more off: disabled, no bloom and no
// anti-aliasing; `bloom` false keeps the rest. A camera without one takes the quality level as is.
class PostProcessLayer : public Behaviour {
public:
    static void describe(TypeBuilder<PostProcessLayer>& t);
    bool wantsFrameCalls() const override { return false; }

    bool bloom = true;
    AntialiasingMode antialiasing = AntialiasingMode::FastApproximate;
};

}  // namespace engine
