#pragma once

// GLSL 3.30 core sources of every pass.
namespace engine::GlShaderSources {

// The model matrix arrives as four column attributes per instance. The normal shortcut holds only
// while the matrix axes stay perpendicular: with scale (2,1,1), normal (1,1,0) becomes (0.25,1,0)
// and then (0.5,1,0), as the inverse transpose would give. The 1e-12 floor prevents division by
// zero on a flattened axis. vNormal is not unit length; the fragment stage normalizes it.
inline constexpr const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    mat3 m = mat3(model);
    // Inverse transpose of a scaled rotation without inverting: divide by each axis' scale squared.
    vec3 invScaleSq = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
    vNormal = m * (aNormal * invScaleSq);
    vWorld = world.xyz;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProj * world;
}
)";

// Built twice, with SCENE_SHADOWS 1 and 0 defined after the version line: a software rasteriser
// runs a branch's body for every pixel even when a uniform turns it off, so a scene without
// shadows would still pay the four shadow-map taps.
inline constexpr const char* kSceneFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
#if SCENE_SHADOWS
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;
uniform float uNormalBias;

float shadowFactor(vec3 n) {
    vec4 lp = uLightViewProj * vec4(vWorld + n * uNormalBias, 1.0);
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - 0.0015;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z));
    return s * 0.25;
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 rgb = vColor.rgb;
    if (vEmission.a > 0.5) {
        float ndl = max(dot(n, -uLightDir), 0.0);
#if SCENE_SHADOWS
        float lit = ndl > 0.0 ? shadowFactor(n) : 1.0;
#else
        float lit = 1.0;
#endif
        rgb = vColor.rgb * (uAmbient + uLightColor * (ndl * lit));
    }
    rgb += vEmission.rgb;
    if (uFog == 1) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 1e-4), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, vColor.a);
}
)";

// Locations and the transform repeat those of kSceneVertex, so the same vertex layout can feed
// both; change them together. Location 1, the normal, is left out because nothing here reads it.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

// Empty on purpose: the rasterizer writes depth without any fragment output.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole target; no vertex buffer needed.
inline constexpr const char* kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Bloom's bright pass. The threshold is on luminance with a soft knee, so glow fades in instead
// of switching on at one level, and what passes keeps its pixel's colour ratios: a bright red
// blooms red. Each pixel's glow is capped so one tiny hot spot cannot flood its surroundings.
inline constexpr const char* kBrightFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
uniform float uThreshold;
out vec4 fragColor;
const float kKnee = 0.5;     // of the threshold: the glow starts this far below it
const float kMaxGlow = 4.0;  // luminance one pixel may feed into the glow
void main() {
    // Four taps: a box filter for the half-size target, so thin bright edges are not lost.
    vec3 c = texture(uSource, vUv + vec2(-0.5, -0.5) * uSourceTexel).rgb;
    c += texture(uSource, vUv + vec2(0.5, -0.5) * uSourceTexel).rgb;
    c += texture(uSource, vUv + vec2(-0.5, 0.5) * uSourceTexel).rgb;
    c += texture(uSource, vUv + vec2(0.5, 0.5) * uSourceTexel).rgb;
    c = max(c * 0.25, vec3(0.0));
    float lum = dot(c, vec3(0.2126, 0.7152, 0.0722));
    float knee = max(uThreshold * kKnee, 1e-4);
    float soft = clamp(lum - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float glow = min(max(soft, lum - uThreshold), kMaxGlow);
    fragColor = vec4(c * (glow / max(lum, 1e-4)), 1.0);
}
)";

// Blurs along uStep only, so a two-dimensional blur takes two passes with different steps. The
// fractional offsets rely on linear filtering to fetch two texels in one tap. The weights add up
// to 1, so overall brightness is kept.
inline constexpr const char* kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    // Nine-tap Gaussian folded into five linear samples.
    vec3 c = texture(uSource, vUv).rgb * 0.2270270270;
    c += texture(uSource, vUv + uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv - uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv + uStep * 3.2307692308).rgb * 0.0702702703;
    c += texture(uSource, vUv - uStep * 3.2307692308).rgb * 0.0702702703;
    fragColor = vec4(c, 1.0);
}
)";

// Scene plus glow. The glow is bounded, and a colour pushed past 1 is scaled back as a whole
// rather than clipped channel by channel: clipping turns a bright orange trail into a pale
// peach, scaling keeps its hue. A little white, in proportion to how far past 1 it was, keeps a
// brightly lit face lighter than its shaded side. Below 1 nothing changes, so a frame without
// glow looks as it does with bloom off.
inline constexpr const char* kCompositeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform int uUseBloom;
uniform float uBloomIntensity;
out vec4 fragColor;
const float kMaxBloom = 0.5;  // luminance the glow may add to one pixel
const float kWhiten = 0.5;    // share of the overexposure that turns to white
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uUseBloom == 1) {
        vec3 b = texture(uBloom, vUv).rgb * uBloomIntensity;
        float lb = dot(b, vec3(0.2126, 0.7152, 0.0722));
        c += b * min(1.0, kMaxBloom / max(lb, 1e-4));
        float peak = max(c.r, max(c.g, c.b));
        if (peak > 1.0) c = mix(c / peak, vec3(1.0), (1.0 - 1.0 / peak) * kWhiten);
    }
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Pixels with little contrast leave early: at lMax 0.8 the spread must reach 0.1. The reduce term
// keeps the division finite when a gradient component is zero, and the clamp limits dir to 8
// texels per axis. The wider four-tap mix b is dropped for a when its luma leaves the range of the
// sampled neighbourhood, a sign that it reached across another edge.
inline constexpr const char* kFxaaFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 nw = texture(uSource, vUv + vec2(-1.0, -1.0) * uTexel).rgb;
    vec3 ne = texture(uSource, vUv + vec2(1.0, -1.0) * uTexel).rgb;
    vec3 sw = texture(uSource, vUv + vec2(-1.0, 1.0) * uTexel).rgb;
    vec3 se = texture(uSource, vUv + vec2(1.0, 1.0) * uTexel).rgb;
    vec3 m = texture(uSource, vUv).rgb;
    float lNW = luma(nw), lNE = luma(ne), lSW = luma(sw), lSE = luma(se), lM = luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    // Blur along the edge: the gradient's perpendicular, scaled so short edges get short taps.
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uSource, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uSource, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uSource, vUv - dir * 0.5).rgb + texture(uSource, vUv + dir * 0.5).rgb);
    float lB = luma(b);
    fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

// Positions are pixels with y pointing down, so y is flipped for clip space: on a 1920x1080 screen
// (0,0) maps to (-1,1) and (1920,1080) to (1,-1).
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec3 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec3 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vFill = aFill;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Shape: half size, corner radius, mode (0 image, 1 glyph, 2 plain colour).
// Fill: amount, reversed, radial.
// Built once per set of features a draw needs (UI_SAMPLE: images or glyphs, UI_ROUNDED, UI_RADIAL,
// defined after the version line): a software rasteriser runs every branch of a shader for every
// pixel, so one shader for all pays a texture fetch, a corner distance and an arc tangent even
// on a plain panel. Each feature still checks its quad, so quads of several kinds share a draw.
inline constexpr const char* kUiFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec3 vFill;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#if UI_SAMPLE
    int mode = int(vShape.w + 0.5);
    vec4 t = texture(uTexture, vUv);
    if (mode == 0) c *= t;
    else if (mode == 1) c.a *= t.r;
#endif
#if UI_ROUNDED
    float r = vShape.z;
    if (r > 0.0) {
        vec2 q = abs(vLocal) - (vShape.xy - vec2(r));
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
#endif
#if UI_RADIAL
    if (vFill.z > 0.5) {
        float a = atan(vLocal.x, -vLocal.y);
        float t = (a < 0.0 ? a + 6.28318530718 : a) / 6.28318530718;
        if (vFill.y > 0.5) t = 1.0 - t;
        if (t > vFill.x) discard;
    }
#endif
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

}  // namespace engine::GlShaderSources
