/*
 * Shows one stored track at a time, from a list of ids read off the data folder. Refresh() reads
 * the list and keeps the selection on the same track, and show() redraws everything from the list
 * and the index; paging changes the index and calls show() directly. update() polls the import
 * queue each frame and calls Refresh() when an import ends or the rescan interval runs out. The id
 * drawn last is kept outside the card, so a newly created card can return to it.
 */
#include "game/frontend/MusicCard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/DifficultyPopup.h"
#include "game/frontend/MessageBox.h"
#include "game/import/ImportQueue.h"
#include "game/music/TrackLibrary.h"
#include "game/progress/PlayerPrefKeys.h"
#include "korvex/ScaleOpeningTransition.h"

TONVIA_COMPONENT(MusicCard);

namespace {
// The track shown last, so HOME from its level comes back to it.
std::string& lastShown() {
    static std::string id;
    return id;
}

// Tracks imported from the command line while the game runs show up within this many frames.
constexpr int kRescanFrames = 120;

// An unassigned text is skipped, so a layout may leave some of them out.
void setText(const engine::Ref<engine::Text>& t, std::string s) {
    if (engine::Text* p = t.get()) p->setText(std::move(s));
}

// update() calls this every frame, so the state is compared first and changed only when it
// differs.
void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get())
        if (p->activeSelf() != on) p->setActive(on);
}

// Rounds to whole seconds and shows negatives as 0:00. 225.6 becomes 226, shown as 3:46; there is
// no hour part, so 3700 gives 61:40.
std::string clock(double seconds) {
    const int s = std::max(0, int(std::lround(seconds)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}
}  // namespace

void MusicCard::describe(engine::TypeBuilder<MusicCard>& t) {
    t.field("difficultySelectPopup", &MusicCard::difficultySelectPopup)
        .field("titleText", &MusicCard::titleText)
        .field("artistText", &MusicCard::artistText)
        .field("detailText", &MusicCard::detailText)
        .field("recordsText", &MusicCard::recordsText)
        .field("pageText", &MusicCard::pageText)
        .field("emptyView", &MusicCard::emptyView)
        .field("emptyText", &MusicCard::emptyText)
        .field("trackView", &MusicCard::trackView)
        .field("playBtn", &MusicCard::playBtn)
        .field("missingNote", &MusicCard::missingNote)
        .field("progressView", &MusicCard::progressView)
        .field("progressFill", &MusicCard::progressFill)
        .field("progressText", &MusicCard::progressText)
        .field("track", &MusicCard::track)
        .op("NextTrack", &MusicCard::NextTrack)
        .op("PreviousTrack", &MusicCard::PreviousTrack)
        .op("onClick_Play", &MusicCard::onClick_Play)
        .op("onClick_Remove", &MusicCard::onClick_Remove)
        .op("onClick_CancelImport", &MusicCard::onClick_CancelImport)
        .op("Refresh", &MusicCard::Refresh)
        .op("shownId", &MusicCard::shownId)
        .op("trackCount", &MusicCard::trackCount);
}

void MusicCard::start() { Refresh(); }

void MusicCard::update() {
    ImportQueue* imports = ImportQueue::current();
    const ImportQueue::Status st = imports ? imports->status() : ImportQueue::Status{};
    setActive(progressView, st.busy);
    if (st.busy) {
        if (engine::Image* fill = progressFill.get()) fill->fillAmount = std::clamp(st.progress, 0.0f, 1.0f);
        std::string name = std::filesystem::path(st.file).filename().string();
        // The percentage is truncated, so 0.996 still reads 99%.
        std::string line = "Analysing " + name + "  " + std::to_string(int(st.progress * 100)) + "%";
        if (st.waiting > 0) line += "  (" + std::to_string(st.waiting) + " waiting)";
        setText(progressText, line);
    }
    // A finished import, or one made by another instance, joins the pages.
    if ((wasBusy_ && !st.busy) || ++sinceScan_ >= kRescanFrames) Refresh();
    // Stored after the test above, which needs the previous frame's value to notice that an import
    // has just ended.
    wasBusy_ = st.busy;
}

void MusicCard::Refresh() {
    sinceScan_ = 0;
    // Must be taken before ids_ is replaced, because track is an index into the old list. With no
    // list yet, the id remembered from an earlier card is used.
    const std::string shown = ids_.empty() ? lastShown() : shownId();
    std::vector<std::string> ids = TrackLibrary::ids(TrackLibrary::dataDir());
    // An unchanged list is still redrawn, since records or the presence of the music file may have
    // changed.
    if (ids == ids_) return show();
    ids_ = std::move(ids);
    // Stay on the track shown when others come or go.
    auto at = std::find(ids_.begin(), ids_.end(), shown);
    // With "b" shown from b, d, a new list a, b, d moves track from 0 to 1. If the shown id is
    // gone, track keeps its number and the track now at that place appears.
    if (at != ids_.end()) track = std::int32_t(at - ids_.begin());
    show();
}

std::string MusicCard::shownId() const {
    // track is an exposed field and may be out of range until show() clamps it; the caller then
    // gets an empty id.
    if (track < 0 || track >= std::int32_t(ids_.size())) return {};
    return ids_[std::size_t(track)];
}

void MusicCard::NextTrack() {
    if (ids_.empty()) return;
    track = (track + 1) % std::int32_t(ids_.size());
    show();
}

void MusicCard::PreviousTrack() {
    if (ids_.empty()) return;
    // The size is added before subtracting because % keeps the sign of a negative value. With 3
    // tracks, index 0 gives (0 + 3 - 1) % 3 = 2.
    track = (track + std::int32_t(ids_.size()) - 1) % std::int32_t(ids_.size());
    show();
}

void MusicCard::show() {
    // The empty list is handled apart because clamp needs its upper bound not to be below the
    // lower one, and here it would be -1. After the last of 3 tracks is removed, index 2 becomes
    // 1.
    track = ids_.empty() ? 0 : std::clamp<std::int32_t>(track, 0, std::int32_t(ids_.size()) - 1);
    setActive(trackView, !ids_.empty());
    setActive(emptyView, ids_.empty());
    if (ids_.empty()) {
        const std::filesystem::path music = TrackLibrary::dataDir() / "music";
        setText(emptyText, "No music yet. To add a track:\n\ndrop a music file on this window,\nput it in " +
                               music.string() + "/\nor run  tonvia --import FILE");
        return;
    }
    const std::string id = ids_[std::size_t(track)];
    // Not reached for an empty list, so the remembered id survives a time without tracks.
    lastShown() = id;
    const auto info = TrackLibrary::info(TrackLibrary::dataDir(), id);
    std::string title = info ? info->value("title", std::string()) : std::string();
    const std::string file = info ? info->value("file", std::string()) : std::string();
    // The title falls back to the file name without its extension, then to the id, so the heading
    // has something to show even when the track's info cannot be read.
    if (title.empty()) title = file.empty() ? id : std::filesystem::path(file).stem().string();
    setText(titleText, title);
    setText(artistText, info ? info->value("artist", std::string()) : std::string());
    const double seconds = info ? info->value("seconds", 0.0) : 0.0;
    const double bpm = info ? info->value("bpm", 0.0) : 0.0;
    setText(detailText, clock(seconds) + "   " + std::to_string(int(std::lround(bpm))) + " BPM");
    setText(pageText, std::to_string(track + 1) + " / " + std::to_string(ids_.size()));

    auto& prefs = engine::PreferenceStore::current();
    const std::string code = TrackLibrary::levelCode(id);
    const std::pair<const char*, const std::string*> diffs[] = {{"EASY", &PlayerPrefKeys::DIFF_EASY},
                                                                {"NORMAL", &PlayerPrefKeys::DIFF_NORMAL},
                                                                {"HARD", &PlayerPrefKeys::DIFF_HARD}};
    std::string records;
    for (const auto& [name, diff] : diffs) {
        // Each record's key is the prefix, the level code and the difficulty suffix, in that
        // order. The list index plays no part, so records stay with their track when others come
        // or go; a missing one reads as 0.
        const int stars = prefs.getInt(PlayerPrefKeys::STARS_KEY + code + *diff, 0);
        const int percent = prefs.getInt(PlayerPrefKeys::PERCENT_KEY + code + *diff, 0);
        if (!records.empty()) records += "\n";
        records +=
            std::string(name) + "   " + std::to_string(percent) + "%   " + std::to_string(stars) + "/3 stars";
    }
    setText(recordsText, records);

    // With an error code passed in, a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code ec;
    const bool present = info && (*info)["source"].is_string() &&
                         std::filesystem::is_regular_file((*info)["source"].get<std::string>(), ec);
    setActive(playBtn, present);
    setActive(missingNote, !present);
}

void MusicCard::onClick_Play() {
    const std::string id = shownId();
    DifficultyPopup* popup = difficultySelectPopup.get();
    if (id.empty() || !popup) return;
    // Opens as it does for a level: growing open where the popup has that transition.
    if (auto* grow = popup->sceneObject().getComponent<KorvexUtils::ScaleOpeningTransition>())
        grow->onClick_SetActive(true);
    else
        popup->sceneObject().setActive(true);
    popup->SetupImported(id);
}

void MusicCard::onClick_Remove() {
    const std::string id = shownId();
    // This check guards the deletion below: joined with an empty id, the path would be the root
    // folder itself, and every stored level would go.
    if (id.empty()) return;
    // Only the stored level goes: the player's file is never touched, and the records stay under
    // the audio's hash, so importing the same music again brings them back.
    std::error_code ec;
    // A folder that is already gone is not an error here, so no message appears for it.
    std::filesystem::remove_all(TrackLibrary::root(TrackLibrary::dataDir()) / id, ec);
    if (ec) {
        const std::string text = "Could not remove the track: " + ec.message();
        engine::Log::warning(text);
        if (MessageBox::instance) MessageBox::instance->ShowMessage(text, 3);
    }
    // Runs after a failure too, so the card follows what is really left on disk.
    Refresh();
}

void MusicCard::onClick_CancelImport() {
    // The progress view is not touched here; update() hides it once the queue stops reporting
    // busy.
    if (ImportQueue* imports = ImportQueue::current()) imports->cancel();
}
