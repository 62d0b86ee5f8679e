/*
 * Steps the game from paused through a timed count back to running, and draws the overlay for it.
 * Losing focus pauses from any state, even mid-count, so the next gain starts the full count
 * again. advance() must be called with the elapsed time, since nothing else ends the count.
 */
#include "engine/ui/ResumeCountIn.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

void ResumeCountIn::focusLost() {
    state_ = State::Paused;
    left_ = 0;
}

void ResumeCountIn::focusGained() {
    // A repeated focus event neither restarts a count under way nor interrupts a running game.
    if (state_ != State::Paused) return;
    state_ = State::CountingIn;
    left_ = kSeconds;
}

void ResumeCountIn::advance(double seconds) {
    if (state_ != State::CountingIn) return;
    left_ -= std::max(0.0, seconds);
    if (left_ <= 0) {
        left_ = 0;
        state_ = State::Running;
    }
}

int ResumeCountIn::number() const {
    if (state_ != State::CountingIn) return 0;
    // Rounding up gives each number a whole second: 2.4 seconds left shows 3, and 2.0 shows 2.
    return std::clamp(static_cast<int>(std::ceil(left_)), 1, static_cast<int>(kSeconds));
}

void ResumeCountIn::draw(UiDrawList& out, int width, int height) const {
    if (state_ == State::Running) return;
    float w = static_cast<float>(width), h = static_cast<float>(height);
    out.addRect({0, 0, w, h}, Color{0, 0, 0, 0.45f});
    float size = std::max(24.0f, std::min(w, h) * (state_ == State::Paused ? 0.12f : 0.3f));
    std::string label = state_ == State::Paused ? "Paused" : std::to_string(number());
    // On a plate of its own: over a result card or a menu, the word must not run into the
    // labels under it.
    float plateW = std::min(w, size * (0.62f * static_cast<float>(label.size()) + 1.2f));
    float plateH = std::min(h, size * 1.6f);
    UiRect plate{(w - plateW) / 2, (h - plateH) / 2, plateW, plateH};
    UiDrawItem backing;
    backing.kind = UiItemKind::Image;
    backing.rect = plate;
    backing.color = Color{0.05f, 0.06f, 0.1f, 0.96f};
    backing.cornerRadius = std::min(plateW, plateH) * 0.25f;
    out.add(std::move(backing));
    UiDrawItem& item = out.addText(plate, label, size, Color::white(), TextAlign::Center);
    item.verticalAlign = TextVerticalAlign::Middle;
}

}  // namespace engine
