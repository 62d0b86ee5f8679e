/*
 * Turns a pair of GLSL sources into a linked program and sends values to its uniforms by name. The
 * order is build, then use, then set: a set call writes to whichever program is current, while the
 * location comes from this object's program. Locations are looked up once and cached. A failed
 * compile or link is logged under the given name and makes build return false.
 */
#include "engine/render/backend/GlShader.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Returns 0 on failure, with the shader object already deleted, so the caller has nothing to free.
GLuint compile(const char* name, GLenum stage, const char* source) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The buffer holds at least one zero byte, so an empty log still prints as a valid string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::error(std::string("Renderer: shader ") + name +
                   (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::build(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    // The fragment stage is skipped when the vertex stage failed, so only the first failure is
    // logged.
    GLuint fs = vs ? compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached, the stage objects really go: a deleted shader still attached keeps its compiled
    // form (megabytes on a software driver) for as long as the program lives.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Log::error(std::string("Renderer: shader ") + name + " does not link: " + log.data());
        glDeleteProgram(p);
        return false;
    }
    // Set only after a successful link, so a failed build leaves program_ unchanged. Cached
    // locations belong to one program and are dropped with the change.
    program_ = p;
    uniforms_.clear();
    return true;
}

void GlShader::use() const { glUseProgram(program_); }

// A name the program does not use gives -1, which is cached too. GL silently ignores writes to it,
// so a misspelt name shows no error.
int GlShader::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

void GlShader::set(const char* name, int v) { glUniform1i(uniform(name), v); }
void GlShader::set(const char* name, float v) { glUniform1f(uniform(name), v); }
void GlShader::set(const char* name, float x, float y) { glUniform2f(uniform(name), x, y); }
void GlShader::set(const char* name, float x, float y, float z) { glUniform3f(uniform(name), x, y, z); }
void GlShader::set(const char* name, float x, float y, float z, float w) {
    glUniform4f(uniform(name), x, y, z, w);
}
// Expects 16 floats in column-major order, since the transpose flag is off.
void GlShader::setMatrix(const char* name, const float* m) {
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, m);
}

}  // namespace engine
