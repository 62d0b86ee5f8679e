/*
 * Runs the shop page: reads the follow links, opens them on a press, and adds cubes or hearts to
 * the counts in the preference store. An advert press passes through watch(), which grants only
 * from the callback it hands to AdsManager. A follow press opens its link, stores a flag and
 * grants at once, and the stored flag is what makes each follow pay a single time, even after a
 * restart. awake() must fill the links before a follow press can open anything, and onEnable()
 * repeats the finished look of the labels from the flags.
 */
#include "game/frontend/ShopController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/MessageBox.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "korvex/MiscUtils.h"

TONVIA_COMPONENT(ShopController);

namespace {

constexpr const char* kLinksFile = "frontend/social.json";

// Looked up on the object that carries the AdsManager, so the result is null when there is no
// manager or it has no such component. Callers test it and still grant the reward without
// analytics.
AnalyticsController* analytics() {
    AdsManager* ads = AdsManager::instance.get();
    return ads ? ads->sceneObject().getComponent<AnalyticsController>() : nullptr;
}

const char* itemName(bool cubes) { return cubes ? "Cube" : "Heart"; }

}  // namespace

void ShopController::describe(engine::TypeBuilder<ShopController>& t) {
    t.field("fbLikeText", &ShopController::fbLikeText)
        .field("ytSubText", &ShopController::ytSubText)
        .field("opened", &ShopController::opened)
        .op("onClick_WatchCubeAd", &ShopController::onClick_WatchCubeAd)
        .op("onClick_WatchHeartAd", &ShopController::onClick_WatchHeartAd)
        .op("onClick_FBLike", &ShopController::onClick_FBLike)
        .op("onClick_YTSub", &ShopController::onClick_YTSub)
        .op("GiveCubeReward", &ShopController::GiveCubeReward)
        .op("GiveHeartReward", &ShopController::GiveHeartReward);
}

void ShopController::awake() { readLinks(); }

// Leaves pages_ either empty, when the file can't be read, or with exactly two entries, where a
// refused link is an empty string. Clearing first keeps a second call from appending to the old
// links.
void ShopController::readLinks() {
    pages_.clear();
    channel_.clear();
    nlohmann::json j;
    std::string error;
    auto file = engine::SceneManager::instance().contentRoot() / kLinksFile;
    if (!engine::JsonFile::read(file, kLinksFile, j, error)) {
        engine::Log::error("ShopController: " + error + "; the follow buttons open nothing");
        return;
    }
    // A refused link becomes an empty string instead of being dropped, so the second page stays at
    // index 1 even when the first one is bad.
    auto link = [&](const nlohmann::json& v, const std::string& field) -> std::string {
        if (!v.is_string() || !engine::Window::isOpenableUrl(v.get<std::string>())) {
            engine::Log::error(std::string(kLinksFile) + ": field '" + field +
                               "': expected an http or https link");
            return "";
        }
        return v.get<std::string>();
    };
    // The tests run left to right: the key is looked up only once j is known to be an object, and
    // the size counts only once the value is known to be an array.
    if (j.is_object() && j.contains("socialPages") && j["socialPages"].is_array() &&
        j["socialPages"].size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) pages_.push_back(link(j["socialPages"][i], "socialPages"));
    } else {
        engine::Log::error(std::string(kLinksFile) + ": field 'socialPages': expected a list of two links");
        pages_ = {"", ""};
    }
    channel_ = j.is_object() && j.contains("videoChannel") ? link(j["videoChannel"], "videoChannel") : "";
}

void ShopController::openLink(const std::string& url) {
    // Recorded ahead of both exits, so `opened` also holds empty links and links that were only
    // logged.
    opened.push_back(url);
    if (url.empty()) return;
    // Without a window (tonvia-sim, a headless run) there is no desktop to hand the link to.
    if (!engine::Screen::window()) {
        engine::Log::info("Link: " + url);
        return;
    }
    engine::Window::openUrl(url);
}

// A refused press leaves `last` alone, so the window runs from the last accepted press. With
// presses at 10.0, 10.4 and 10.7 seconds, the second is refused (0.4 is under 0.6) and the third
// is accepted (0.7 since the first). Unscaled time keeps the guard working while the game's time
// scale is zero.
bool ShopController::repeated(double& last) {
    double now = engine::Time::unscaledTimeAsDouble();
    if (now - last < kRepeatGuardSeconds) return true;
    last = now;
    return false;
}

// Besides changing the text, switches off the button found at or above each label, so a finished
// follow can't be pressed again. Empty references are skipped.
void ShopController::markLabels(const std::vector<engine::Ref<engine::Text>>& labels,
                                const std::string& text) {
    for (auto& ref : labels) {
        engine::Text* label = ref.get();
        if (!label) continue;
        label->setText(text);
        if (auto* b = label->sceneObject().getComponentInParent<engine::Button>()) b->interactable = false;
    }
}

// The like labels change only when both pages are done, because after the first one the button
// still has the second page to offer.
void ShopController::onEnable() {
    auto& prefs = engine::PreferenceStore::current();
    if (prefs.getInt(PlayerPrefKeys::FB_LIKE_01, 0) == 1 && prefs.getInt(PlayerPrefKeys::FB_LIKE_02, 0) == 1)
        markLabels(fbLikeText, "Liked");
    if (prefs.getInt(PlayerPrefKeys::YT_SUBSCRIBE, 0) == 1) markLabels(ytSubText, "Subscribed");
}

// Stores a new total, not a difference: a count of 12 becomes 17.
void ShopController::GiveCubeReward() {
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::CUBES, ItemData::cubeQty() + kCubeReward);
}

void ShopController::GiveHeartReward() {
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::HEARTS, ItemData::heartQty() + kHeartReward);
}

void ShopController::watch(bool cubes) {
    if (repeated(lastWatch_[cubes ? 0 : 1])) return;
    if (!AdsManager::instance) {
        engine::Log::warning("ShopController: no AdsManager; no advert to watch");
        return;
    }
    // The callback holds a Ref instead of a bare `this`, and a shop that is gone by the time it
    // runs grants nothing.
    engine::Ref<ShopController> self = this;
    AdsManager::instance->ShowRewardedAd([self, cubes] {
        ShopController* shop = self.get();
        if (!shop) return;
        if (cubes)
            shop->GiveCubeReward();
        else
            shop->GiveHeartReward();
        if (AnalyticsController* a = analytics()) a->LogRewardedAdWatched(itemName(cubes));
    });
}

void ShopController::onClick_WatchCubeAd() { watch(true); }
void ShopController::onClick_WatchHeartAd() { watch(false); }

// The cube and heart buttons share two stored flags, so together they pay twice, not twice each. A
// cube press opens page 0 and gives 5 cubes, a heart press then opens page 1 and gives 2 hearts,
// and later presses on either do nothing. The repeat guards are separate, so the heart press may
// follow the cube press at once.
void ShopController::onClick_FBLike(bool cubes) {
    if (repeated(lastFbLike_[cubes ? 0 : 1])) return;
    auto& prefs = engine::PreferenceStore::current();
    auto grant = [&] {
        if (cubes)
            GiveCubeReward();
        else
            GiveHeartReward();
        if (AnalyticsController* a = analytics()) a->LogFacebookLiked(itemName(cubes));
    };
    if (prefs.getInt(PlayerPrefKeys::FB_LIKE_01, 0) != 1) {
        // The size test covers a links file that could not be read, which leaves pages_ empty.
        openLink(pages_.size() > 0 ? pages_[0] : "");
        prefs.setInt(PlayerPrefKeys::FB_LIKE_01, 1);
        grant();
        return;
    }
    if (prefs.getInt(PlayerPrefKeys::FB_LIKE_02, 0) == 1) return;
    openLink(pages_.size() > 1 ? pages_[1] : "");
    prefs.setInt(PlayerPrefKeys::FB_LIKE_02, 1);
    grant();
    if (prefs.getInt(PlayerPrefKeys::FB_LIKE_01, 0) == 1 &&
        prefs.getInt(PlayerPrefKeys::FB_LIKE_02, 0) == 1) {
        thankLater(&ShopController::fbLikeText, "Liked", "Thanks for Liking");
    }
}

void ShopController::onClick_YTSub(bool cubes) {
    if (repeated(lastYtSub_[cubes ? 0 : 1])) return;
    auto& prefs = engine::PreferenceStore::current();
    // One flag serves both buttons: whichever is pressed first decides between cubes and hearts.
    if (prefs.getInt(PlayerPrefKeys::YT_SUBSCRIBE, 0) == 1) return;
    openLink(channel_);
    prefs.setInt(PlayerPrefKeys::YT_SUBSCRIBE, 1);
    if (cubes)
        GiveCubeReward();
    else
        GiveHeartReward();
    if (AnalyticsController* a = analytics()) a->LogYoutubeSubscribe(itemName(cubes));
    thankLater(&ShopController::ytSubText, "Subscribed", "Thanks for Subscribing");
}

// Takes a pointer to the member, not the labels themselves, so the list is read from the shop when
// the delay ends, after the check that the shop still exists.
void ShopController::thankLater(std::vector<engine::Ref<engine::Text>> ShopController::*labels,
                                const std::string& label, const std::string& message) {
    // Two seconds after the follow, as if the player had come back from the page.
    engine::Ref<ShopController> self = this;
    KorvexUtils::MiscUtils::DoWithDelay(
        this,
        [self, labels, label, message] {
            ShopController* shop = self.get();
            if (!shop) return;
            shop->markLabels(shop->*labels, label);
            if (MessageBox::instance) MessageBox::instance->ShowMessage(message, 10);
        },
        2);
}
