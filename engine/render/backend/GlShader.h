#pragma once

#include <string>
#include <unordered_map>

namespace engine {

// A linked GLSL program with cached uniform locations.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False, with the compiler's log as an error, when either stage or the link fails.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource);
    void use() const;
    int uniform(const char* name);
    unsigned int id() const { return program_; }

    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, float x, float y);
    void set(const char* name, float x, float y, float z);
    void set(const char* name, float x, float y, float z, float w);
    void setMatrix(const char* name, const float* columnMajor16);

private:
    unsigned int program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine
