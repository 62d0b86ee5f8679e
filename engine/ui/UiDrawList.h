#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

using TextureId = std::uint32_t;  // 0: no texture, plain colour
using FontId = std::uint32_t;     // 0: DejaVu Sans

// Pixels of the output, origin at the top-left corner, y growing downwards.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

enum class UiItemKind { Rect, Image, Text };
enum class UiFill { None, Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct UiDrawItem {
    UiItemKind kind = UiItemKind::Rect;
    UiRect rect;
    Color color = Color::white();
    float opacity = 1;  // multiplies colour alpha; a group's alpha is folded in by the caller
    float cornerRadius = 0;

    // Images.
    TextureId texture = 0;
    UiRect uv{0, 0, 1, 1};  // texture coordinates, v = 0 at the top of the image
    // Shows `fillAmount` of the area: horizontal from the left, vertical from the bottom,
    // radial clockwise from twelve o'clock; `fillReversed` starts from the other end.
    UiFill fill = UiFill::None;
    float fillAmount = 1;
    bool fillReversed = false;

    // Text.
    std::string text;     // UTF-8; '\n' breaks lines
    float fontSize = 16;  // pixel height of the em
    FontId font = 0;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = false;  // break lines at spaces to fit the rect's width
    float lineSpacing = 1;

    // Scissor for scroll views: nothing outside `clipRect` shows.
    bool clip = false;
    UiRect clipRect;
};

// Screen-space items in draw order, later over earlier. The reference an add returns is good
// until the next add.
class UiDrawList {
public:
    UiDrawItem& addRect(UiRect rect, Color color, float cornerRadius = 0, float opacity = 1);
    UiDrawItem& addImage(UiRect rect, TextureId texture, Color color = Color::white(), float opacity = 1);
    UiDrawItem& addFilledImage(UiRect rect, TextureId texture, Color color, UiFill fill, float amount,
                               float opacity = 1);
    UiDrawItem& addText(UiRect rect, std::string_view text, float fontSize, Color color,
                        TextAlign align = TextAlign::Left, float opacity = 1);
    UiDrawItem& add(UiDrawItem item);

    void clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    const std::vector<UiDrawItem>& items() const { return items_; }
    UiDrawItem& item(std::size_t i) { return items_[i]; }

private:
    std::vector<UiDrawItem> items_;
};

}  // namespace engine
