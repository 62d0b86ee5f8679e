#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace engine::test {

// One small offscreen window and renderer for every pixel test in the binary; creating a GL
// context per test would dominate the run on a software rasteriser.
class GlHarness {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    // Null when this machine cannot give a GL 3.3 context at all.
    static GlHarness* get() {
        // Never destroyed: the GL driver must stay loaded until the leak checker has read the
        // stacks of what the driver itself keeps (see GlEnvironment.cpp).
        static GlHarness* harness = [] {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);  // never pop windows on a developer's desktop
            auto* h = new GlHarness();
            h->window = Window::create(kWidth, kHeight, "render tests");
            if (h->window) h->renderer = Renderer::create();
            return h;
        }();
        if (!harness->renderer) return nullptr;
        harness->window->makeCurrent();  // platform tests make contexts of their own
        return harness;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace engine::test

#define TONVIA_REQUIRE_GL()                                                                                 \
    auto* gl = ::engine::test::GlHarness::get();                                                            \
    if (!gl) GTEST_SKIP() << "no OpenGL 3.3 context can be created here (no display, no offscreen driver)"; \
    auto& renderer = *gl->renderer
