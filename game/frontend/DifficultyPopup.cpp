/*
 * Prepares the difficulty choice for a built-in level or an imported track and starts it in one of
 * three ways: a normal run, practice from a crown, or a replay of the best run. The two setup
 * methods set importedTrack, which decides whether records and loading follow the track or
 * selectedLevel. Each change of choice goes through UpdatePlayButtonAction(), which stores the
 * current level key and rebuilds the play listener. PracticeRun and ReplayFeed are state shared
 * across these paths, so each path sets or stops both before it asks for the load.
 */
#include "game/frontend/DifficultyPopup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/frontend/DifficultyButton.h"
#include "game/frontend/SceneLoader.h"
#include "game/frontend/loadLevel.h"
#include "game/level/PracticeRun.h"
#include "game/motion/Utilities.h"
#include "game/music/TrackLibrary.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/replay/ReplayFeed.h"
#include "game/replay/ReplayStore.h"

TONVIA_COMPONENT(DifficultyPopup);

void DifficultyPopup::describe(engine::TypeBuilder<DifficultyPopup>& t) {
    t.field("difficultyBtns", &DifficultyPopup::difficultyBtns)
        .field("playBtn", &DifficultyPopup::playBtn)
        .field("buttonTransitionTime", &DifficultyPopup::buttonTransitionTime)
        .field("levelManager", &DifficultyPopup::levelManager)
        .field("selectedLevel", &DifficultyPopup::selectedLevel)
        .field("selectedDifficulty", &DifficultyPopup::selectedDifficulty)
        .field("importedTrack", &DifficultyPopup::importedTrack)
        .op("SetupImported", &DifficultyPopup::SetupImported)
        .op("SetupDifficultyData", &DifficultyPopup::SetupDifficultyData)
        .op("UpdatePlayButtonAction", &DifficultyPopup::UpdatePlayButtonAction)
        .field("practiceChooser", &DifficultyPopup::practiceChooser)
        .field("practiceChoices", &DifficultyPopup::practiceChoices)
        .op("onClick_Practice", &DifficultyPopup::onClick_Practice)
        .op("onClick_PracticeFrom", &DifficultyPopup::onClick_PracticeFrom)
        .op("onClick_ClosePractice", &DifficultyPopup::onClick_ClosePractice)
        .field("watchBtn", &DifficultyPopup::watchBtn)
        .op("onClick_WatchBest", &DifficultyPopup::onClick_WatchBest);
}

void DifficultyPopup::awake() { levelManager = engine::World::current().findObjectOfType<loadLevel>(true); }

void DifficultyPopup::SetupDifficultyData(const std::string& sceneToLoadName) {
    // Must be cleared before the refresh below, or currentKey() and the play button would still
    // follow the last imported track.
    importedTrack.clear();
    selectedLevel = Utilities::ParseSceneNameToLevelName(sceneToLoadName);
    for (auto& b : difficultyBtns)
        if (b) b->UpdateButtonInfo(selectedLevel);
    UpdatePlayButtonAction();
}

void DifficultyPopup::SetupImported(const std::string& id) {
    // selectedLevel keeps its old value here; currentKey() and the play button ignore it while
    // importedTrack is set.
    importedTrack = id;
    for (auto& b : difficultyBtns)
        if (b) b->UpdateButtonInfoCode(TrackLibrary::levelCode(id));
    UpdatePlayButtonAction();
}

std::string DifficultyPopup::currentKey() const {
    if (importedTrack.empty()) return Utilities::GenerateKey(-1, selectedLevel, selectedDifficulty);
    // Binds to one of the shared key strings without copying it. Any difficulty other than Hard or
    // Normal falls to Easy.
    const std::string& diff = selectedDifficulty == LevelDifficulty::Hard     ? PlayerPrefKeys::DIFF_HARD
                              : selectedDifficulty == LevelDifficulty::Normal ? PlayerPrefKeys::DIFF_NORMAL
                                                                              : PlayerPrefKeys::DIFF_EASY;
    return TrackLibrary::levelCode(importedTrack) + diff;
}

// Has to run after every change of level, track or difficulty, since both the stored key and the
// play listener are snapshots of the choice at this moment.
void DifficultyPopup::UpdatePlayButtonAction() {
    engine::PreferenceStore::current().setString(PlayerPrefKeys::CUR_LEVEL_KEY, currentKey());
    if (watchBtn) {
        Replay best;
        // Only the return value matters here; best is discarded. An imported track fails the first
        // test, so the watch button stays hidden for it.
        watchBtn->setActive(importedTrack.empty() && ReplayStore::best(currentKey(), best));
    }
    if (!playBtn) return;
    // Listeners would otherwise pile up with each change, and one press would start several loads.
    playBtn->onClick.removeAllListeners();
    if (!importedTrack.empty()) {
        // Copied so that the listener holds its own values and does not reach back into the popup
        // when pressed.
        const std::string id = importedTrack;
        const int difficulty = int(selectedDifficulty);
        playBtn->onClick.addListener([id, difficulty] {
            // Ends any practice run or replay left from an earlier choice, so that PLAY starts a
            // normal run.
            PracticeRun::stop();
            ReplayFeed::stop();
            if (SceneLoader::instance && !SceneLoader::instance->changing())
                SceneLoader::instance->LoadImported(id, difficulty);
        });
        return;
    }
    engine::Ref<loadLevel> manager = levelManager;
    std::string scene = Utilities::ParseLevelNameToSceneName(selectedLevel);
    playBtn->onClick.addListener([manager, scene] {
        PracticeRun::stop();
        ReplayFeed::stop();
        // The reference is resolved at press time, so a press does nothing if the manager is gone
        // by then.
        if (loadLevel* m = manager.get()) m->onClick_LoadLevel(scene);
    });
}

void DifficultyPopup::ChangeSelectedDifficulty(DifficultyButton* selectedBtn) {
    if (!selectedBtn) return;
    UpdateButtonScale(selectedBtn);
    if (loadLevel* m = levelManager.get()) m->UpdateLevelUI(selectedBtn->difficulty);
    // Must be set before the call below, which builds the stored key from it.
    selectedDifficulty = selectedBtn->difficulty;
    UpdatePlayButtonAction();
}

void DifficultyPopup::UpdateButtonScale(DifficultyButton* selectedBtn) {
    for (auto& ref : difficultyBtns) {
        DifficultyButton* b = ref.get();
        if (!b) continue;
        engine::Transform& tr = b->transform();
        if (b == selectedBtn) {
            // Starts from the current scale, so a button caught halfway through an earlier
            // transition does not jump. The chosen button goes to full size and the others to 0.9.
            Utilities::LerpScale3D(this, &tr, tr.localScale(), {1, 1, 1}, buttonTransitionTime, false,
                                   nullptr, {});
        } else {
            b->Deselect();
            Utilities::LerpScale3D(this, &tr, tr.localScale(), {0.9f, 0.9f, 0.9f}, buttonTransitionTime,
                                   false, nullptr, {});
        }
    }
}

void DifficultyPopup::onClick_Practice() {
    const std::vector<int> reached = PracticeRun::reached(currentKey());
    for (std::size_t i = 0; i < practiceChoices.size(); ++i) {
        engine::SceneObject* choice = practiceChoices[i].get();
        if (!choice) continue;
        // The index in practiceChoices is the crown number, with 0 for the start, which is always
        // offered. If crowns 1 and 2 were reached, choices 0, 1 and 2 are shown and 3 is hidden.
        const bool open = i == 0 || std::find(reached.begin(), reached.end(), int(i)) != reached.end();
        choice->setActive(open);
    }
    if (practiceChooser) practiceChooser->setActive(true);
}

void DifficultyPopup::onClick_PracticeFrom(int crown) {
    // Checks the crown again instead of relying on the chooser having hidden it. The start needs
    // no record, so 0 skips the check.
    if (crown > 0) {
        const std::vector<int> reached = PracticeRun::reached(currentKey());
        if (std::find(reached.begin(), reached.end(), crown) == reached.end()) return;
    }
    // Stores the current level key before the load. The play listener it rebuilds is not used
    // here, because that one would stop practice.
    UpdatePlayButtonAction();
    ReplayFeed::stop();
    PracticeRun::begin(crown);
    if (practiceChooser) practiceChooser->setActive(false);
    if (!importedTrack.empty()) {
        if (SceneLoader::instance && !SceneLoader::instance->changing())
            SceneLoader::instance->LoadImported(importedTrack, int(selectedDifficulty));
        return;
    }
    if (loadLevel* m = levelManager.get())
        m->onClick_LoadLevel(Utilities::ParseLevelNameToSceneName(selectedLevel));
}

void DifficultyPopup::onClick_ClosePractice() {
    if (practiceChooser) practiceChooser->setActive(false);
}

void DifficultyPopup::onClick_WatchBest() {
    Replay best;
    // The run is looked up again at press time; if it cannot be had, the button is hidden and
    // nothing loads.
    if (!ReplayStore::best(Utilities::GenerateKey(-1, selectedLevel, selectedDifficulty), best)) {
        if (watchBtn) watchBtn->setActive(false);
        return;
    }
    // A run recorded under a different game version is turned away before any practice or replay
    // state changes.
    if (best.game != Replay::kGameVersion) {
        engine::Log::warning("Replay: the best run was made by another game version; it is not played");
        if (watchBtn) watchBtn->setActive(false);
        return;
    }
    UpdatePlayButtonAction();
    // Practice is stopped and the feed is given the run before the level load is requested.
    PracticeRun::stop();
    ReplayFeed::begin(best);
    if (loadLevel* m = levelManager.get())
        m->onClick_LoadLevel(Utilities::ParseLevelNameToSceneName(selectedLevel));
}
