/*
 * Owns a framebuffer with its colour and depth storage and rebuilds them when the requested size
 * or format changes. ensure() compares the request with the stored description, and on a mismatch
 * releases everything before creating it again. It ends with framebuffer 0 bound, so call bind()
 * afterwards to draw into the target.
 */
#include "engine/render/backend/GlTarget.h"

#include <epoxy/gl.h>

#include "engine/log/Log.h"

namespace engine {

GlTarget::~GlTarget() { release(); }

void GlTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (depthTex_) glDeleteTextures(1, &depthTex_);
    // Zeroed handles make a second release harmless and force the next ensure() to build again.
    fbo_ = color_ = depthRb_ = depthTex_ = 0;
    width_ = height_ = 0;
}

bool GlTarget::ensure(int width, int height, Color color, Depth depth) {
    if (fbo_ && width == width_ && height == height_ && color == colorFormat_ && depth == depthFormat_)
        return true;
    release();
    width_ = width;
    height_ = height;
    colorFormat_ = color;
    depthFormat_ = depth;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (color != Color::None) {
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        if (color == Color::Rgba16F)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and only level 0 exists here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    } else {
        // With no colour attachment, the draw and read buffers must not name one. The setting is
        // stored in the framebuffer, so once is enough.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    if (depth == Depth::Renderbuffer) {
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    } else if (depth == Depth::ShadowTexture) {
        glGenTextures(1, &depthTex_);
        glBindTexture(GL_TEXTURE_2D, depthTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Lookups outside the map read depth 1, which passes the LEQUAL test for references up to
        // 1 and so counts as lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float white[4] = {1, 1, 1, 1};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
        // A sampler2DShadow needs comparison mode: it returns 1 where the reference is not behind
        // the stored depth, and linear filtering blends these results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex_, 0);
    }
    // Must be read while the new framebuffer is still bound.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("Renderer: offscreen target " + std::to_string(width) + "x" + std::to_string(height) +
                   " is incomplete");
        // Clears fbo_, so a later call with the same arguments tries again instead of matching the
        // stored size. A zero size or a request with no attachment also ends here.
        release();
        return false;
    }
    return true;
}

void GlTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

}  // namespace engine
