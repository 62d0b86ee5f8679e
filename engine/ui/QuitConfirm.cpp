/*
 * Holds a yes-or-no question open across frames: while it is asked, answer() turns one poll of
 * events into a decision and closes it, and draw() paints it. When nothing is being asked, both do
 * nothing.
 */
#include "engine/ui/QuitConfirm.h"

#include <algorithm>

namespace engine {

QuitConfirm::Answer QuitConfirm::answer(const PlatformEvents& events) {
    if (!asking_) return Answer::None;
    // The first press decides, in the order the keys came.
    for (KeyCode k : events.keysDown) {
        // Cleared before returning, so one question gets one answer; the loop never reaches a
        // second key.
        asking_ = false;
        return k == KeyCode::Escape || k == KeyCode::Return ? Answer::Quit : Answer::Stay;
    }
    // Reached only when no key went down, so Return in the same poll as a click still quits.
    // Releases are skipped, or letting go of a button would answer.
    for (const ControllerButtonEvent& c : events.controllerButtons) {
        if (!c.down) continue;
        asking_ = false;
        return c.button == ControllerButton::South ? Answer::Quit : Answer::Stay;
    }
    if (events.pointerWentDown(PointerButton::Left) || events.pointerWentDown(PointerButton::Right) ||
        events.touchBegan()) {
        asking_ = false;
        return Answer::Stay;
    }
    return Answer::None;
}

void QuitConfirm::draw(UiDrawList& out, int width, int height) const {
    if (!asking_) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    out.addRect({0, 0, w, h}, Color{0, 0, 0, 0.55f});
    // At 1280x720 the size is 64.8 and the plate 615.6 by 207.4; the 22 pixel floor applies once
    // the shorter side is under about 245.
    const float size = std::max(22.0f, std::min(w, h) * 0.09f);
    const float plateW = std::min(w * 0.9f, size * 9.5f), plateH = std::min(h * 0.8f, size * 3.2f);
    const UiRect plate{(w - plateW) / 2, (h - plateH) / 2, plateW, plateH};
    UiDrawItem backing;
    backing.kind = UiItemKind::Image;
    backing.rect = plate;
    backing.color = Color{0.05f, 0.06f, 0.1f, 1};  // opaque: what lies under it must not show through
    backing.cornerRadius = std::min(plateW, plateH) * 0.2f;
    out.add(std::move(backing));
    UiDrawItem& q = out.addText({plate.x, plate.y, plateW, plateH * 0.62f}, kQuestion, size, Color::white(),
                                TextAlign::Center);
    q.verticalAlign = TextVerticalAlign::Middle;
    // The two text boxes overlap slightly, from 0.55 to 0.62 of the plate's height; middle
    // alignment keeps the lines apart.
    UiDrawItem& hint = out.addText({plate.x, plate.y + plateH * 0.55f, plateW, plateH * 0.4f}, kHint,
                                   size * 0.36f, Color{1, 1, 1, 0.75f}, TextAlign::Center);
    hint.verticalAlign = TextVerticalAlign::Middle;
}

}  // namespace engine
