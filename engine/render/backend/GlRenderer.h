#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawBatcher.h"
#include "engine/render/MeshId.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"
#include "engine/render/backend/GlShader.h"
#include "engine/render/backend/GlTarget.h"
#include "engine/render/backend/GlUiRenderer.h"
#include "engine/render/backend/GlyphAtlas.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// The OpenGL 3.3 implementation behind Renderer: shadow map, instanced scene, bloom,
// composite with upscale, FXAA, then the UI.
class GlRenderer {
public:
    // Returns null, after logging, without a current context of desktop OpenGL 3.3 or later, and
    // also when a shader or the first target fails.
    static std::unique_ptr<GlRenderer> create();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void render(const RenderFrame& frame, const UiDrawList& ui);
    ParticleSystem& particles() { return particles_; }
    const ParticleSystem& particles() const { return particles_; }
    const RenderStats& stats() const { return stats_; }
    void waitIdle();

    PixelBuffer readPixels() const;
    // False when no frame has been drawn or the file cannot be written.
    bool screenshot(const std::string& path) const;

    // Returns 0 on failure; otherwise the texture lives until destroyTexture() or the renderer's
    // end.
    TextureId createTexture(int width, int height, const std::uint8_t* rgba);
    TextureId loadTexture(const std::string& path);
    void destroyTexture(TextureId texture);
    FontId loadFont(const std::string& path);
    Vector2 measureText(std::string_view text, float fontSize, FontId font, float lineSpacing);

private:
    struct GpuMesh {
        unsigned int vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct Texture {
        unsigned int id = 0;
        int width = 0, height = 0;
    };

    GlRenderer() = default;
    bool init();
    // What decides which pipeline states a frame uses (and so which shader variants a software
    // driver compiles at their first draw).
    static int pipelineKey(const RenderFrame& frame);
    // Draws a throwaway frame through every pass and state the real one may use, so their shader
    // variants are built now rather than at the first frame that shows them. The real frame
    // that follows overwrites all of it.
    void warm(const RenderFrame& frame);
    void uploadMesh(MeshId id);
    // Points the instance attributes at `first` in the bound instance buffer.
    void bindInstances(unsigned int buffer, int first);
    void uploadInstances(unsigned int buffer, const std::vector<GpuInstance>& data);
    bool renderShadowMap(const RenderFrame& frame, Vector3 forward, float aspect, Matrix4x4& lightViewProj);
    void drawScene(const RenderFrame& frame, const Matrix4x4& viewProj, bool shadows,
                   const Matrix4x4& lightViewProj, bool frontFaceClockwise);
    void postProcess(const RenderFrame& frame, bool bloom, bool fxaa);
    void drawFullscreen();
    void beginGpuTimer();
    void endGpuTimer();

    std::array<GpuMesh, static_cast<std::size_t>(MeshId::Count)> meshes_{};
    unsigned int instanceBuffer_ = 0, shadowInstanceBuffer_ = 0, emptyVao_ = 0;
    // The scene with shadows and without.
    GlShader sceneShader_, flatSceneShader_, depthShader_, brightShader_, blurShader_, compositeShader_,
        fxaaShader_;
    GlTarget sceneTarget_, bloomA_, bloomB_, ldrTarget_, shadowTarget_;
    std::unique_ptr<GlyphAtlas> atlas_;
    GlUiRenderer ui_;
    ParticleSystem particles_;
    std::vector<MeshInstance> particleInstances_;
    DrawBatcher mainBatcher_, shadowBatcher_;
    std::unordered_map<TextureId, Texture> textures_;
    TextureId nextTexture_ = 1;
    RenderStats stats_;
    int outputWidth_ = 0, outputHeight_ = 0;
    float shadowTexel_ = 0;
    std::array<unsigned int, 3> timerQueries_{};
    std::array<bool, 3> timerPending_{};
    int timerIndex_ = 0;
    double lastGpuMs_ = -1;
    bool reportedGlError_ = false;
    int warmedKey_ = -1;
    bool warming_ = false;
    int drawnFrames_ = 0;
    TextureId warmTexture_ = 0;
};

}  // namespace engine
