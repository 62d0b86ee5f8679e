#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Button;
class Text;
}  // namespace engine

// The shop page: cubes and hearts for rewarded adverts, as often as the player likes, and once
// per social page for following it. The pages' links are configuration
// (content/frontend/social.json), never scene text, and open through the platform's link opener.
class ShopController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ShopController>& t);
    bool wantsFrameCalls() const override { return false; }

    static constexpr int kCubeReward = 5;
    static constexpr int kHeartReward = 2;
    // A press this soon after the last one of the same kind is the same press (a double click, a
    // key held down): it grants nothing more.
    static constexpr double kRepeatGuardSeconds = 0.6;

    std::vector<engine::Ref<engine::Text>> fbLikeText;
    std::vector<engine::Ref<engine::Text>> ytSubText;

    void awake() override;
    void onEnable() override;

    void onClick_WatchCubeAd();
    void onClick_WatchHeartAd();
    void onClick_FBLike(bool cubes);
    void onClick_YTSub(bool cubes);
    void GiveCubeReward();
    void GiveHeartReward();

    // The links read from the configuration; empty when it is missing or refused.
    const std::vector<std::string>& socialPages() const { return pages_; }
    const std::string& videoChannel() const { return channel_; }
    // Every link handed to the opener, oldest first.
    std::vector<std::string> opened;

private:
    void readLinks();
    void openLink(const std::string& url);
    void markLabels(const std::vector<engine::Ref<engine::Text>>& labels, const std::string& text);
    void thankLater(std::vector<engine::Ref<engine::Text>> ShopController::*labels, const std::string& label,
                    const std::string& message);
    void watch(bool cubes);
    bool repeated(double& last);

    std::vector<std::string> pages_;
    std::string channel_;
    // One repeat guard per button (index 0 the cube one, 1 the heart one): a double click is one
    // press, but a press on another button soon after is the player's own.
    double lastWatch_[2] = {-1e9, -1e9};
    double lastFbLike_[2] = {-1e9, -1e9};
    double lastYtSub_[2] = {-1e9, -1e9};
};
