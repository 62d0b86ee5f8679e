#pragma once

#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class UiLayout;

// Turns a laid-out UI tree into draw items: images (colour, fill, rounded corners, sprites),
// texts, button tints and press pulses, and the caret of a focused input field, each faded by
// its groups and clipped by its scroll view. Elements whose groups fade them out entirely are left out.
class UiRenderer {
public:
    // The frame around the button keys and pads would press (see EventSystem).
    static constexpr Color kFocusColor{1.0f, 0.86f, 0.3f, 1.0f};

    // Texture of a named sprite ("star", a content path); 0 draws the plain shape.
    using SpriteLookup = std::function<TextureId(const std::string& name)>;
    // Unwrapped width of a text at a pixel size, for the caret.
    using Measure = std::function<float(const std::string& text, float fontSize)>;

    void setSpriteLookup(SpriteLookup lookup) { sprites_ = std::move(lookup); }
    void setMeasure(Measure measure) { measure_ = std::move(measure); }
    // Whether a focused field's caret is in its visible half-second.
    void setCaretVisible(bool on) { caretVisible_ = on; }

    void build(const UiLayout& layout, UiDrawList& out) const;

private:
    SpriteLookup sprites_;
    Measure measure_;
    bool caretVisible_ = true;
};

}  // namespace engine
