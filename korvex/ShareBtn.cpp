/*
 * Shares the game as a fixed message that ends in a store link taken from a JSON file. A click
 * looks up the link for the current platform, builds the text and passes it to ShareActivity,
 * which gives it to the share service when there is no Android activity. On awake the component's
 * own link fields are overwritten from the same file, and a click reads the file's link rather
 * than those fields.
 */
#include "korvex/ShareBtn.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "sdk/core/Services.h"
#include "sdk/share/AndroidBridge.h"
#include "sdk/share/ShareSheet.h"

namespace KorvexUtils {

TONVIA_COMPONENT(ShareBtn);

std::shared_ptr<sdk::AndroidObject> ShareBtn::activity;

namespace {
bool onAndroid() { return sdk::Services::android().available(); }
}  // namespace

void ShareBtn::describe(engine::TypeBuilder<ShareBtn>& t) {
    t.field("androidLink", &ShareBtn::androidLink)
        .field("iosLink", &ShareBtn::iosLink)
        .op("onClick_Share", &ShareBtn::onClick_Share);
}

std::string ShareBtn::ConfiguredLink(bool android) {
    const auto file = engine::SceneManager::instance().contentRoot() / kConfigFile;
    nlohmann::json j;
    std::string error;
    if (!engine::JsonFile::read(file, kConfigFile, j, error)) {
        engine::Log::error(error);
        return {};
    }
    const char* field = android ? "androidLink" : "iosLink";
    // The type is checked before get, which would throw on a value that is not a string.
    if (!j.is_object() || !j.contains(field) || !j[field].is_string()) {
        engine::Log::error(std::string(kConfigFile) + ": field '" + field + "' must be a string");
        return {};
    }
    return j[field].get<std::string>();
}

void ShareBtn::awake() {
    const std::string configuredAndroid = ConfiguredLink(true);
    const std::string configuredOther = ConfiguredLink(false);
    // An empty scene link counts as unset and raises no warning.
    if ((!androidLink.empty() && androidLink != configuredAndroid) ||
        (!iosLink.empty() && iosLink != configuredOther))
        engine::Log::warning("ShareBtn on '" + sceneObject().name() +
                             "': the scene's links are ignored; the store link comes from " + kConfigFile);
    androidLink = configuredAndroid;
    iosLink = configuredOther;
}

void ShareBtn::onClick_Share() {
    const std::string link = ConfiguredLink(onAndroid());
    // ConfiguredLink has logged the reason unless the configured link is itself an empty string,
    // so nothing is added here.
    if (link.empty()) return;
    ShareActivity("Tonvia", "Checkout this game!!!", "Download this game. " + link);
}

void ShareBtn::ShareActivity(const std::string& title, const std::string& subject, const std::string& body) {
    auto& bridge = sdk::Services::android();
    // Static, so once an activity is found every button reuses it; until then each share asks
    // again.
    if (!activity) activity = bridge.currentActivity();
    // The phone's share sheet needs the Android runtime; everywhere else the platform's own
    // stand-in shows what would be shared.
    if (!activity) {
        sdk::Services::share().share(title, subject, body, ConfiguredLink(bridge.available()));
        return;
    }
    engine::Log::warning("ShareBtn: share intents are not built into this program");
}

}  // namespace KorvexUtils
