#include "engine/data/AssetCache.h"

#include <system_error>

#include "engine/data/ContentPath.h"
#include "engine/data/Material.h"
#include "engine/data/Template.h"

namespace engine {

AssetCache& AssetCache::instance() {
    static AssetCache cache;
    return cache;
}

AssetCache::AssetCache() {
    registerKind(Material::kAssetKind, &Material::load);
    setPreloaded(Material::kAssetKind, true);
    registerKind(Template::kAssetKind, &Template::load, {".json"}, "templates/");
}

void AssetCache::setContentRoot(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    loaded_.clear();
    byRequest_.clear();
}

std::filesystem::path AssetCache::contentRoot() const {
    std::lock_guard lock(mutex_);
    return root_;
}

void AssetCache::registerKind(std::string kind, Loader loader, std::vector<std::string> extensions,
                              std::string folder) {
    std::lock_guard lock(mutex_);
    kinds_[std::move(kind)] = Kind{std::move(loader), std::move(extensions), std::move(folder)};
}

bool AssetCache::hasKind(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    return kinds_.find(kind) != kinds_.end();
}

void AssetCache::setPreloaded(std::string_view kind, bool preload) {
    std::lock_guard lock(mutex_);
    if (auto k = kinds_.find(kind); k != kinds_.end()) k->second.preload = preload;
}

std::shared_ptr<Asset> AssetCache::preload(std::string_view path) {
    std::vector<std::string> kinds;
    {
        std::lock_guard lock(mutex_);
        for (auto& [name, k] : kinds_)
            if (k.preload) kinds.push_back(name);
    }
    for (auto& kind : kinds) {
        std::string error;
        if (locate(path, kind, error).empty()) continue;
        return load(path, kind, error);
    }
    return nullptr;
}

std::string AssetCache::locateLocked(std::string_view path, std::string_view kind, const Kind& k,
                                     std::string& normalized, std::string& error) const {
    std::string why;
    if (!ContentPath::normalize(path, normalized, why)) {
        error = why;
        return {};
    }
    std::string ext = ContentPath::extension(normalized);
    for (auto& e : k.extensions)
        if (ext == e) normalized.resize(normalized.size() - e.size());
    std::string base = k.folder + normalized;
    std::error_code ec;
    // A link inside content/ may point anywhere; what it lands on must still be content.
    auto inside = [&](const std::string& label) {
        std::filesystem::path real;
        if (ContentPath::resolve(root_, label, real, why)) return true;
        error = std::string(kind) + " '" + std::string(path) + "': " + why;
        return false;
    };
    for (auto& e : k.extensions)
        if (std::filesystem::is_regular_file(root_ / (base + e), ec)) return inside(base + e) ? base + e : "";
    if (k.extensions.empty() && std::filesystem::is_regular_file(root_ / base, ec)) return inside(base) ? base : "";

    std::string tried;
    for (std::size_t i = 0; i < k.extensions.size(); ++i)
        tried +=
            (i == 0 ? base : std::string(i + 1 == k.extensions.size() ? " or " : ", ")) + k.extensions[i];
    if (tried.empty()) tried = base;
    error = std::string(kind) + " '" + std::string(path) + "' not found (no file " + tried + " in content/)";
    return {};
}

std::string AssetCache::locate(std::string_view path, std::string_view kind, std::string& error) const {
    std::lock_guard lock(mutex_);
    auto k = kinds_.find(kind);
    if (k == kinds_.end()) {
        error = "no loader for assets of kind '" + std::string(kind) + "'";
        return {};
    }
    std::string normalized;
    return locateLocked(path, kind, k->second, normalized, error);
}

std::shared_ptr<Asset> AssetCache::load(std::string_view path, std::string_view kind, std::string& error) {
    std::lock_guard lock(mutex_);
    auto k = kinds_.find(kind);
    if (k == kinds_.end()) {
        error = "no loader for assets of kind '" + std::string(kind) + "'";
        return nullptr;
    }
    // Asked before in these very words: no trip to the file system (a scene names one material
    // from thousands of objects).
    std::string request = std::string(kind) + ':' + std::string(path);
    if (auto it = byRequest_.find(request); it != byRequest_.end()) return it->second;
    std::string normalized;
    std::string label = locateLocked(path, kind, k->second, normalized, error);
    if (label.empty()) return nullptr;
    std::string key = std::string(kind) + ':' + label;
    if (auto it = loaded_.find(key); it != loaded_.end()) {
        byRequest_.emplace(std::move(request), it->second);
        return it->second;
    }
    // Copy the loader: a nested load may register kinds and move the map's nodes' contents.
    Loader loader = k->second.loader;
    std::shared_ptr<Asset> asset = loader(root_ / label, label, error);
    if (!asset) {
        if (error.empty()) error = label + ": refused by its loader";
        return nullptr;
    }
    asset->setAssetPath(normalized);
    loaded_.emplace(std::move(key), asset);
    byRequest_.emplace(std::move(request), asset);
    return asset;
}

void AssetCache::clear() {
    std::lock_guard lock(mutex_);
    loaded_.clear();
    byRequest_.clear();
}

std::size_t AssetCache::size() const {
    std::lock_guard lock(mutex_);
    return loaded_.size();
}

}  // namespace engine
