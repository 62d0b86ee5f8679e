#include "engine/data/SceneManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/WorkerPool.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/ContentPath.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneFile.h"
#include "engine/data/Template.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
const char* kBuildList = "build.json";

// An asset to load ahead; no kind: the first preloaded kind with a file for the path.
using Wanted = std::pair<std::string, std::string>;  // path, kind

// Views into the parsed files and the registry, alive while they are collected.
using Named = std::set<std::pair<std::string_view, std::string_view>>;

// Every {"asset": path} in `j` ({"template": path} for templates).
void collectNamed(const nlohmann::json& j, const char* kind, Named& out) {
    if (j.is_object()) {
        const char* key = kind && std::strcmp(kind, Template::kAssetKind) == 0 ? "template" : "asset";
        if (auto a = j.find(key); a != j.end() && a->is_string() && j.size() == 1) {
            out.emplace(a->get_ref<const std::string&>(), kind ? std::string_view(kind) : std::string_view());
            return;
        }
        if (kind) return;
        for (auto& [name, value] : j.items())
            if (value.is_structured()) collectNamed(value, kind, out);
    } else if (j.is_array()) {
        // Long lists of numbers, or of short lists of numbers (an animation's keys), are common:
        // only lists and objects can hold a name.
        for (const auto& value : j.get_ref<const nlohmann::json::array_t&>()) {
            if (value.is_object()) {
                collectNamed(value, kind, out);
            } else if (value.is_array()) {
                const auto& inner = value.get_ref<const nlohmann::json::array_t&>();
                if (std::any_of(inner.begin(), inner.end(),
                                [](const nlohmann::json& e) { return e.is_structured(); }))
                    collectNamed(value, kind, out);
            }
        }
    }
}

void collectField(const FieldInfo* f, const nlohmann::json& value, Named& out) {
    if (f && !f->mayNameAssets) return;
    collectNamed(value, f ? f->assetKind : nullptr, out);
}

void collectAssets(const SceneData& data, std::set<const SceneData*>& seen, Named& out) {
    if (!seen.insert(&data).second) return;
    for (const auto& o : data.objects) {
        for (const auto& c : o.components)
            for (auto& [name, value] : c.fields.items()) collectField(c.type->field(name), value, out);
        for (const auto& v : o.overrides) {
            const TypeInfo* type = TypeRegistry::find(v.type);
            collectField(type ? type->field(v.field) : nullptr, v.value, out);
        }
        if (o.copyOf) collectAssets(o.copyOf->data(), seen, out);
    }
}

constexpr std::size_t kPreloadThreads = 4;

// Loads `wanted` into the cache, on up to kPreloadThreads workers (this thread among them): a clip's
// header and first piece take milliseconds, and the materials need not wait for them.
void preloadAll(const std::vector<Wanted>& wanted) {
    AssetCache& cache = AssetCache::instance();
    std::vector<const Wanted*> todo;
    for (const auto& w : wanted) {
        if (auto a = cache.findLoaded(w.first, w.second))
            a->prepare();
        else
            todo.push_back(&w);
    }
    // Handing a job over costs more than a material takes to load: helpers only for what may be
    // a clip.
    std::size_t slow = 0;
    for (const Wanted* w : todo)
        if (w->second.empty() || w->second == AudioClip::kAssetKind) ++slow;
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next++) < todo.size();) {
            const Wanted& w = *todo[i];
            auto a = w.second.empty() ? cache.preload(w.first) : cache.preload(w.first, w.second);
            if (a) a->prepare();
        }
    };
    WorkerPool& pool = WorkerPool::shared();
    std::vector<std::future<void>> helpers;
    for (std::size_t n = 1; n < std::min(slow, kPreloadThreads); ++n) helpers.push_back(pool.submit(run));
    run();
    for (auto& h : helpers) pool.wait(h);
}

// On the loading thread, after the parse: the clips, materials and other assets the scene names
// are loaded into the cache there, so the build on the main thread does not open, read or decode
// a file. Fields that say which kind they hold load as that kind.
void preloadAssets(const SceneData& data) {
    std::set<const SceneData*> seen;
    Named found;
    collectAssets(data, seen, found);
    // Clips first: they take longest.
    std::vector<Wanted> wanted;
    for (const auto& [path, kind] : found)
        if (kind == AudioClip::kAssetKind) wanted.emplace_back(path, kind);
    for (const auto& [path, kind] : found)
        if (kind != AudioClip::kAssetKind) wanted.emplace_back(path, kind);
    preloadAll(wanted);
}

// Every {"asset": "path"} written in the file's text, found without parsing it, so the assets can
// load while the parse runs. Only the plain form counts (no escapes); the parse's own list, after,
// is the one that decides.
std::vector<Wanted> assetsNamedIn(const std::string& text) {
    static constexpr std::string_view kKey = "\"asset\"";
    static const std::boyer_moore_horspool_searcher search(kKey.begin(), kKey.end());
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::set<std::string> paths;
    std::vector<Wanted> out;
    const std::size_t n = text.size();
    auto next = [&](std::size_t from) -> std::size_t {
        auto it = std::search(text.begin() + std::ptrdiff_t(from), text.end(), search);
        return it == text.end() ? std::string::npos : std::size_t(it - text.begin());
    };
    for (std::size_t at = next(0); at != std::string::npos; at = next(at + 1)) {
        std::size_t b = at;
        while (b > 0 && space(text[b - 1])) --b;
        if (b == 0 || text[b - 1] != '{') continue;
        std::size_t i = at + kKey.size();
        while (i < n && space(text[i])) ++i;
        if (i >= n || text[i] != ':') continue;
        ++i;
        while (i < n && space(text[i])) ++i;
        if (i >= n || text[i] != '"') continue;
        const std::size_t first = ++i;
        while (i < n && text[i] != '"' && text[i] != '\\') ++i;
        if (i >= n || text[i] != '"') continue;
        const std::size_t last = i++;
        while (i < n && space(text[i])) ++i;
        if (i >= n || text[i] != '}' || last == first) continue;
        std::string p = text.substr(first, last - first);
        if (paths.insert(p).second) out.emplace_back(std::move(p), "");
    }
    return out;
}

// The load's head start: what the scene file names, loaded while it is parsed.
void preloadAhead(const std::string& contentPath) {
    std::filesystem::path real;
    std::string why;
    if (!ContentPath::resolve(AssetCache::instance().contentRoot(), contentPath, real, why)) return;
    if (!ContentPath::checkReadable(real, ContentPath::kMaxTextBytes, why)) return;  // the load says why
    std::ifstream in(real, std::ios::binary | std::ios::ate);
    if (!in) return;
    const std::streamoff size = in.tellg();
    if (size <= 0) return;
    std::string text(std::size_t(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return;
    preloadAll(assetsNamedIn(text));
}
}  // namespace

SceneManager& SceneManager::instance() {
    static SceneManager m;
    return m;
}

SceneManager::SceneManager() { install(); }
SceneManager::~SceneManager() {
    for (auto& f : releases_) f.wait();
}

void SceneManager::install() {
    Engine::Hooks& hooks = Engine::instance().hooks();
    hooks.activateScenes = [this] { activatePending(); };
    if (!resetInstalled_) {
        hooks.onReset.push_back([this] { reset(); });
        resetInstalled_ = true;
    }
}

void SceneManager::setContentRoot(std::filesystem::path dir) {
    AssetCache::instance().setContentRoot(std::move(dir));
    buildListRead_ = false;
    buildScenes_.clear();
    buildNames_.clear();
    buildListError_.clear();
}

std::filesystem::path SceneManager::contentRoot() const { return AssetCache::instance().contentRoot(); }

void SceneManager::readBuildList() {
    if (buildListRead_) return;
    buildListRead_ = true;
    nlohmann::json j;
    if (!JsonFile::read(contentRoot() / kBuildList, kBuildList, j, buildListError_)) return;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        buildListError_ = std::string(kBuildList) + ": field 'scenes': expected a list of scene paths";
        return;
    }
    std::vector<std::string> scenes;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        std::string path, why;
        if (!e.is_string() || !ContentPath::normalize(e.get<std::string>(), path, why)) {
            buildListError_ = std::string(kBuildList) + ": field 'scenes', entry " + std::to_string(i) +
                              ": " + (e.is_string() ? why : "expected a content-relative path");
            return;
        }
        scenes.push_back(std::move(path));
    }
    buildScenes_ = std::move(scenes);
    buildNames_.assign(buildScenes_.size(), std::nullopt);
}

const std::vector<std::string>& SceneManager::buildScenes() {
    readBuildList();
    return buildScenes_;
}

const std::string& SceneManager::nameAt(int index) {
    auto& cached = buildNames_[index];
    if (!cached) {
        // Only the name is read here; the full parse waits for a load.
        std::filesystem::path real;
        std::string why;
        if (ContentPath::resolve(contentRoot(), buildScenes_[index], real, why))
            cached = SceneFile::peekName(real);
        if (!cached) cached = ContentPath::stem(buildScenes_[index]);
    }
    return *cached;
}

int SceneManager::buildIndexOf(std::string_view name) {
    readBuildList();
    for (int i = 0; i < int(buildScenes_.size()); ++i)
        if (nameAt(i) == name) return i;
    return -1;
}

int SceneManager::indexOfPath(std::string_view contentPath) {
    readBuildList();
    for (int i = 0; i < int(buildScenes_.size()); ++i)
        if (buildScenes_[i] == contentPath) return i;
    return -1;
}

bool SceneManager::pathFor(std::string_view name, std::string& path, int& index, std::string& error) {
    index = buildIndexOf(name);
    if (index < 0) {
        error = "Scene '" + std::string(name) + "' is not in " + kBuildList +
                (buildListError_.empty() ? "" : " (" + buildListError_ + ")");
        return false;
    }
    path = buildScenes_[index];
    return true;
}

bool SceneManager::pathFor(int buildIndex, std::string& path, std::string& error) {
    readBuildList();
    if (buildIndex < 0 || buildIndex >= int(buildScenes_.size())) {
        error = "Scene index " + std::to_string(buildIndex) + " is not in " + kBuildList + " (it lists " +
                std::to_string(buildScenes_.size()) + " scenes" +
                (buildListError_.empty() ? "" : "; " + buildListError_) + ")";
        return false;
    }
    path = buildScenes_[buildIndex];
    return true;
}

bool SceneManager::loadScene(std::string_view name, std::string* error) {
    std::string path, why;
    int index = -1;
    if (!pathFor(name, path, index, why)) {
        Log::error(why);
        if (error) *error = why;
        return false;
    }
    return loadPath(path, index, error);
}

bool SceneManager::loadScene(int buildIndex, std::string* error) {
    std::string path, why;
    if (!pathFor(buildIndex, path, why)) {
        Log::error(why);
        if (error) *error = why;
        return false;
    }
    return loadPath(path, buildIndex, error);
}

bool SceneManager::loadFile(std::string_view contentPath, std::string* error) {
    std::string path, why;
    if (!ContentPath::normalize(contentPath, path, why)) {
        why = std::string(contentPath) + ": " + why;
        Log::error(why);
        if (error) *error = why;
        return false;
    }
    return loadPath(path, indexOfPath(path), error);
}

bool SceneManager::loadParsed(const std::shared_ptr<const SceneData>& data, std::string* error) {
    std::string why = "no scene to load";
    if (!data || !activate(data, -1, why)) {
        Log::error(why);
        if (error) *error = why;
        return false;
    }
    if (error) error->clear();
    return true;
}

bool SceneManager::loadPath(const std::string& path, int buildIndex, std::string* error) {
    std::string why;
    auto data = SceneFile::parse(path, why);
    if (!data || !activate(data, buildIndex, why)) {
        Log::error(why);
        if (error) *error = why;
        return false;
    }
    if (error) error->clear();
    return true;
}

bool SceneManager::activate(const std::shared_ptr<const SceneData>& data, int buildIndex,
                            std::string& error) {
    World& world = World::current();
    const int old = world.activeSceneId();
    const int handle = nextHandle_++;
    // Built before the old scene goes, so a refused file leaves it standing.
    world.setActiveSceneId(handle);
    std::vector<SceneObject*> built;
    if (!SceneFile::build(*data, built, error)) {
        world.setActiveSceneId(old);
        return false;
    }
    replace(old, handle, buildIndex, data, built);
    return true;
}

void SceneManager::replace(int oldScene, int handle, int buildIndex,
                           const std::shared_ptr<const SceneData>& data,
                           const std::vector<SceneObject*>& built) {
    World& world = World::current();
    std::vector<Ref<SceneObject>> roots(built.begin(), built.end());
    world.destroyScene(oldScene);
    releaseLater(std::move(active_.data_));
    active_ = Scene(handle, buildIndex, data);
    if (activating_) activating_(active_);
    // A hook may destroy or reparent a later root; the handles notice.
    for (auto& r : roots)
        if (SceneObject* o = r.get()) world.finishConstruction(*o);
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) fn(active_);
}

void SceneManager::buildSlice(AsyncLoad& load) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    World& world = World::current();
    if (!load.builder_) {
        load.handle_ = nextHandle_++;
        load.stage_ = world.openStage(load.handle_);
        load.builder_ = std::make_unique<SceneBuilder>(*load.result_.data);
    }
    ++load.slices_;
    const bool whole = waitForParses_ || (sliceSeconds_ <= 0 && sliceSteps_ <= 0);
    const auto until =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(sliceSeconds_));
    world.setBuildStage(load.stage_);
    bool ok = true;
    for (int steps = 1; ok && !load.builder_->finished(); ++steps) {
        ok = load.builder_->step();
        if (whole) continue;
        if ((sliceSteps_ > 0 && steps >= sliceSteps_) || (sliceSeconds_ > 0 && Clock::now() >= until)) break;
    }
    world.setBuildStage(0);
    load.sliceWasLong_ = !whole && sliceSeconds_ > 0 && Clock::now() - start > (until - start) / 2;
    if (!ok) {
        // Reported where an activation would have come, as a refusal found while building.
        load.buildError_ = load.builder_->error();
        load.builder_.reset();
        world.discardStage(load.stage_);
        load.stage_ = 0;
    }
    load.built_ = !ok || load.builder_->finished();
}

void SceneManager::activateBuilt(AsyncLoad& load) {
    World& world = World::current();
    const int old = world.activeSceneId();
    world.setActiveSceneId(load.handle_);
    std::vector<SceneObject*> built = load.builder_->roots();
    // Linked in where a build at this point would have left them, before the old scene goes.
    world.commitStage(load.stage_);
    load.stage_ = 0;
    // Its bookkeeping for thousands of objects is freed in the next frame, not in this one.
    spent_ = std::move(load.builder_);
    replace(old, load.handle_, load.buildIndex_, load.result_.data, built);
}

template <class P>
void SceneManager::freeAside(P owner) {
    std::erase_if(releases_, [](std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    releases_.push_back(WorkerPool::shared().submit([o = std::move(owner)]() mutable { o.reset(); }));
}

void SceneManager::releaseLater(std::shared_ptr<const SceneData> data) {
    // Held elsewhere too (a Scene handle kept by the game), the last holder frees it.
    if (!data || data.use_count() > 1) return;
    freeAside(std::move(data));
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    std::string path, why;
    int index = -1;
    bool ok = pathFor(name, path, index, why);
    return startAsync(std::string(name), ok ? path : std::string(), index, ok ? std::string() : why);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    std::string path, why;
    bool ok = pathFor(buildIndex, path, why);
    return startAsync(std::to_string(buildIndex), ok ? path : std::string(), buildIndex,
                      ok ? std::string() : why);
}

std::shared_ptr<AsyncLoad> SceneManager::loadFileAsync(std::string_view contentPath) {
    std::string path, why;
    if (!ContentPath::normalize(contentPath, path, why))
        return startAsync(std::string(contentPath), {}, -1, std::string(contentPath) + ": " + why);
    return startAsync(std::string(contentPath), path, indexOfPath(path), {});
}

std::shared_ptr<AsyncLoad> SceneManager::startAsync(std::string request, const std::string& path,
                                                    int buildIndex, std::string error) {
    auto load = std::make_shared<AsyncLoad>();
    load->request_ = std::move(request);
    load->buildIndex_ = buildIndex;
    if (!error.empty()) {
        finish(*load, std::move(error));
        return load;
    }
    AsyncLoad* raw = load.get();
    load->parse_ = WorkerPool::shared().submit([raw, path] {
        WorkerPool& pool = WorkerPool::shared();
        // The clips' headers need the decoder library; the first load opens it alongside the parse.
        static std::atomic<bool> decoderAsked{false};
        if (!decoderAsked.exchange(true)) pool.post([] { AudioClip::prepareDecoder(); });
        std::future<void> ahead = pool.submit([path] { preloadAhead(path); });
        AsyncLoad::Parsed out;
        out.data = SceneFile::parse(path, out.error, [raw](float f) { raw->progress_.store(0.9f * f); });
        if (out.data) preloadAssets(*out.data);
        pool.wait(ahead);
        if (out.data) raw->progress_.store(0.9f);
        return out;
    });
    // The registry settles its tables on first use: here, while the worker reads the file (its
    // first lookup waits for this one).
    TypeRegistry::all();
    pending_.push_back(load);
    return load;
}

bool SceneManager::finish(AsyncLoad& load, std::string error) {
    if (!error.empty()) Log::error(error);
    load.error_ = std::move(error);
    if (load.error_.empty()) load.progress_.store(1.0f);
    load.done_.store(true);
    return load.error_.empty();
}

void SceneManager::releaseSpent() {
    // A big build's bookkeeping (a builder for every template copy) takes a while to free: on a
    // worker, like a replaced scene's parsed file. It touches nothing of the world.
    constexpr std::size_t kFreeAside = 1000;
    if (!spent_ || spent_->objectCount() < kFreeAside) {
        spent_.reset();
        return;
    }
    freeAside(std::move(spent_));
}

void SceneManager::activatePending() {
    releaseSpent();
    while (!pending_.empty()) {
        std::shared_ptr<AsyncLoad> load = pending_.front();
        // Fixed-step runs wait for the parse so a load lands on the same frame every time.
        if (waitForParses_) load->waitForParse();
        if (!load->parsed()) return;
        if (!load->taken_) {
            load->result_ = load->parse_.get();
            load->taken_ = true;
        }
        if (!load->result_.data) {
            pending_.pop_front();
            finish(*load, load->result_.error);
            continue;  // a refused file takes no turn
        }
        // Held back or not, the objects are built ahead, unseen, a slice per frame.
        if (!load->built_) {
            buildSlice(*load);
            // A build that took more than one slice, or most of its only one, is linked in at
            // the next activation point: the frame that builds does not also wake the scene.
            if (!load->built_ || load->slices_ > 1 || load->sliceWasLong_) return;
        }
        if (!load->allowSceneActivation()) return;
        pending_.pop_front();
        if (load->buildError_.empty()) activateBuilt(*load);
        load->result_.data.reset();
        finish(*load, load->buildError_);
        return;  // one scene per frame
    }
}

Scene SceneManager::getSceneByName(std::string_view name) const {
    return active_.isValid() && active_.name() == name ? active_ : Scene();
}

Scene SceneManager::getSceneByBuildIndex(int buildIndex) const {
    return active_.isValid() && buildIndex >= 0 && active_.buildIndex() == buildIndex ? active_ : Scene();
}

int SceneManager::addSceneLoadedListener(SceneLoaded fn) {
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void SceneManager::removeSceneLoadedListener(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

void SceneManager::reset() {
    // Waits for parses in flight: their workers read the content folder.
    for (auto& load : pending_) {
        load->waitForParse();
        // The engine's reset has already taken every staged object with the world.
        World::current().discardStage(load->stage_);
        load->stage_ = 0;
        load->builder_.reset();
        // Done, so nobody polls it forever; not logged, the reset was asked for.
        load->error_ = "the load of '" + load->request_ + "' was cancelled by an engine reset";
        load->done_.store(true);
    }
    pending_.clear();
    spent_.reset();
    active_ = Scene();
    for (auto& f : releases_) f.wait();  // the frees in flight
    releases_.clear();
    World::current().setActiveSceneId(0);
    AssetCache::instance().clear();
}

}  // namespace engine
