/*
 * Turns a kind and a path into a shared asset, reading each file through the loader its kind
 * registered. Requests funnel into loadAs, which first looks the wording up in byRequest_, then
 * finds the file with locateIn and looks it up in loaded_, and only then runs the loader. mutex_
 * covers the tables but is let go around disk probing and loaders, so a load compares generation_
 * before and after to notice that the cache was cleared meanwhile. Kinds must be registered before
 * anything of theirs is loaded.
 */
#include "engine/data/AssetCache.h"

#include <system_error>

#include "engine/audio/AudioClip.h"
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
    // Has to follow registerKind: setPreloaded ignores a kind that is not in the table yet.
    setPreloaded(Material::kAssetKind, true);
    setIndependent(Material::kAssetKind, true);
    // Registered by the runtime; whatever loads them, clips load nothing else.
    setIndependent(AudioClip::kAssetKind, true);
    registerKind(Template::kAssetKind, &Template::load, {".json"}, "templates/");
}

void AssetCache::setContentRoot(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    // Only the cache's own references go; whoever still holds an asset keeps it alive. loading_ is
    // left alone, because a load under way erases its own entry when it ends.
    loaded_.clear();
    byRequest_.clear();
    ++generation_;
    ContentPath::forgetRoots();
}

std::filesystem::path AssetCache::contentRoot() const {
    std::lock_guard lock(mutex_);
    return root_;
}

void AssetCache::registerKind(std::string kind, Loader loader, std::vector<std::string> extensions,
                              std::string folder) {
    std::lock_guard lock(mutex_);
    // Registering a kind again replaces the whole entry, so its preload flag falls back to false.
    // The independent flag lives in its own table and survives.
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

// Works before the kind is registered, unlike setPreloaded, since the flag is kept by name in a
// separate table.
void AssetCache::setIndependent(std::string_view kind, bool independent) {
    std::lock_guard lock(mutex_);
    independent_[std::string(kind)] = independent;
}

std::shared_ptr<Asset> AssetCache::findLoaded(std::string_view path, std::string_view kind) const {
    std::lock_guard lock(mutex_);
    std::string request;
    auto lookup = [&](std::string_view k) -> std::shared_ptr<Asset> {
        request.assign(k).append(1, ':').append(path);
        auto it = byRequest_.find(request);
        return it == byRequest_.end() ? nullptr : it->second;
    };
    if (!kind.empty()) return lookup(kind);
    // Only the first preloaded kind with a file counts; a later kind's entry is not what preload
    // would give unless no earlier one has the path.
    for (auto& [name, k] : kinds_)
        if (k.preload)
            if (auto a = lookup(name)) return a;
    return nullptr;
}

std::shared_ptr<Asset> AssetCache::preload(std::string_view path) {
    std::vector<std::string> kinds;
    {
        // Names are copied out because loadAs locks mutex_ itself, and that mutex is not
        // recursive.
        std::lock_guard lock(mutex_);
        for (auto& [name, k] : kinds_)
            if (k.preload) kinds.push_back(name);
    }
    for (auto& kind : kinds) {
        std::string error;
        bool missing = false;
        auto asset = loadAs(path, kind, error, &missing);
        // A null asset with missing still false means a file was found and its loader refused it:
        // that ends the search, and later kinds are not tried. Kinds come in name order, as the
        // map sorts them.
        if (!missing) return asset;
    }
    return nullptr;
}

std::shared_ptr<Asset> AssetCache::preload(std::string_view path, std::string_view kind) {
    std::string error;
    return loadAs(path, kind, error, nullptr);
}

std::string AssetCache::locateIn(const std::filesystem::path& root, std::string_view path,
                                 std::string_view kind, const Kind& k, std::string& normalized,
                                 std::string& error) {
    std::string why;
    if (!ContentPath::normalize(path, normalized, why)) {
        error = why;
        return {};
    }
    // The kind's own extension is dropped so both spellings meet: for templates,
    // "effects/Landing.json" and "effects/Landing" both give the base "templates/effects/Landing".
    // The caller gets normalized without folder or extension.
    std::string ext = ContentPath::extension(normalized);
    for (auto& e : k.extensions)
        if (ext == e) normalized.resize(normalized.size() - e.size());
    std::string base = k.folder + normalized;
    std::error_code ec;
    // A link inside content/ may point anywhere; what it lands on must still be content.
    auto inside = [&](const std::string& label) {
        std::filesystem::path real;
        if (ContentPath::resolve(root, label, real, why)) return true;
        error = std::string(kind) + " '" + std::string(path) + "': " + why;
        return false;
    };
    // The first extension with a file decides. If that file resolves outside the content folder
    // the search fails there, with the error set by inside, rather than going on to the next
    // extension.
    for (auto& e : k.extensions)
        if (std::filesystem::is_regular_file(root / (base + e), ec)) return inside(base + e) ? base + e : "";
    if (k.extensions.empty() && std::filesystem::is_regular_file(root / base, ec))
        return inside(base) ? base : "";

    std::string tried;
    // Extensions .ogg, .wav and .mp3 on base "audio/Hit" read "audio/Hit.ogg, .wav or .mp3".
    for (std::size_t i = 0; i < k.extensions.size(); ++i)
        tried +=
            (i == 0 ? base : std::string(i + 1 == k.extensions.size() ? " or " : ", ")) + k.extensions[i];
    if (tried.empty()) tried = base;
    error = std::string(kind) + " '" + std::string(path) + "' not found (no file " + tried + " in content/)";
    return {};
}

std::string AssetCache::locate(std::string_view path, std::string_view kind, std::string& error) const {
    std::unique_lock lock(mutex_);
    auto k = kinds_.find(kind);
    if (k == kinds_.end()) {
        error = "no loader for assets of kind '" + std::string(kind) + "'";
        return {};
    }
    // Copied so the disk can be probed without the lock while another thread registers kinds or
    // changes the root.
    const Kind found = k->second;
    const std::filesystem::path root = root_;
    lock.unlock();
    std::string normalized;
    return locateIn(root, path, kind, found, normalized, error);
}

std::shared_ptr<Asset> AssetCache::load(std::string_view path, std::string_view kind, std::string& error) {
    return loadAs(path, kind, error, nullptr);
}

std::shared_ptr<Asset> AssetCache::loadAs(std::string_view path, std::string_view kind, std::string& error,
                                          bool* missing) {
    // Asked before in these very words: no trip to the file system (a scene names one material
    // from thousands of objects).
    std::string request = std::string(kind) + ':' + std::string(path);
    std::unique_lock lock(mutex_);
    for (;;) {
        auto k = kinds_.find(kind);
        if (k == kinds_.end()) {
            error = "no loader for assets of kind '" + std::string(kind) + "'";
            if (missing) *missing = true;
            return nullptr;
        }
        if (auto it = byRequest_.find(request); it != byRequest_.end()) return it->second;
        const Kind found = k->second;
        const std::filesystem::path root = root_;
        // Taken together with the root: a different value later means the label may belong to a
        // folder no longer in use.
        const unsigned generation = generation_;
        auto ind = independent_.find(kind);
        const bool independent = ind != independent_.end() && ind->second;
        lock.unlock();

        // Taken only while mutex_ is free. A loader's thread holds nested_ and then wants mutex_,
        // so the opposite order could deadlock. Declared inside the loop, it is released on every
        // return and on starting over.
        std::unique_lock<std::recursive_mutex> nested;
        if (!independent) nested = std::unique_lock(nested_);
        std::string normalized;
        std::string label = locateIn(root, path, kind, found, normalized, error);
        if (label.empty()) {
            if (missing) *missing = true;
            return nullptr;
        }
        // Keyed by file, not wording: two spellings of one path share a loaded_ entry and get one
        // byRequest_ entry each.
        std::string key = std::string(kind) + ':' + label;
        lock.lock();
        // Someone else loading the same file: wait for theirs. A loader asking for its own file
        // again (a template that copies itself) loads it again, and its own check says why.
        bool mine = false;
        for (;;) {
            if (generation != generation_) break;
            if (auto it = loaded_.find(key); it != loaded_.end()) {
                byRequest_.emplace(std::move(request), it->second);
                return it->second;
            }
            auto l = loading_.find(key);
            if (l == loading_.end()) {
                loading_.emplace(key, std::this_thread::get_id());
                mine = true;
                break;
            }
            // Leaves mine false, so the inner load does not erase the entry that the outer one
            // still owns.
            if (l->second == std::this_thread::get_id()) break;
            // All files share this condition, so a wake proves nothing and the loop checks again.
            // If the other load failed, one waiter finds no entry and tries the file itself.
            settled_.wait(lock);
        }
        if (generation != generation_) continue;  // cleared meanwhile: start over in the new folder
        lock.unlock();
        std::shared_ptr<Asset> asset = found.loader(root / label, label, error);
        // Done before the tables show the asset to other threads.
        if (asset) asset->setAssetPath(normalized);
        lock.lock();
        if (mine) loading_.erase(key);
        settled_.notify_all();
        if (!asset) {
            if (error.empty()) error = label + ": refused by its loader";
            return nullptr;
        }
        // From a folder given up meanwhile: the caller gets it, the cache does not keep it.
        if (generation == generation_) {
            loaded_.emplace(std::move(key), asset);
            byRequest_.emplace(std::move(request), asset);
        }
        return asset;
    }
}

void AssetCache::clear() {
    std::lock_guard lock(mutex_);
    loaded_.clear();
    byRequest_.clear();
    ++generation_;
}

// Counts files, however many spellings led to each.
std::size_t AssetCache::size() const {
    std::lock_guard lock(mutex_);
    return loaded_.size();
}

}  // namespace engine
