#pragma once

#include <cstdint>


// The settings page's quality statics. Gem effects and the legacy level play read them; the
// settings page component that sets them lives beside them.
class changeGraphics {
public:
    // 0 until a settings page has started in this process.
    static std::int32_t quality;
    // True while quality is 2 or 3; false until a settings page has started.
    static bool isHigh;
};

