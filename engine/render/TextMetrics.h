#pragma once

namespace engine {

// Metrics of one font at one pixel size, in pixels. The FreeType backend serves them; tests
// use a fixed-width stand-in.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float advance(char32_t codepoint) = 0;
    virtual float kerning(char32_t left, char32_t right) = 0;
    virtual float ascender() = 0;   // above the baseline, positive
    virtual float descender() = 0;  // below the baseline, positive
    virtual float lineHeight() = 0;
};

}  // namespace engine
