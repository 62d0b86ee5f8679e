#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/FrameTimingManager.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

// A developer aid: "Fire1" steps the dynamic-resolution scale down, "Fire2" up, and the text
// shows the scale and resolution it started with. It samples frame timings but decides nothing.
class DynamicResolution : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<DynamicResolution>& t);

    static constexpr std::uint32_t kNumFrameTimings = 2;

    engine::Ref<engine::Text> screenText;
    std::array<engine::FrameTiming, 3> frameTimings{};
    float maxResolutionWidthScale = 1;
    float maxResolutionHeightScale = 1;
    float minResolutionWidthScale = 0.5f;
    float minResolutionHeightScale = 0.5f;
    float scaleWidthIncrement = 0.1f;
    float scaleHeightIncrement = 0.1f;
    float m_widthScale = 1;
    float m_heightScale = 1;
    std::uint32_t m_frameCount = 0;
    double m_gpuFrameTime = 0;
    double m_cpuFrameTime = 0;

    void start() override;
    void update() override;
};
