#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/render/RenderFrame.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

class Renderer;

// The world on screen: each draw() walks the scene into a RenderFrame, lays the UI out for the
// output size and draws both, with an optional overlay (the loop's count-in) on top. Owns the
// UI's sprite textures; destroy it, like the Renderer, with the GL context current.
class RenderSystem {
public:
    explicit RenderSystem(Renderer& renderer);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // `particleSeconds` moves the live particles on (scaled game time, 0 while paused).
    void draw(int width, int height, float particleSeconds, const UiDrawList* overlay = nullptr);

    // Puts draw() on the engine's render hook, at the size `outputSize` gives each frame.
    using OutputSize = std::function<void(int& width, int& height)>;
    void install(OutputSize outputSize);
    void uninstall();
    // Drawn on top by the installed hook while set (the loop's notices); null for none.
    void setOverlay(const UiDrawList* overlay) { overlay_ = overlay; }

    // The built-in "star", or an image under the content folder ("sprites/Gem.png"); 0 with
    // one warning when there is none.
    TextureId sprite(const std::string& name);

    Renderer& renderer() { return renderer_; }
    const RenderFrame& frame() const { return frame_; }
    const UiDrawList& ui() const { return ui_; }
    const UiLayout& layout() const { return layout_; }
    const SceneRenderer& scene() const { return scene_; }

private:
    Renderer& renderer_;
    SceneRenderer scene_;
    UiLayout layout_;
    UiRenderer uiRenderer_;
    RenderFrame frame_;
    UiDrawList ui_;
    std::unordered_map<std::string, TextureId> sprites_;
    bool installed_ = false;
    const UiDrawList* overlay_ = nullptr;
};

}  // namespace engine
