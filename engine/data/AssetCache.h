#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// Every asset loaded from content/, once per path and kind, shared by whoever asks. Kinds plug
// in their own loader, so a module above the data layer (audio's clips) can add one without
// this file knowing about it. Safe to use from the scene-parsing thread and from several threads
// at once: a file is loaded once however many ask for it together.
class AssetCache {
public:
    // `file` is the file found on disk; `label` its content-relative name, for messages. Errors
    // start with the label.
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                        const std::string& label, std::string& error)>;

    static AssetCache& instance();

    // Forgets every loaded asset: they belong to the old folder.
    void setContentRoot(std::filesystem::path root);
    std::filesystem::path contentRoot() const;

    // A path with no extension tries `extensions` in order ("audio/Hit" -> audio/Hit.ogg, then
    // .wav...). `folder` goes in front of every path of the kind: templates are named
    // "effects/Landing" but live in templates/.
    void registerKind(std::string kind, Loader loader, std::vector<std::string> extensions = {".json"},
                      std::string folder = {});
    bool hasKind(std::string_view kind) const;

    // Kinds whose files are worth loading ahead, on the loading thread, when a scene names them
    // (audio clips, materials), so that building the scene on the main thread finds them cached.
    void setPreloaded(std::string_view kind, bool preload);
    // Kinds whose loader loads no other asset (clips, materials): their files load side by side
    // with any other load. The rest load one at a time, so templates that copy each other are
    // found out rather than waiting on each other.
    void setIndependent(std::string_view kind, bool independent);
    // Loads `path` as the first preloaded kind that has a file for it; nothing when none has.
    // Failures are left for the scene's build to report.
    std::shared_ptr<Asset> preload(std::string_view path);
    // The same as the given kind, preloaded or not (a field that says which kind it holds).
    std::shared_ptr<Asset> preload(std::string_view path, std::string_view kind);
    // What an earlier load or preload of these very words gave, without touching the disk;
    // null when there was none. An empty kind means any preloaded kind, as preload(path) tries.
    std::shared_ptr<Asset> findLoaded(std::string_view path, std::string_view kind = {}) const;

    // Null with `error` set when the path leaves content/, no file matches or the loader refuses
    // it. Refusals are not remembered: a fixed file loads on the next try.
    std::shared_ptr<Asset> load(std::string_view path, std::string_view kind, std::string& error);
    template <class T>
    std::shared_ptr<T> load(std::string_view path, std::string& error) {
        auto a = load(path, T::kAssetKind, error);
        auto typed = std::dynamic_pointer_cast<T>(a);
        if (a && !typed) error = "asset '" + std::string(path) + "' is not a " + T::kAssetKind;
        return typed;
    }

    // The content-relative file a path of the kind maps to ("materials/Line.json"); empty with
    // `error` set when there is none.
    std::string locate(std::string_view path, std::string_view kind, std::string& error) const;

    void clear();
    std::size_t size() const;

private:
    AssetCache();
    struct Kind {
        Loader loader;
        std::vector<std::string> extensions;
        std::string folder;
        bool preload = false;
    };
    // `missing` (when given) is set when no file was found for the path, or it is refused.
    std::shared_ptr<Asset> loadAs(std::string_view path, std::string_view kind, std::string& error,
                                  bool* missing);
    static std::string locateIn(const std::filesystem::path& root, std::string_view path,
                                std::string_view kind, const Kind& k, std::string& normalized,
                                std::string& error);

    // Guards the tables below; never held while a loader runs.
    mutable std::mutex mutex_;
    std::condition_variable settled_;  // a load in flight has ended
    // Held while a loader of a kind that is not independent runs. Recursive: a template's loader
    // loads the templates it copies.
    std::recursive_mutex nested_;
    std::filesystem::path root_ = "content";
    unsigned generation_ = 0;  // bumped when the tables are cleared: loads begun before do not land
    std::map<std::string, Kind, std::less<>> kinds_;
    std::map<std::string, bool, std::less<>> independent_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded_;     // by kind and file
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> byRequest_;  // by kind and path as asked
    std::map<std::string, std::thread::id, std::less<>> loading_;           // by kind and file: who loads it
};

}  // namespace engine
