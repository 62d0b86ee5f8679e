/*
 * Splits a script's path text into object, component and member, or keeps it whole as a static's
 * name. It looks at the text alone, so a parsed path may still name nothing that exists.
 */
#include "app/sim/SimPath.h"

namespace engine {

bool SimPath::parse(std::string_view text, SimPath& out, std::string& error) {
    out = {};
    if (text.empty()) {
        error = "empty path";
        return false;
    }
    auto hash = text.find('#');
    // With neither a leading slash nor a '#', the text can only be a static, and that needs a dot.
    if (text[0] != '/' && hash == std::string_view::npos) {
        if (text.find('.') == std::string_view::npos) {
            error = "path '" + std::string(text) + "' is neither /Object#Component.member nor Class.member";
            return false;
        }
        out.staticName = text;
        return true;
    }
    out.objectPath = text.substr(0, hash);
    if (hash == std::string_view::npos) return true;
    std::string_view rest = text.substr(hash + 1);
    auto dot = rest.find('.');
    // "/A#Button.enabled" gives "/A", "Button" and "enabled". Without a dot the whole rest is the
    // component and the member stays empty.
    out.component = rest.substr(0, dot);
    if (dot != std::string_view::npos) out.member = rest.substr(dot + 1);
    if (out.component.empty()) {
        error = "path '" + std::string(text) + "' names no component after '#'";
        return false;
    }
    return true;
}

}  // namespace engine
