#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Image;
class SceneObject;
class Text;
}  // namespace engine
class DifficultyPopup;

// The "Your music" card after the levels: pages through the tracks imported into the data
// folder, opens the difficulty popup for one, removes one (its stored level only; the player's
// file and records stay), and shows the import under way with a way to cancel it.
class MusicCard : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MusicCard>& t);

    engine::Ref<DifficultyPopup> difficultySelectPopup;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> artistText;
    engine::Ref<engine::Text> detailText;
    engine::Ref<engine::Text> recordsText;
    engine::Ref<engine::Text> pageText;
    engine::Ref<engine::SceneObject> emptyView;  // how to add a track, while there is none
    engine::Ref<engine::Text> emptyText;
    engine::Ref<engine::SceneObject> trackView;  // hidden while there is no track
    engine::Ref<engine::SceneObject> playBtn;    // hidden while the track's file is gone
    engine::Ref<engine::SceneObject> missingNote;
    engine::Ref<engine::SceneObject> progressView;
    engine::Ref<engine::Image> progressFill;
    engine::Ref<engine::Text> progressText;
    // The track shown, an index into the stored ones.
    std::int32_t track = 0;

    void start() override;
    void update() override;

    void NextTrack();
    void PreviousTrack();
    void onClick_Play();
    void onClick_Remove();
    void onClick_CancelImport();
    // Reads the stored tracks again and redraws the card.
    void Refresh();
    // The id of the track shown; empty when there is none.
    std::string shownId() const;
    std::int32_t trackCount() const { return static_cast<std::int32_t>(ids_.size()); }

private:
    void show();

    std::vector<std::string> ids_;
    bool wasBusy_ = false;
    int sinceScan_ = 0;
};
