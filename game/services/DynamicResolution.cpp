/*
 * Steps a render scale on button presses and samples frame timings. update() handles the buttons
 * first and the timings second, so the early returns of the sampling part cannot skip a resize.
 * The label is written once in start() and does not follow later steps.
 */
#include "game/services/DynamicResolution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/ResolutionScale.h"
#include "engine/ui/Text.h"

TONVIA_COMPONENT(DynamicResolution);

void DynamicResolution::describe(engine::TypeBuilder<DynamicResolution>& t) {
    t.field("screenText", &DynamicResolution::screenText)
        .field("maxResolutionWidthScale", &DynamicResolution::maxResolutionWidthScale)
        .field("maxResolutionHeightScale", &DynamicResolution::maxResolutionHeightScale)
        .field("minResolutionWidthScale", &DynamicResolution::minResolutionWidthScale)
        .field("minResolutionHeightScale", &DynamicResolution::minResolutionHeightScale)
        .field("scaleWidthIncrement", &DynamicResolution::scaleWidthIncrement)
        .field("scaleHeightIncrement", &DynamicResolution::scaleHeightIncrement)
        .field("m_widthScale", &DynamicResolution::m_widthScale)
        .field("m_heightScale", &DynamicResolution::m_heightScale)
        .field("m_frameCount", &DynamicResolution::m_frameCount)
        .field("m_gpuFrameTime", &DynamicResolution::m_gpuFrameTime)
        .field("m_cpuFrameTime", &DynamicResolution::m_cpuFrameTime);
}

void DynamicResolution::start() {
    using engine::ResolutionScale;
    using engine::Screen;
    // Rounds a fractional pixel up: a width of 1125 at scale 0.5 gives 562.5, shown as 563.
    const int w = int(std::ceil(Screen::width() * ResolutionScale::widthScale()));
    const int h = int(std::ceil(Screen::height() * ResolutionScale::heightScale()));
    char buf[128];
    std::snprintf(buf, sizeof buf, "Scale: %.3fx%.3f\nResolution: %dx%d\n", m_widthScale, m_heightScale, w,
                  h);
    if (auto* t = screenText.get()) t->setText(buf);
}

void DynamicResolution::update() {
    // Remembered so that a press at a limit, where clamping gives back the same value, triggers no
    // resize.
    const float oldWidth = m_widthScale;
    const float oldHeight = m_heightScale;
    // Down is applied before up, each with its own clamp. If both are pressed in one frame at the
    // default minimum 0.5, the first step stays at 0.5 and the second gives about 0.6, so they do
    // not cancel out.
    if (engine::Input::getButtonDown("Fire1")) {
        m_heightScale = std::max(minResolutionHeightScale, m_heightScale - scaleHeightIncrement);
        m_widthScale = std::max(minResolutionWidthScale, m_widthScale - scaleWidthIncrement);
    }
    if (engine::Input::getButtonDown("Fire2")) {
        m_heightScale = std::min(maxResolutionHeightScale, m_heightScale + scaleHeightIncrement);
        m_widthScale = std::min(maxResolutionWidthScale, m_widthScale + scaleWidthIncrement);
    }
    if (m_widthScale != oldWidth || m_heightScale != oldHeight)
        engine::ResolutionScale::resize(m_widthScale, m_heightScale);

    ++m_frameCount;
    // The first two updates take no sample; capturing begins with the third.
    if (m_frameCount <= 2) return;
    engine::FrameTimingManager::CaptureFrameTimings();
    // The requested count must not exceed the size of frameTimings, which has three slots for the
    // two asked for here.
    const std::uint32_t got =
        engine::FrameTimingManager::GetLatestTimings(kNumFrameTimings, frameTimings.data());
    // A short result leaves the previously stored times in place.
    if (got < kNumFrameTimings) {
        engine::Log::info("Skipping frame " + std::to_string(m_frameCount) +
                          ", didn't get enough frame timings.");
        return;
    }
    // Only the first entry is kept, although two must arrive before either time is updated.
    m_gpuFrameTime = frameTimings[0].gpuFrameTime;
    m_cpuFrameTime = frameTimings[0].cpuFrameTime;
}
