#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

// The settings page: graphics quality, music sync offset, turn guides and full screen. Every
// choice is stored at once; level scenes read them when they start. The quality statics are
// shared with gem effects and the legacy level play.
class changeGraphics : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<changeGraphics>& t);

    // 0 until a settings page has started in this process.
    static std::int32_t quality;
    // True while quality is 2 or 3; false until a settings page has started.
    static bool isHigh;

    // The stored sync offset never leaves this range, so the buttons always work.
    static constexpr float kSyncBound = 5;

    engine::Ref<engine::Text> graphicTxt;
    engine::Ref<engine::Text> syncText;
    engine::Ref<engine::Text> guideText;
    bool isFullScreen = false;
    engine::Ref<engine::Text> fullScreenTxt;

    void start() override;

    void changeGraphic();
    void onClick_ChangeSync(float val);
    // Puts the music sync offset back to 0.00.
    void onClick_ResetSync();
    void onClick_ChangeGuides();
    void setFullScreen();

    // "Low", "Medium", "High", "Ultra"; "" outside 0 to 3.
    static std::string qualityLabel(int index);
    // "0.00" format, never "-0.00".
    static std::string formatSync(float seconds);
    // Stores a sync offset within the bound and shows it on every settings page.
    static float storeSync(float seconds);
};
