/*
 * Gives the data tests components to load and a throwaway content folder to load them from. A test
 * passes scene text to loadText, which writes it to the temporary folder and has the scene manager
 * load it; the LoadRecorder hooks then append to static lists that the test reads. Those lists and
 * the manager's content root outlive a single test, so SetUp and TearDown reset them.
 */
#include "DataTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/core/TypeRegistry.h"
#include "engine/data/SceneManager.h"

namespace datatest {

TONVIA_TEST_COMPONENT(LoadTarget);
TONVIA_TEST_COMPONENT(LoadProbe);
TONVIA_TEST_COMPONENT(LoadRecorder);

void LoadTarget::describe(engine::TypeBuilder<LoadTarget>& t) {
    t.field("hits", &LoadTarget::hits).op("bump", &LoadTarget::bump).op("ping", &LoadTarget::ping);
}

void LoadProbe::describe(engine::TypeBuilder<LoadProbe>& t) {
    t.field("speed", &LoadProbe::speed)
        .field("count", &LoadProbe::count)
        .field("label", &LoadProbe::label)
        .field("flag", &LoadProbe::flag)
        .field("offset", &LoadProbe::offset)
        .field("tint", &LoadProbe::tint)
        .field("target", &LoadProbe::target)
        .field("body", &LoadProbe::body)
        .field("material", &LoadProbe::material)
        .field("effect", &LoadProbe::effect)
        .field("layers", &LoadProbe::layers)
        .field("onHit", &LoadProbe::onHit);
}

void LoadRecorder::describe(engine::TypeBuilder<LoadRecorder>&) {}

// A static inside the function is built on the first call, so it is ready whenever a hook first
// runs.
std::vector<std::string>& LoadRecorder::calls() {
    static std::vector<std::string> c;
    return c;
}

std::vector<std::thread::id>& LoadRecorder::awakeThreads() {
    static std::vector<std::thread::id> t;
    return t;
}

void LoadRecorder::awake() {
    calls().push_back(name() + ".awake");
    awakeThreads().push_back(std::this_thread::get_id());
}
void LoadRecorder::onEnable() { calls().push_back(name() + ".onEnable"); }
void LoadRecorder::start() { calls().push_back(name() + ".start"); }
void LoadRecorder::update() { calls().push_back(name() + ".update"); }
void LoadRecorder::onDisable() { calls().push_back(name() + ".onDisable"); }
void LoadRecorder::onDestroy() { calls().push_back(name() + ".onDestroy"); }

TempContent::TempContent() {
    static std::atomic<int> counter{0};
    // The process id separates test processes and the counter separates folders within one, so two
    // live instances never share a path.
    root_ = std::filesystem::temp_directory_path() /
            ("tonvia-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

TempContent::~TempContent() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test run.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempContent::write(const std::string& relative, std::string_view text) const {
    auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of this
    // statement, so the file is complete before it is loaded.
    std::ofstream(file, std::ios::binary) << text;
}

void DataFixture::SetUp() {
    EngineFixture::SetUp();
    content_ = std::make_unique<TempContent>();
    engine::SceneManager::instance().setContentRoot(content_->root());
    LoadRecorder::calls().clear();
    LoadRecorder::awakeThreads().clear();
}

void DataFixture::TearDown() {
    EngineFixture::TearDown();
    // Repointed before the folder is deleted, so the manager is not left on a path that is gone.
    engine::SceneManager::instance().setContentRoot(projectContent());
    content_.reset();
}

std::string DataFixture::loadText(std::string_view text, const std::string& file) {
    content_->write("scenes/" + file, text);
    std::string error;
    engine::SceneManager::instance().loadFile("scenes/" + file, &error);
    return error;
}

std::filesystem::path projectContent() { return TONVIA_CONTENT_DIR; }

}  // namespace datatest
