#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class Text : public Behaviour {
public:
    static void describe(TypeBuilder<Text>& t);
    bool wantsFrameCalls() const override { return false; }

    const std::string& text() const { return text_; }
    void setText(std::string s) { text_ = std::move(s); }
    Color color = Color::white();
    int fontSize = 40;
    TextAlignment alignment = TextAlignment::Center;
    bool raycastTarget = true;
    // Readable over any background: an outline of outlineWidth canvas units around each glyph,
    // and a drop shadow shadowOffset units away (x right, y down). Zero width or offset: none.
    Color outlineColor{0, 0, 0, 0.85f};
    float outlineWidth = 0;
    Color shadowColor{0, 0, 0, 0.6f};
    Vector2 shadowOffset;

private:
    std::string text_;
};

}  // namespace engine
