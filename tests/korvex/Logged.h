#pragma once

#include <string_view>

#include "engine/log/Log.h"

// Whether any captured line, at any level, holds `text`.
inline bool logged(const engine::LogCapture& log, std::string_view text) {
    for (const auto& l : log.lines())
        if (l.msg.find(text) != std::string::npos) return true;
    return false;
}
