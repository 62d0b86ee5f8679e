/*
 * Keeps one level card in step with its records, its lock and its selection. awake() reads the
 * records and checks that the level's scene can be loaded, start() shows them, and the Set methods
 * change the card afterwards. Selecting a card also changes things outside it: the music, the
 * shared theme and the main camera's background. The advert route runs from popup to advert to
 * unlock through nested callbacks, which hold handles and test them again because the card or
 * popup may be gone by then.
 */
#include "game/frontend/levelCrowns.h"

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/LevelInfo.h"
#include "game/frontend/MessagePopup.h"
#include "game/frontend/ThemeController.h"
#include "game/level/MusicStopper.h"
#include "game/motion/Utilities.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/services/AdsManager.h"
#include "korvex/ScaleOpeningTransition.h"

TONVIA_COMPONENT(levelCrowns);

namespace {

std::string levelCode(LevelName l) {
    switch (l) {
        case LevelName::Beginning:
            return PlayerPrefKeys::BEGINNING;
        case LevelName::Garden:
            return PlayerPrefKeys::GARDEN;
        case LevelName::Dream:
            return PlayerPrefKeys::DREAM;
        case LevelName::FairyTale:
            return PlayerPrefKeys::FAIRYTALE;
        case LevelName::Cube:
            return PlayerPrefKeys::CUBE;
    }
    // Reached only by a value that matches none of the cases above. A new level needs its own case
    // there, or its records would be looked up under a key without a level part.
    return "";
}

// Presses of the advert button closer together than this are one press.
constexpr double kRepeatGuardSeconds = 0.6;

// Guards the scene check in awake(). The upper limit must grow with LevelName, because a card
// outside it skips the check and stays available.
bool inEnum(LevelName l) { return static_cast<int>(l) >= 0 && static_cast<int>(l) <= 4; }

}  // namespace

void levelCrowns::describe(engine::TypeBuilder<levelCrowns>& t) {
    t.field("level", &levelCrowns::level)
        .field("levelNo", &levelCrowns::levelNo)
        .field("crowns", &levelCrowns::crowns)
        .field("percentText", &levelCrowns::percentText)
        .field("levelLock", &levelCrowns::levelLock)
        .field("levelMusic", &levelCrowns::levelMusic)
        .field("anim", &levelCrowns::anim)
        .field("levelColors", &levelCrowns::levelColors)
        .field("iconEffects", &levelCrowns::iconEffects)
        .field("crownsCount", &levelCrowns::crownsCount)
        .field("percentCompleted", &levelCrowns::percentCompleted)
        .field("levelBtn", &levelCrowns::levelBtn)
        .field("levelKey", &levelCrowns::levelKey)
        .field("isLocked", &levelCrowns::isLocked)
        .field("unavailable", &levelCrowns::unavailable)
        .property("ButtonLevel", &levelCrowns::ButtonLevel, nullptr)
        .property("available", &levelCrowns::available, nullptr)
        .property("selected", &levelCrowns::selected, nullptr)
        .op("SetValues", &levelCrowns::SetValues)
        .op("SetLockState", &levelCrowns::SetLockState)
        .op("SetSelectStatus", &levelCrowns::SetSelectStatus)
        .op("onClick_TryNow", &levelCrowns::onClick_TryNow);
}

void levelCrowns::awake() {
    levelBtn = sceneObject().getComponentInChildren<engine::Button>(true);
    levelKey = levelCode(level);
    auto& prefs = engine::PreferenceStore::current();
    crownsCount = prefs.getInt(PlayerPrefKeys::STARS_KEY + levelKey + PlayerPrefKeys::DIFF_EASY, 0);
    percentCompleted = prefs.getInt(PlayerPrefKeys::PERCENT_KEY + levelKey + PlayerPrefKeys::DIFF_EASY, 0);
    // A card that would load nothing says so once, instead of failing on every press.
    if (inEnum(level)) {
        std::string scene = Utilities::ParseLevelNameToSceneName(level);
        auto& scenes = engine::SceneManager::instance();
        int index = scenes.buildIndexOf(scene);
        std::error_code ec;
        // The index test comes first so that a scene that was not found never indexes the build
        // list with a negative number. With the error_code form, a file system error reads as "not
        // a file" instead of throwing.
        if (index < 0 ||
            !std::filesystem::is_regular_file(scenes.contentRoot() / scenes.buildScenes()[index], ec)) {
            available_ = false;
            engine::Log::error("Level card '" + sceneObject().path() + "': scene '" + scene +
                               "' is not in this build; the card shows as unavailable");
        }
    }
    if (unavailable) unavailable->setActive(!available_);
    refreshButton();
}

void levelCrowns::start() { SetValues(crownsCount, percentCompleted); }

void levelCrowns::refreshButton() {
    // The lock and the missing scene both close the button, so both are tested in this one place.
    // Unlocking a card whose scene is missing therefore leaves the button off.
    if (levelBtn) levelBtn->interactable = !isLocked && available_;
}

// Changes only what is shown; crownsCount and percentCompleted keep the Easy records from awake().
// That lets loadLevel show another difficulty on the card. With _stars at 2, crowns 0 and 1 light
// up and the rest go dark.
void levelCrowns::SetValues(std::int32_t _stars, std::int32_t _percent) {
    for (std::size_t i = 0; i < crowns.size(); ++i)
        if (crowns[i]) crowns[i]->setActive(static_cast<std::int32_t>(i) < _stars);
    if (percentText) percentText->setText(std::to_string(_percent) + "%");
}

void levelCrowns::SetLockState(bool state) {
    isLocked = state;
    if (levelLock) levelLock->setActive(state);
    refreshButton();
}

void levelCrowns::SetSelectStatus(bool state) {
    selected_ = state;
    if (state) {
        // A locked card can be selected, but its animator flag stays false. The lock has to be
        // changed before the selection, since SetLockState() does not touch the animator.
        if (anim) anim->setBool("Selected", !isLocked);
        // Selecting a card whose excerpt already plays leaves the music running instead of jumping
        // back to the start.
        if (levelMusic && !levelMusic->isPlaying()) levelMusic->PlayMusicFromStart();
        if (ThemeController* theme = ThemeController::instance.get()) {
            // The colours go in before UpdateTheme() so that the refresh uses them. A card without
            // colours still refreshes the theme, with whatever it held before. Deselecting does
            // not restore the old colours; they stay until something else sets them.
            if (levelColors) theme->themeColor = levelColors;
            if (engine::Camera* cam = engine::Camera::main(); cam && levelColors)
                cam->backgroundColor = levelColors->backColor;
            theme->UpdateTheme();
        }
        if (iconEffects) iconEffects->setActive(true);
    } else {
        if (anim) anim->setBool("Selected", false);
        if (levelMusic) levelMusic->Stop();
        if (iconEffects) iconEffects->setActive(false);
    }
}

void levelCrowns::onClick_TryNow() {
    MessagePopup* popup = engine::World::current().findObjectOfType<MessagePopup>(true);
    if (!popup) {
        engine::Log::error("Level card '" + sceneObject().path() +
                           "': the scene has no MessagePopup for \"Try for FREE\"");
        return;
    }
    engine::Ref<levelCrowns> self = this;
    engine::Ref<MessagePopup> popupRef = popup;
    popup->ShowPopup("Try for FREE", "Watch an AD to play for free", [self, popupRef] {
        if (!self || !AdsManager::instance) return;
        // A double click or a repeated key asks for one advert, not two.
        static double lastAsk = -1e9;
        // lastAsk is shared by all cards, and its far negative start lets the first press through.
        // The gap is measured from the last accepted press: after one at 10.0, a press at 10.5 is
        // dropped and one at 10.7 passes. Unscaled time keeps the guard independent of the game's
        // time scale.
        double now = engine::Time::unscaledTimeAsDouble();
        if (now - lastAsk < kRepeatGuardSeconds) return;
        lastAsk = now;
        AdsManager::instance->ShowRewardedAd([self, popupRef] {
            levelCrowns* c = self.get();
            if (!c) return;
            engine::Log::info("Ad click");
            // The unlock comes first because SetSelectStatus() reads isLocked to choose the
            // animation.
            c->SetLockState(false);
            c->SetSelectStatus(true);
            if (MessagePopup* p = popupRef.get()) {
                if (auto* shrink = p->sceneObject().getComponent<KorvexUtils::ScaleOpeningTransition>())
                    shrink->onClick_SetActive(false);
                else
                    p->sceneObject().setActive(false);
            }
        });
    });
}
