#include "engine/data/ContentPath.h"

#include <vector>

namespace engine {

bool ContentPath::normalize(std::string_view path, std::string& out, std::string& error) {
    if (path.empty()) {
        error = "empty path";
        return false;
    }
    if (path.front() == '/') {
        error = "path '" + std::string(path) + "' is absolute; paths are relative to content/";
        return false;
    }
    if (path.find('\\') != std::string_view::npos) {
        error = "path '" + std::string(path) + "' uses '\\'; separate folders with '/'";
        return false;
    }
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (true) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part == "..") {
            if (parts.empty()) {
                error = "path '" + std::string(path) + "' leaves content/";
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    if (parts.empty()) {
        error = "path '" + std::string(path) + "' names no file";
        return false;
    }
    out.clear();
    for (auto& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return true;
}

bool ContentPath::resolve(const std::filesystem::path& root, const std::string& normalized,
                          std::filesystem::path& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) {
        error = "path '" + normalized + "': the content folder cannot be resolved (" + ec.message() + ")";
        return false;
    }
    const fs::path real = fs::weakly_canonical(root / normalized, ec);
    if (ec) {
        error = "path '" + normalized + "' cannot be resolved (" + ec.message() + ")";
        return false;
    }
    auto r = realRoot.begin();
    auto p = real.begin();
    for (; r != realRoot.end() && !r->empty(); ++r, ++p)
        if (p == real.end() || *p != *r) {
            error = "path '" + normalized + "' leads outside content/ (to " + real.string() + ")";
            return false;
        }
    out = real;
    return true;
}

std::string ContentPath::stem(std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = last.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? last : last.substr(0, dot));
}

std::string ContentPath::extension(std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = last.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(last.substr(dot));
}

}  // namespace engine
