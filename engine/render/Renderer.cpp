/*
 * Forwards the public drawing, particle, texture and text calls to the GlRenderer it owns, which
 * keeps the backend's header out of Renderer.h. Particle calls go one step further, to the
 * backend's particle store.
 */
#include "engine/render/Renderer.h"

#include "engine/render/backend/GlRenderer.h"

namespace engine {

Renderer::Renderer(std::unique_ptr<GlRenderer> gl) : gl_(std::move(gl)) {}
// Defaulted here because unique_ptr needs the complete GlRenderer type to delete it, and the
// header only declares it.
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create() {
    auto gl = GlRenderer::create();
    // Failing here means a Renderer from create() starts with a backend, which is why the
    // forwarding calls make no null check.
    if (!gl) return nullptr;
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<Renderer>(new Renderer(std::move(gl)));
}

void Renderer::render(const RenderFrame& frame, const UiDrawList& ui) { gl_->render(frame, ui); }
void Renderer::render(const RenderFrame& frame) { gl_->render(frame, UiDrawList{}); }
void Renderer::emit(const ParticleBurst& burst) { gl_->particles().emit(burst); }
void Renderer::update(float dt) { gl_->particles().update(dt); }
void Renderer::clearParticles() { gl_->particles().clear(); }
int Renderer::particleCount() const { return static_cast<int>(gl_->particles().count()); }
const RenderStats& Renderer::stats() const { return gl_->stats(); }
void Renderer::waitIdle() { gl_->waitIdle(); }
PixelBuffer Renderer::readPixels() const { return gl_->readPixels(); }
bool Renderer::screenshot(const std::string& path) const { return gl_->screenshot(path); }
TextureId Renderer::createTexture(int width, int height, const std::uint8_t* rgba) {
    return gl_->createTexture(width, height, rgba);
}
TextureId Renderer::loadTexture(const std::string& path) { return gl_->loadTexture(path); }
void Renderer::destroyTexture(TextureId texture) { gl_->destroyTexture(texture); }
FontId Renderer::loadFont(const std::string& path) { return gl_->loadFont(path); }
Vector2 Renderer::measureText(std::string_view text, float fontSize, FontId font, float lineSpacing) {
    return gl_->measureText(text, fontSize, font, lineSpacing);
}

}  // namespace engine
