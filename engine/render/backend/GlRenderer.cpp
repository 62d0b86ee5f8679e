/*
 * Draws a frame in OpenGL: visible instances are culled and grouped into batches, casters go into
 * a shadow map, and the scene goes either straight to the window or to an offscreen target that
 * the post passes carry to the window. The UI comes last, on top. A renderer comes from create,
 * which needs a current context. From then on render drives the passes and fills stats_ as it
 * goes. The passes share one set of GL state, one set of meshes and two instance buffers, so each
 * pass sets the state it depends on and repoints the mesh attributes before every draw.
 */
#include "engine/render/backend/GlRenderer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Frustum.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/TextLayout.h"
#include "engine/render/backend/GlShaderSources.h"
#include "engine/render/backend/StbImage.h"

namespace engine {

namespace {

// Locations 0 and 1 are the vertex position and normal. The instance data follows in 2 to 7: four
// matrix columns, colour, emission.
constexpr GLuint kFirstInstanceAttribute = 2;
constexpr int kShadowUnit = 1;
// How far behind the shadowed slice (towards the light) casters still count: tall scenery
// above the track throws its shadow in from outside the view.
constexpr float kShadowCasterReach = 60.0f;

// The box an orthographic camera sees: half its height is the size, the width follows the aspect.
Matrix4x4 orthographicProjection(const RenderCamera& cam, float aspect, float zNear, float zFar) {
    // The floor keeps a zero or negative size from giving an empty or flipped box, which has no
    // usable projection.
    const float half = std::max(cam.orthographicSize, 0.001f);
    return Matrix4x4::ortho(-half * aspect, half * aspect, -half, half, zNear, zFar);
}

// Determinant of the upper-left 3x3 part, expanded along the first row. Its sign tells whether the
// matrix mirrors: a diagonal of -1, 1, 1 gives -1, a pure rotation gives 1.
float det3(const Matrix4x4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// A zero direction becomes straight down. The shadow map and the scene shading both take the
// direction from here, so they agree.
Vector3 lightDirection(const RenderLight& light) {
    Vector3 d = light.direction.normalized();
    return d == Vector3::zero() ? Vector3::down() : d;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create() {
    if (!SDL_GL_GetCurrentContext()) {
        Log::error("Renderer: no OpenGL context is current; create the Window first");
        return nullptr;
    }
    // epoxy reports the version as ten times the major plus the minor, so 3.3 is 33. An OpenGL ES
    // context is refused whatever its version.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        Log::error("Renderer: OpenGL 3.3 core is needed, the context offers " +
                   std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
        return nullptr;
    }
    // The constructor is private, out of reach of make_unique. If init fails, r is destroyed here,
    // and the destructor skips the names that are still zero.
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->init()) return nullptr;
    return r;
}

bool GlRenderer::init() {
    using namespace GlShaderSources;
    // One fragment body is compiled twice, with the define choosing the variant. The version
    // directive has to come first in GLSL, so it is added here, ahead of the define and the body.
    const std::string shadowed =
        std::string("#version 330 core\n#define SCENE_SHADOWS 1\n") + kSceneFragmentBody;
    const std::string flat = std::string("#version 330 core\n#define SCENE_SHADOWS 0\n") + kSceneFragmentBody;
    if (!sceneShader_.build("scene", kSceneVertex, shadowed.c_str()) ||
        !flatSceneShader_.build("scene without shadows", kSceneVertex, flat.c_str()) ||
        !depthShader_.build("depth", kDepthVertex, kDepthFragment) ||
        !brightShader_.build("bright", kFullscreenVertex, kBrightFragment) ||
        !blurShader_.build("blur", kFullscreenVertex, kBlurFragment) ||
        !compositeShader_.build("composite", kFullscreenVertex, kCompositeFragment) ||
        !fxaaShader_.build("fxaa", kFullscreenVertex, kFxaaFragment) || !ui_.init())
        return false;
    // The instance buffers must exist before the uploadMesh loop, because each mesh's vertex array
    // records a pointer into instanceBuffer_.
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &shadowInstanceBuffer_);
    // A core profile refuses to draw without a vertex array bound, even when no attribute is read.
    // The fullscreen passes use this one.
    glGenVertexArrays(1, &emptyVao_);
    for (std::size_t i = 0; i < meshes_.size(); ++i) uploadMesh(static_cast<MeshId>(i));
    // A small shadow map always exists so the scene shader's shadow sampler is never unbound.
    if (!shadowTarget_.ensure(16, 16, GlTarget::Color::None, GlTarget::Depth::ShadowTexture)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    atlas_ = std::make_unique<GlyphAtlas>();
    // A missing font is only a warning: init still succeeds and everything but text can be drawn.
    if (!atlas_->hasFont(0))
        Log::warning(std::string("Text: the default font ") + GlyphAtlas::kDefaultFontPath +
                     " is missing; text will not show");
    glGenQueries(static_cast<GLsizei>(timerQueries_.size()), timerQueries_.data());
    // Uniform calls write to the program in use, so it is made current first. The program keeps
    // the sampler's unit, so setting it once is enough.
    sceneShader_.use();
    sceneShader_.set("uShadowMap", kShadowUnit);
    return true;
}

// The context must still be current here and while the members are destroyed after this body,
// since the shaders delete their programs then.
GlRenderer::~GlRenderer() {
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (shadowInstanceBuffer_) glDeleteBuffers(1, &shadowInstanceBuffer_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    // The queries are generated in a single call, so the first name being set stands for the whole
    // array.
    if (timerQueries_[0]) glDeleteQueries(static_cast<GLsizei>(timerQueries_.size()), timerQueries_.data());
}

// Fills one static vertex buffer and one index buffer, and records the whole attribute layout in
// the mesh's vertex array. A draw then only binds that array and moves the instance pointers.
void GlRenderer::uploadMesh(MeshId id) {
    const MeshData& data = ProceduralMesh::cached(id);
    GpuMesh& m = meshes_[static_cast<std::size_t>(id)];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // The index buffer binding is stored in the vertex array, so it has to be made while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // A divisor of 1 moves these six attributes on once per instance instead of once per vertex.
    // This too is kept in the vertex array, so the draws need not repeat it.
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + a);
        glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    bindInstances(instanceBuffer_, 0);
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(data.indices.size());
}

// Points the instance attributes of the bound vertex array at instance `first`. OpenGL 3.3 has no
// draw call with a base instance, so the start is moved through the pointers: with `first` at 10,
// they begin 10 * sizeof(GpuInstance) bytes into the buffer. The caller must bind the mesh's
// vertex array beforehand.
void GlRenderer::bindInstances(unsigned int buffer, int first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(GpuInstance);
    // A matrix attribute takes four locations, one for each 16-byte column: c = 2 is location 4
    // and starts 32 bytes into the model matrix.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                              reinterpret_cast<const void*>(base + offsetof(GpuInstance, model) + c * 16));
    glVertexAttribPointer(kFirstInstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                          reinterpret_cast<const void*>(base + offsetof(GpuInstance, color)));
    glVertexAttribPointer(kFirstInstanceAttribute + 5, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                          reinterpret_cast<const void*>(base + offsetof(GpuInstance, emission)));
}

// Replaces the buffer's whole content. An empty list leaves a buffer of size zero and copies
// nothing.
void GlRenderer::uploadInstances(unsigned int buffer, const std::vector<GpuInstance>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphan first so the driver never waits on last frame's draws.
    auto bytes = static_cast<GLsizeiptr>(data.size() * sizeof(GpuInstance));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data.data());
}

// The queries form a ring, and a result is read only when its slot comes round again, so the CPU
// does not wait for the GPU. The time therefore belongs to an earlier frame.
void GlRenderer::beginGpuTimer() {
    unsigned int q = timerQueries_[static_cast<std::size_t>(timerIndex_)];
    if (!q) return;
    if (timerPending_[static_cast<std::size_t>(timerIndex_)]) {
        GLint available = 0;
        glGetQueryObjectiv(q, GL_QUERY_RESULT_AVAILABLE, &available);
        // The result is not ready, so this frame goes untimed. The index stays where it is and the
        // next frame tries the same slot again.
        if (!available) return;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(q, GL_QUERY_RESULT, &ns);
        // Nanoseconds to milliseconds: 4,000,000 becomes 4.0.
        lastGpuMs_ = static_cast<double>(ns) / 1e6;
        timerPending_[static_cast<std::size_t>(timerIndex_)] = false;
    }
    glBeginQuery(GL_TIME_ELAPSED, q);
    timerPending_[static_cast<std::size_t>(timerIndex_)] = true;
}

void GlRenderer::endGpuTimer() {
    // Only close a query this frame opened.
    GLint running = 0;
    // The current query is 0 when beginGpuTimer opened none. Ending a query then would be a GL
    // error, and moving on would skip a slot that still waits for its result.
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
    if (!running) return;
    glEndQuery(GL_TIME_ELAPSED);
    timerIndex_ = (timerIndex_ + 1) % static_cast<int>(timerQueries_.size());
}

// Packs the choices into bits: shadows 1, bloom 2, FXAA 4, scaling 8, so shadows with FXAA give 5.
// The key is never negative, so the starting warmedKey_ of -1 matches no frame.
int GlRenderer::pipelineKey(const RenderFrame& frame) {
    const QualityLevel& q = frame.quality;
    // The same limits as in render, apart from the light's intensity. The two tests have to change
    // together, or warming would prepare other passes than the frame uses.
    const bool shadows = q.shadows && q.shadowResolution >= 16 && q.shadowDistance > 0;
    const bool scaled = frame.resolutionScale.x != 1.0f || frame.resolutionScale.y != 1.0f;
    return (shadows ? 1 : 0) | (q.bloom ? 2 : 0) | (q.fxaa ? 4 : 0) | (scaled ? 8 : 0);
}

// Takes over the real frame's size, quality and scale so that render picks the same passes and
// target sizes. While warming_ is set, render neither warms again, nor counts the frame, nor gives
// up its targets.
void GlRenderer::warm(const RenderFrame& frame) {
    warming_ = true;
    RenderFrame f;
    f.width = frame.width;
    f.height = frame.height;
    f.quality = frame.quality;
    f.resolutionScale = frame.resolutionScale;
    // Fog is on, but its end at 100 lies far behind the meshes at depth 8, so the fog limit does
    // not cull them.
    f.fog.enabled = true;
    f.fog.start = 1;
    f.fog.end = 100;
    // Every mesh, opaque and see-through, lit and unlit, in front of a camera at the origin.
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        MeshInstance m;
        m.mesh = static_cast<MeshId>(i);
        m.model = Matrix4x4::trs(Vector3{static_cast<float>(i) - 2.0f, 0, 8}, Quaternion::identity(),
                                 Vector3{0.5f, 0.5f, 0.5f});
        m.material.emission = Color{1.5f, 1.5f, 1.5f, 1};
        f.instances.push_back(m);
        // The list already holds its own copy, so these changes reach only the second one: half
        // see-through, lit for even mesh ids and unlit for odd ones.
        m.material.color.a = 0.5f;
        m.material.lit = i % 2 == 0;
        f.instances.push_back(m);
    }
    // Created once and kept for later warm-ups. It sits in textures_ like any other texture, so
    // the destructor frees it.
    if (!warmTexture_) {
        const std::uint8_t white[4] = {255, 255, 255, 255};
        warmTexture_ = createTexture(1, 1, white);
    }
    UiDrawList ui;
    ui.addText({0, 0, 64, 16}, "A", 12, Color::white());
    render(f, ui);
    // Each UI shader with each kind of texture it samples (glyphs, images), one list apiece: tiny
    // quads together would share one draw and warm one shader only.
    std::vector<UiDrawList> lists(6);
    lists[0].addRect({0, 0, 8, 8}, Color::white());
    lists[1].addRect({0, 0, 8, 8}, Color::white(), 2);
    lists[2].addImage({0, 0, 8, 8}, warmTexture_);
    lists[3].addText({0, 0, 64, 16}, "A", 12, Color::white());
    lists[4].addFilledImage({0, 0, 8, 8}, warmTexture_, Color::white(), UiFill::Radial360, 0.5f);
    lists[5].addFilledImage({0, 0, 8, 8}, 0, Color::white(), UiFill::Radial360, 0.5f);
    lists[5].addText({0, 0, 64, 16}, "A", 12, Color::white());
    // An id that is not in the map resolves to GL name 0, meaning no texture.
    auto lookup = [this](TextureId id) {
        auto it = textures_.find(id);
        return it == textures_.end() ? 0u : it->second.id;
    };
    for (const UiDrawList& list : lists) ui_.draw(list, frame.width, frame.height, *atlas_, lookup);
    warming_ = false;
}

void GlRenderer::render(const RenderFrame& frame, const UiDrawList& ui) {
    // Not before the first frame: that one builds what it shows anyway, and the player is
    // waiting for it.
    if (!warming_ && drawnFrames_ > 0 && frame.width > 0 && frame.height > 0 &&
        pipelineKey(frame) != warmedKey_) {
        // Later frames with the same key skip the warm-up. Only a change of quality or a switch
        // between scaled and unscaled brings another.
        warmedKey_ = pipelineKey(frame);
        warm(frame);
    }
    // Counts real frames, including those with an empty size. Once it is above zero, the next call
    // may warm.
    if (!warming_) ++drawnFrames_;
    auto started = std::chrono::steady_clock::now();
    stats_ = RenderStats{};
    const int w = frame.width, h = frame.height;
    // Kept for readPixels, and stored before the early return so that an empty frame makes it
    // return nothing.
    outputWidth_ = std::max(w, 0);
    outputHeight_ = std::max(h, 0);
    // Leaving before beginGpuTimer means that no query is left open. The stats stay at their reset
    // values.
    if (w <= 0 || h <= 0) return;
    beginGpuTimer();

    float scaleX = std::clamp(frame.resolutionScale.x, 0.1f, 2.0f);
    float scaleY = std::clamp(frame.resolutionScale.y, 0.1f, 2.0f);
    // The small subtraction stops float error from adding a pixel: a product of 960.0002 gives
    // 960, while 960.5 still rounds up to 961. At scale 1 the result equals the window size, which
    // the tests below rely on to skip the offscreen target.
    int sceneW = std::max(1, static_cast<int>(std::ceil(static_cast<float>(w) * scaleX - 1e-3f)));
    int sceneH = std::max(1, static_cast<int>(std::ceil(static_cast<float>(h) * scaleY - 1e-3f)));

    const RenderCamera& cam = frame.camera;
    Vector3 forward = cam.rotation * Vector3::forward();
    Vector3 up = cam.rotation * Vector3::up();
    // A perspective projection breaks down with a near plane at zero or a far plane equal to the
    // near one, so both are forced apart.
    float nearClip = std::max(cam.nearClip, 0.001f);
    float farClip = std::max(cam.farClip, nearClip * 2);
    // Taken from the window and not from the scaled scene, so uneven scaling changes sharpness but
    // not proportions.
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    Matrix4x4 view = Matrix4x4::lookTo(cam.position, forward, up);
    Matrix4x4 proj = cam.orthographic ? orthographicProjection(cam, aspect, nearClip, farClip)
                                      : Matrix4x4::perspective(std::clamp(cam.fieldOfView, 1.0f, 179.0f),
                                                               aspect, nearClip, farClip);
    Matrix4x4 viewProj = proj * view;
    bool clockwise = det3(view) < 0;  // a mirroring view turns every triangle's winding

    particleInstances_.clear();
    particles_.appendInstances(particleInstances_);
    float fogCull = frame.fog.enabled && frame.fog.end > 0 ? frame.fog.end : 0;
    mainBatcher_.begin(Frustum(viewProj), cam.position, fogCull);
    mainBatcher_.add(frame.instances);
    // Particles go through the same batcher as the scene, so their number is a difference: 120
    // accepted before and 150 after means 30 particles drawn.
    int beforeParticles = mainBatcher_.accepted();
    mainBatcher_.add(particleInstances_);
    stats_.particlesDrawn = mainBatcher_.accepted() - beforeParticles;
    mainBatcher_.finish();
    stats_.instancesSubmitted = mainBatcher_.submitted();
    stats_.instancesDrawn = mainBatcher_.drawn();
    stats_.instancesCulled = mainBatcher_.culled();
    stats_.culledByFog = mainBatcher_.culledByFog();

    const QualityLevel& q = frame.quality;
    // With no light intensity the light colour sent to the shader is black, so there would be
    // nothing for a shadow to darken.
    bool shadows = q.shadows && q.shadowResolution >= 16 && q.shadowDistance > 0 && frame.light.intensity > 0;
    bool bloom = q.bloom;
    bool fxaa = q.fxaa;
    if (mainBatcher_.batches().empty() && !warming_ && sceneW == w && sceneH == h) {
        // Nothing in view (a menu, a loading screen): the picture is the background colour alone,
        // which neither pass would change (no bloom at or below the threshold, no edge for
        // FXAA), so it goes straight to the window and the offscreen targets go.
        const Color& bg = cam.background;
        // With a threshold of 1, a background whose strongest channel is 0.8 skips the passes. One
        // at 1.2 would glow, so with bloom on it keeps them.
        if (!bloom || std::max({bg.r, bg.g, bg.b}) <= q.bloomThreshold) bloom = fxaa = shadows = false;
    }
    bool offscreen = bloom || fxaa || sceneW != w || sceneH != h;
    // Frees the targets' memory while frames go straight to the window. The next offscreen frame
    // gets them back through ensure. A warm frame leaves them alone.
    if (!offscreen && !warming_) {
        sceneTarget_.release();
        bloomA_.release();
        bloomB_.release();
        ldrTarget_.release();
    }
    // Shrunk and not released, because drawScene binds the depth texture even when shadows are
    // off.
    if (!shadows && !warming_ && shadowTarget_.width() > 16)
        shadowTarget_.ensure(16, 16, GlTarget::Color::None, GlTarget::Depth::ShadowTexture);

    Matrix4x4 lightViewProj;
    // Runs before the scene target is bound, since it binds a framebuffer of its own. If it fails,
    // the frame is drawn without shadows.
    if (shadows) shadows = renderShadowMap(frame, forward, aspect, lightViewProj);
    // Bloom needs the float format: eight-bit channels stop at 1, which would cut off the bright
    // values it works on. If the target cannot be made, the scene is drawn to the window at full
    // size without post passes.
    if (offscreen &&
        !sceneTarget_.ensure(sceneW, sceneH, bloom ? GlTarget::Color::Rgba16F : GlTarget::Color::Rgba8,
                             GlTarget::Depth::Renderbuffer)) {
        offscreen = bloom = fxaa = false;
        sceneW = w;
        sceneH = h;
    }
    if (offscreen) {
        sceneTarget_.bind();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
    }
    stats_.offscreenScene = offscreen;
    stats_.sceneWidth = sceneW;
    stats_.sceneHeight = sceneH;
    stats_.shadowPass = shadows;
    drawScene(frame, viewProj, shadows, lightViewProj, clockwise);
    if (offscreen) postProcess(frame, bloom, fxaa);

    // The UI is drawn after the post passes and at window size, so neither the resolution scale
    // nor FXAA blurs its text.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    atlas_->beginFrame();
    stats_.uiDrawCalls = ui_.draw(ui, w, h, *atlas_, [this](TextureId id) {
        auto it = textures_.find(id);
        return it == textures_.end() ? 0u : it->second.id;
    });
    endGpuTimer();

    stats_.drawCalls =
        stats_.sceneDrawCalls + stats_.shadowDrawCalls + stats_.postDrawCalls + stats_.uiDrawCalls;
    // Comes from an earlier frame, and is -1 until a first query result has been read.
    stats_.gpuMilliseconds = lastGpuMs_;
    GLenum err = glGetError();
    // Only the first error is logged, so one that repeats every frame does not flood the log.
    if (err != GL_NO_ERROR && !reportedGlError_) {
        reportedGlError_ = true;
        Log::warning("Renderer: OpenGL reported error " + std::to_string(err) + " while drawing a frame");
    }
    // Measures the time spent issuing the frame on the CPU. The GPU may still be working on it.
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Draws the casters as seen from the light and hands back the matrix that drawScene needs to look
// the map up. The map is fitted to a sphere because a sphere keeps its size when the camera turns,
// and so does the texel. Returns false when there is no range to cover or no target.
bool GlRenderer::renderShadowMap(const RenderFrame& frame, Vector3 forward, float aspect,
                                 Matrix4x4& lightViewProj) {
    const QualityLevel& q = frame.quality;
    const RenderCamera& cam = frame.camera;
    float reach = q.shadowDistance;
    // Nothing past full fog or the far plane needs a shadow, and a shorter reach gives finer
    // texels: distance 80 with fog ending at 50 covers 50.
    if (frame.fog.enabled && frame.fog.end > 0) reach = std::min(reach, frame.fog.end);
    reach = std::min(reach, cam.farClip);
    if (reach <= 0) return false;
    if (!shadowTarget_.ensure(q.shadowResolution, q.shadowResolution, GlTarget::Color::None,
                              GlTarget::Depth::ShadowTexture))
        return false;

    // One orthographic map round a sphere holding the view's first `reach` metres.
    Vector3 dir = lightDirection(frame.light);
    float tanHalf = std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    float half = reach * 0.5f;
    float lateral = cam.orthographic ? std::max(cam.orthographicSize, 0.001f) : reach * tanHalf;
    // Distance from the centre, halfway along the reach, to a far corner of the view. With a reach
    // of 40, a 90 degree field of view and aspect 1, half is 20 and lateral 40, so the radius is
    // sqrt(400 + 1600 * 2) = 60.
    float radius = std::sqrt(half * half + lateral * lateral * (1 + aspect * aspect));
    Vector3 center = cam.position + forward * half;
    // A nearly vertical light is almost parallel to the usual up vector, which would leave the
    // light's view without a defined sideways axis.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    // The eye stays at the origin, so the view depends on the light's direction alone and the
    // texel grid stays fixed in the world while the camera moves.
    Matrix4x4 lightView = Matrix4x4::lookTo(Vector3::zero(), dir, up);
    Vector3 c = lightView.multiplyPoint(center);
    // Snap the map to whole texels so it does not shimmer as the camera runs.
    float texel = 2 * radius / static_cast<float>(q.shadowResolution);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The view looks along negative z, so the centre lies at depth -c.z. The near side is moved a
    // further kShadowCasterReach towards the light. It may turn negative, which an orthographic
    // box allows.
    Matrix4x4 lightProj = Matrix4x4::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                           -c.z - radius - kShadowCasterReach, -c.z + radius);
    lightViewProj = lightProj * lightView;
    shadowTexel_ = texel;

    // Culled against the light's box and not the camera's, since something out of view can still
    // throw a shadow into it.
    shadowBatcher_.begin(Frustum(lightViewProj), cam.position, 0, DrawBatcher::Mode::ShadowCasters);
    shadowBatcher_.add(frame.instances);
    shadowBatcher_.finish();
    stats_.shadowCasters = shadowBatcher_.drawn();

    shadowTarget_.bind();
    // glClear obeys the depth mask: with writes off, the old map would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both faces cast, so single-sided quads and open meshes still throw shadows.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    depthShader_.use();
    depthShader_.setMatrix("uViewProj", lightViewProj.m);
    uploadInstances(shadowInstanceBuffer_, shadowBatcher_.instances());
    for (const DrawBatch& b : shadowBatcher_.batches()) {
        const GpuMesh& mesh = meshes_[static_cast<std::size_t>(b.mesh)];
        glBindVertexArray(mesh.vao);
        // The main pass uses the same vertex arrays, so each pass has to point them at its own
        // buffer before it draws.
        bindInstances(shadowInstanceBuffer_, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats_.shadowDrawCalls;
    }
    // Left on, the offset would shift the scene's depths as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    return true;
}

// Draws into whichever framebuffer render has bound. With no batches, the cleared background is
// the whole picture.
void GlRenderer::drawScene(const RenderFrame& frame, const Matrix4x4& viewProj, bool shadows,
                           const Matrix4x4& lightViewProj, bool clockwise) {
    const Color& bg = frame.camera.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (mainBatcher_.batches().empty()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A mirroring view reverses the winding on screen. Without the switch, culling would remove
    // the front faces and keep the back ones.
    glFrontFace(clockwise ? GL_CW : GL_CCW);
    glDisable(GL_BLEND);

    GlShader& shader = shadows ? sceneShader_ : flatSceneShader_;
    shader.use();
    shader.setMatrix("uViewProj", viewProj.m);
    const Vector3& cp = frame.camera.position;
    shader.set("uCameraPos", cp.x, cp.y, cp.z);
    Vector3 dir = lightDirection(frame.light);
    shader.set("uLightDir", dir.x, dir.y, dir.z);
    const Color& lc = frame.light.color;
    // Negative intensity counts as none. The shader gets colour and intensity already multiplied:
    // 0.5 at intensity 2 arrives as 1.
    float li = std::max(frame.light.intensity, 0.0f);
    shader.set("uLightColor", lc.r * li, lc.g * li, lc.b * li);
    shader.set("uAmbient", frame.ambient.r, frame.ambient.g, frame.ambient.b);
    shader.set("uFog", frame.fog.enabled ? 1 : 0);
    shader.set("uFogColor", frame.fog.color.r, frame.fog.color.g, frame.fog.color.b);
    shader.set("uFogStart", frame.fog.start);
    shader.set("uFogEnd", frame.fog.end);
    shader.setMatrix("uLightViewProj", lightViewProj.m);
    shader.set("uShadowTexel", 1.0f / static_cast<float>(std::max(shadowTarget_.width(), 1)));
    // One and a half shadow texels in world units, so a coarser map gets a larger bias: a texel of
    // 0.125 gives 0.1875.
    shader.set("uNormalBias", shadowTexel_ * 1.5f);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTarget_.depthTexture());
    glActiveTexture(GL_TEXTURE0);

    uploadInstances(instanceBuffer_, mainBatcher_.instances());
    bool blending = false;
    for (const DrawBatch& b : mainBatcher_.batches()) {
        // Blending is switched on once and stays on for the rest of the loop, so the batcher must
        // list all opaque batches first. An opaque one after this point would be blended and would
        // write no depth.
        if (b.transparent && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1
            // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // See-through surfaces are still hidden by opaque ones in front, but do not hide each
            // other.
            glDepthMask(GL_FALSE);
        }
        const GpuMesh& mesh = meshes_[static_cast<std::size_t>(b.mesh)];
        glBindVertexArray(mesh.vao);
        bindInstances(instanceBuffer_, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats_.sceneDrawCalls;
    }
    // Depth writes must be back on before the next clear of a depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws one triangle with no vertex data, so the vertex shader has to place the corners itself.
// The caller binds emptyVao_, the program, its source texture and the target.
void GlRenderer::drawFullscreen() {
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.postDrawCalls;
}

// Takes the scene from sceneTarget_ to the window: bright parts, two blur passes, composite, then
// FXAA. A target that cannot be made drops only its own effect, and the composite always runs.
void GlRenderer::postProcess(const RenderFrame& frame, bool bloom, bool fxaa) {
    const int w = frame.width, h = frame.height;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);
    const int sw = sceneTarget_.width(), sh = sceneTarget_.height();

    if (bloom) {
        // Half the scene's size in each direction, rounded down but at least one pixel: 1281 by
        // 721 becomes 640 by 360.
        int bw = std::max(1, sw / 2), bh = std::max(1, sh / 2);
        if (bloomA_.ensure(bw, bh, GlTarget::Color::Rgba16F, GlTarget::Depth::None) &&
            bloomB_.ensure(bw, bh, GlTarget::Color::Rgba16F, GlTarget::Depth::None)) {
            bloomA_.bind();
            brightShader_.use();
            brightShader_.set("uSource", 0);
            brightShader_.set("uSourceTexel", 1.0f / static_cast<float>(sw), 1.0f / static_cast<float>(sh));
            brightShader_.set("uThreshold", frame.quality.bloomThreshold);
            glBindTexture(GL_TEXTURE_2D, sceneTarget_.colorTexture());
            drawFullscreen();
            // The blur is split in two, across from bloomA_ to bloomB_ and then down from bloomB_
            // to bloomA_. A pass must not read the texture it writes, hence two targets. The
            // result ends in bloomA_.
            blurShader_.use();
            blurShader_.set("uSource", 0);
            bloomB_.bind();
            blurShader_.set("uStep", 1.0f / static_cast<float>(bw), 0.0f);
            glBindTexture(GL_TEXTURE_2D, bloomA_.colorTexture());
            drawFullscreen();
            bloomA_.bind();
            blurShader_.set("uStep", 0.0f, 1.0f / static_cast<float>(bh));
            glBindTexture(GL_TEXTURE_2D, bloomB_.colorTexture());
            drawFullscreen();
        } else {
            bloom = false;
        }
    }

    // FXAA reads the composited picture, so that needs a texture first. Without one, the composite
    // goes straight to the window.
    if (fxaa && !ldrTarget_.ensure(w, h, GlTarget::Color::Rgba8, GlTarget::Depth::None)) fxaa = false;
    if (fxaa) {
        ldrTarget_.bind();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
    }
    // The output has the window's size whatever the scene's size was, so this is the pass that
    // undoes the resolution scale.
    compositeShader_.use();
    compositeShader_.set("uScene", 0);
    compositeShader_.set("uBloom", 1);
    compositeShader_.set("uUseBloom", bloom ? 1 : 0);
    compositeShader_.set("uBloomIntensity", frame.quality.bloomIntensity);
    glActiveTexture(GL_TEXTURE1);
    // With bloom off, the scene stands in so that the second sampler still has a valid texture.
    // The uUseBloom flag is then 0.
    glBindTexture(GL_TEXTURE_2D, bloom ? bloomA_.colorTexture() : sceneTarget_.colorTexture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTarget_.colorTexture());
    drawFullscreen();

    if (fxaa) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        fxaaShader_.use();
        fxaaShader_.set("uSource", 0);
        fxaaShader_.set("uTexel", 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
        glBindTexture(GL_TEXTURE_2D, ldrTarget_.colorTexture());
        drawFullscreen();
    }
    // Records what really ran, after any fallback above, and not what the quality level asked for.
    stats_.bloomPass = bloom;
    stats_.fxaaPass = fxaa;
    glBindVertexArray(0);
}

// Blocks until the GPU has completed every command issued so far.
void GlRenderer::waitIdle() { glFinish(); }

// Reads the window's back buffer at the size of the last render call. It has to come after render
// and before the buffers are swapped, because a swap leaves the back buffer undefined.
PixelBuffer GlRenderer::readPixels() const {
    PixelBuffer out;
    if (outputWidth_ <= 0 || outputHeight_ <= 0) return out;
    out.width = outputWidth_;
    out.height = outputHeight_;
    std::size_t row = static_cast<std::size_t>(out.width) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(out.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, as the row size computed above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // The copy below reverses the rows: with a height of 3, output row 0 comes from raw row 2.
    out.rgba.resize(raw.size());
    // GL reads bottom row first; files and tests want the top row first.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(
            raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(out.height - 1 - y)),
            row, out.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the window is opaque
    return out;
}

bool GlRenderer::screenshot(const std::string& path) const {
    PixelBuffer px = readPixels();
    if (px.empty()) {
        Log::warning("Renderer: no frame drawn yet, no screenshot written to " + path);
        return false;
    }
    if (!StbImage::writePng(path, px.width, px.height, px.rgba.data())) {
        Log::warning("Renderer: could not write the screenshot " + path);
        return false;
    }
    return true;
}

// Expects width * height * 4 bytes, tightly packed. GL copies them during the upload, so the
// caller may free them afterwards. Returns 0 on bad input, an id that real textures never get
// because the counter starts at 1.
TextureId GlRenderer::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::warning("Renderer: a texture needs a size and pixels");
        return 0;
    }
    Texture t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Only one level is uploaded. GL's default minifying filter expects mipmaps, and the texture
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at the border from mixing in pixels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Ids come from a counter of their own. GL may hand out a deleted name again, but a stale id
    // here finds nothing instead of another texture.
    TextureId id = nextTexture_++;
    textures_.emplace(id, t);
    return id;
}

TextureId GlRenderer::loadTexture(const std::string& path) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!StbImage::load(path, w, h, rgba)) {
        Log::warning("Renderer: " + path + " is not a readable PNG or JPEG image");
        return 0;
    }
    return createTexture(w, h, rgba.data());
}

// Unknown ids, 0 and a second call for the same texture do nothing.
void GlRenderer::destroyTexture(TextureId texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

FontId GlRenderer::loadFont(const std::string& path) { return atlas_->addFont(path); }

// Needs no frame in progress, only the atlas that init created.
Vector2 GlRenderer::measureText(std::string_view text, float fontSize, FontId font, float lineSpacing) {
    GlyphAtlas::Metrics metrics(*atlas_, font, GlyphAtlas::pixelSize(fontSize));
    return TextLayout::measure(text, lineSpacing, metrics);
}

}  // namespace engine
