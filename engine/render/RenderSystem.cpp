/*
 * Runs one frame from scene to screen: queued particle bursts and the particle step go to the
 * renderer, the scene fills the RenderFrame, the UI is laid out and turned into draw items, and
 * one render call takes both. The engine's render hook can drive this once installed. UI images
 * are resolved by name while the draw list is built, and their textures are cached until
 * destruction.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerPool.h"
#include "engine/data/SceneManager.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStarSize = 128;

// A five-pointed star, white on clear, 4x4 supersampled so its points stay smooth when scaled.
std::vector<std::uint8_t> starPixels(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4), 0);
    double pts[10][2];
    // Even points are tips at radius 0.5, odd ones notches at 0.2, 36 degrees apart. Rows run
    // downwards, so starting at -90 degrees puts the first tip at the top, at (0.5, 0.02).
    for (int i = 0; i < 10; ++i) {
        double r = (i % 2 == 0) ? 0.5 : 0.2;
        double a = -kPi / 2 + i * kPi / 5;
        pts[i][0] = 0.5 + r * std::cos(a);
        pts[i][1] = 0.52 + r * std::sin(a);
    }
    // Even-odd test: each edge crossed to the right of the point flips the answer. j trails i and
    // starts at 9 to close the outline; the first condition also rules out level edges, which
    // would divide by zero.
    auto inside = [&](double x, double y) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
            if ((pts[i][1] > y) != (pts[j][1] > y) &&
                x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
                in = !in;
        }
        return in;
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size)) ++hits;
            auto* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // Coverage goes into alpha alone: 8 of 16 samples inside give 127, all 16 give 255.
            // Colour stays white even where clear, so filtering brings no dark fringe to the
            // edges.
            p[3] = static_cast<std::uint8_t>(hits * 255 / 16);
        }
    return px;
}

}  // namespace

RenderSystem::RenderSystem(Renderer& renderer) : renderer_(renderer) {
    // The star is drawn by the first screen that shows one (the menu's cards): its pixels are
    // worked out on a worker from the start, so that frame only uploads them.
    starPixels_ = WorkerPool::shared().submit([] { return starPixels(kStarSize); });
    uiRenderer_.setSpriteLookup([this](const std::string& name) { return sprite(name); });
    uiRenderer_.setMeasure(
        [this](const std::string& text, float size) { return renderer_.measureText(text, size).x; });
}

RenderSystem::~RenderSystem() {
    // The hook's lambda holds `this`, so it has to go before the members it uses.
    uninstall();
    for (auto& [name, id] : sprites_)
        if (id) renderer_.destroyTexture(id);
}

void RenderSystem::draw(int width, int height, float particleSeconds, const UiDrawList* overlay) {
    // Bursts are emitted before the update, so new particles already move in this frame's step.
    SceneRenderer::flushParticles(renderer_);
    renderer_.update(std::max(0.0f, particleSeconds));
    scene_.buildFrame(frame_, width, height);
    layout_.compute(width, height);
    ui_.clear();
    uiRenderer_.setCaretVisible(std::fmod(Time::unscaledTimeAsDouble(), 1.0) < 0.5);
    uiRenderer_.build(layout_, ui_);
    // Appended after the scene's UI items, which is what puts the overlay on top.
    if (overlay)
        for (const UiDrawItem& item : overlay->items()) ui_.add(item);
    renderer_.render(frame_, ui_);
}

void RenderSystem::install(OutputSize outputSize) {
    installed_ = true;
    // overlay_ is read when the hook runs, so setOverlay() works after install() too.
    Engine::instance().hooks().render = [this, outputSize = std::move(outputSize)] {
        int w = 0, h = 0;
        outputSize(w, h);
        draw(w, h, Time::deltaTime(), overlay_);
    };
}

void RenderSystem::uninstall() {
    // A system that never installed itself leaves the hook alone.
    if (!installed_) return;
    installed_ = false;
    Engine::instance().hooks().render = nullptr;
}

TextureId RenderSystem::sprite(const std::string& name) {
    // Failed loads are cached as 0 as well, so a missing image is tried once, not every frame.
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    TextureId id = 0;
    if (name == "star") {
        auto px = starPixels_.valid() ? starPixels_.get() : starPixels(kStarSize);
        id = renderer_.createTexture(kStarSize, kStarSize, px.data());
    } else {
        // Sprites come from content/ only, like every other asset a scene names.
        std::filesystem::path rel = std::filesystem::path(name).lexically_normal();
        // Normalising first folds inner steps: "a/../b.png" becomes "b.png" and passes, while
        // "a/../../b.png" becomes "../b.png" and keeps id 0.
        bool inside = !rel.empty() && rel.is_relative() && *rel.begin() != "..";
        if (inside) id = renderer_.loadTexture((SceneManager::instance().contentRoot() / rel).string());
    }
    sprites_[name] = id;
    return id;
}

}  // namespace engine
