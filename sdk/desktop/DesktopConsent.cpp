/*
 * Keeps the player's consent answer in memory and in a small JSON file, and shows the form that
 * asks for it. An update must succeed first: it moves the status from Unknown to Required, and
 * without that neither form method shows anything. The form's answer is stored and then reported.
 * Callbacks run on the worker thread, while the form is created on the caller's thread.
 */
#include "sdk/desktop/DesktopConsent.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/AtomicFile.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Template.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "sdk/desktop/ConsentFormOverlay.h"

namespace sdk {

// With an empty folder file_ stays empty, which the methods below take as having no disk storage.
DesktopConsent::DesktopConsent(std::filesystem::path dataDir, bool offline) : offline_(offline) {
    if (!dataDir.empty()) file_ = dataDir / kFile;
    readAnswer();
}

void DesktopConsent::readAnswer() {
    std::error_code ec;
    if (file_.empty() || !std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    std::string error;
    // A failed parse leaves null, which fails the object test below and so takes the same way as a
    // wrong value.
    if (!engine::JsonFile::parse(text.str(), std::string(kFile), j, error)) j = nullptr;
    // Only the two exact words count. The string test comes before the comparison, so a value such
    // as true is treated as damaged.
    if (j.is_object() && j.contains("consent") && j["consent"].is_string() &&
        (j["consent"] == "granted" || j["consent"] == "denied")) {
        answer_ = j["consent"] == "granted";
        return;
    }
    // Never read a damaged answer as a choice: set it aside and ask again.
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    std::filesystem::rename(file_, aside, ec);
    engine::Log::warning(std::string(kFile) + ": not a consent answer; set aside as " +
                         aside.filename().string() + ", the consent form will ask again");
}

void DesktopConsent::writeAnswer(bool granted) {
    // Set before any disk work, so the answer holds for this run even when the file cannot be
    // written.
    answer_ = granted;
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string why;
    if (engine::AtomicFile::write(
            file_, nlohmann::json{{"consent", granted ? "granted" : "denied"}}.dump() + "\n", why))
        return;
    // The earlier answer (if any) is still whole on disk; said once, not at every answer.
    if (writeFailed_) return;
    writeFailed_ = true;
    engine::Log::warning(std::string(kFile) + ": cannot be written (" + why +
                         "); the answer is kept until the game closes");
}

// Keeps callbacks from running inside the call that caused them; an empty callback is skipped.
void DesktopConsent::answerOnWorker(Done done, std::optional<ConsentError> e) {
    if (done) worker_.post([done, e] { done(e); });
}

void DesktopConsent::requestConsentInfoUpdate(const ConsentRequestParameters&, Done done) {
    if (offline_) {
        answerOnWorker(std::move(done), ConsentError{2, "offline: no network"});
        return;
    }
    // Set whether or not an answer is already kept, so a player who has chosen can still open the
    // privacy options.
    status_ = PrivacyOptionsRequirementStatus::Required;
    answerOnWorker(std::move(done), std::nullopt);
}

void DesktopConsent::loadAndShowConsentFormIfRequired(Done dismissed) {
    // With an answer kept, or before a successful update, there is nothing to ask. The caller is
    // told so without an error and can go on.
    if (answer_ || status_ == PrivacyOptionsRequirementStatus::Unknown) {
        answerOnWorker(std::move(dismissed), std::nullopt);
        return;
    }
    showForm(std::move(dismissed));
}

// Unlike the call above, this shows the form even when an answer exists, so that the player can
// change it.
void DesktopConsent::showPrivacyOptionsForm(Done dismissed) {
    if (status_ != PrivacyOptionsRequirementStatus::Required) {
        answerOnWorker(std::move(dismissed), ConsentError{1, "privacy options are not required"});
        return;
    }
    showForm(std::move(dismissed));
}

void DesktopConsent::showForm(Done dismissed) {
    // One form at a time: the second caller gets an error and the open form keeps its own
    // callback.
    if (formOpen_) {
        answerOnWorker(std::move(dismissed), ConsentError{2, "a consent form is already showing"});
        return;
    }
    std::string error;
    auto t = engine::AssetCache::instance().load<engine::Template>(kTemplate, error);
    engine::SceneObject* obj = t ? engine::instantiate(t) : nullptr;
    ConsentFormOverlay* form = obj ? obj->getComponent<ConsentFormOverlay>() : nullptr;
    if (!form) {
        answerOnWorker(std::move(dismissed),
                       ConsentError{3, error.empty() ? "the consent form could not be shown" : error});
        return;
    }
    // The form must outlive a scene change, since its answer is what clears formOpen_.
    engine::dontDestroyOnLoad(obj);
    formOpen_ = true;
    // Three cases: no text before the first choice, otherwise a line that states the current one.
    if (auto* s = form->statusText.get())
        s->setText(!answer_ ? "" : *answer_ ? "You have given consent." : "You have not given consent.");
    // Weak, so an open form does not keep the service alive. An answer given after the service is
    // gone is ignored.
    std::weak_ptr<DesktopConsent> weak = weak_from_this();
    form->onAnswer = [weak, dismissed](bool granted) {
        auto self = weak.lock();
        if (!self) return;
        self->formOpen_ = false;
        // Stored before the callback is posted, so code that reacts to the dismissal finds the new
        // answer.
        self->writeAnswer(granted);
        self->answerOnWorker(dismissed, std::nullopt);
    };
}

void DesktopConsent::reset() {
    answer_.reset();
    // Back to Unknown, so no form shows until an update has succeeded again.
    status_ = PrivacyOptionsRequirementStatus::Unknown;
    std::error_code ec;
    if (!file_.empty()) std::filesystem::remove(file_, ec);
}

}  // namespace sdk
