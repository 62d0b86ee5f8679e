/*
 * Builds the UI's draw items and appends them in call order. Each helper fills in only the fields
 * its kind needs, leaves the rest at their defaults, and ends in add().
 */
#include "engine/ui/UiDrawList.h"

namespace engine {

UiDrawItem& UiDrawList::addRect(UiRect rect, Color color, float cornerRadius, float opacity) {
    UiDrawItem item;
    item.kind = UiItemKind::Rect;
    item.rect = rect;
    item.color = color;
    item.cornerRadius = cornerRadius;
    item.opacity = opacity;
    return add(std::move(item));
}

UiDrawItem& UiDrawList::addImage(UiRect rect, TextureId texture, Color color, float opacity) {
    UiDrawItem item;
    item.kind = UiItemKind::Image;
    item.rect = rect;
    item.texture = texture;
    item.color = color;
    item.opacity = opacity;
    return add(std::move(item));
}

UiDrawItem& UiDrawList::addFilledImage(UiRect rect, TextureId texture, Color color, UiFill fill, float amount,
                                       float opacity) {
    // The image is already in the list here; the fill is written into the stored item through the
    // returned reference.
    UiDrawItem& item = addImage(rect, texture, color, opacity);
    item.fill = fill;
    item.fillAmount = amount;
    return item;
}

UiDrawItem& UiDrawList::addText(UiRect rect, std::string_view text, float fontSize, Color color,
                                TextAlign align, float opacity) {
    UiDrawItem item;
    item.kind = UiItemKind::Text;
    item.rect = rect;
    // Copied, so the caller's characters need not outlive the call.
    item.text = std::string(text);
    item.fontSize = fontSize;
    item.color = color;
    item.align = align;
    item.opacity = opacity;
    return add(std::move(item));
}

// Returns the stored item so callers can set further fields, such as verticalAlign. Finish with
// the reference before adding another item, since a growing container may relocate what it holds.
UiDrawItem& UiDrawList::add(UiDrawItem item) {
    items_.push_back(std::move(item));
    return items_.back();
}

}  // namespace engine
