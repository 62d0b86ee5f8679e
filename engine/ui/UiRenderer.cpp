#include "engine/ui/UiRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

UiFill fillOf(const Image& img) {
    if (img.type != ImageType::Filled) return UiFill::None;
    switch (img.fillMethod) {
        case FillMethod::Vertical:
            return UiFill::Vertical;
        case FillMethod::Radial360:
            return UiFill::Radial360;
        case FillMethod::Horizontal:
        default:
            return UiFill::Horizontal;
    }
}

TextAlign alignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return TextAlign::Left;
        case TextAlignment::Right:
            return TextAlign::Right;
        case TextAlignment::Center:
        default:
            return TextAlign::Center;
    }
}

template <class T>
T* enabledOn(const SceneObject& o) {
    for (T* c : o.getComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}

void clipTo(UiDrawItem& item, const UiElement& e) {
    item.clip = e.clipped;
    item.clipRect = e.clip;
}

}  // namespace

void UiRenderer::build(const UiLayout& layout, UiDrawList& out) const {
    for (const UiElement& e : layout.elements()) {
        if (e.alpha <= 0 || e.screen.width <= 0 || e.screen.height <= 0) continue;
        if (e.clipped && (e.clip.width <= 0 || e.clip.height <= 0)) continue;
        const SceneObject& o = *e.object;
        Image* img = enabledOn<Image>(o);
        Text* txt = enabledOn<Text>(o);
        Button* btn = enabledOn<Button>(o);
        Color tint = btn ? btn->currentTint() : Color::white();

        if (img) {
            UiDrawItem item;
            item.kind = UiItemKind::Image;
            item.rect = e.screen;
            item.color = img->color * tint;
            item.opacity = e.alpha;
            item.fill = fillOf(*img);
            item.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
            float shortSide = std::min(e.screen.width, e.screen.height);
            item.cornerRadius = img->cornerRadius * e.scale;
            if (img->sprite == "circle") {
                item.cornerRadius = shortSide / 2;
            } else if (img->sprite == "rounded") {
                if (img->cornerRadius <= 0) item.cornerRadius = shortSide * 0.2f;
            } else if (!img->sprite.empty() && sprites_) {
                item.texture = sprites_(img->sprite);
            }
            item.cornerRadius = std::min(item.cornerRadius, shortSide / 2);
            clipTo(item, e);
            out.add(std::move(item));
        }
        if (txt && !txt->text().empty()) {
            UiDrawItem item;
            item.kind = UiItemKind::Text;
            item.rect = e.screen;
            item.text = txt->text();
            item.fontSize = static_cast<float>(txt->fontSize) * e.scale;
            item.color = img ? txt->color : txt->color * tint;
            item.opacity = e.alpha;
            item.align = alignOf(txt->alignment);
            item.verticalAlign = TextVerticalAlign::Middle;
            item.wrap = true;
            clipTo(item, e);
            out.add(std::move(item));
        }
        InputField* field = enabledOn<InputField>(o);
        if (field && field->isFocused() && caretVisible_) {
            // A thin bar after the last character of the field's text, in the text's colour.
            if (Text* shown = field->textComponent.get()) {
                const UiElement* te = layout.find(shown->sceneObject());
                if (te && te->alpha > 0) {
                    float size = static_cast<float>(shown->fontSize) * te->scale;
                    float width = measure_ ? measure_(shown->text(), size) : 0;
                    float x = te->screen.x;
                    if (shown->alignment == TextAlignment::Center)
                        x += (te->screen.width + width) / 2;
                    else if (shown->alignment == TextAlignment::Right)
                        x += te->screen.width;
                    else
                        x += width;
                    UiDrawItem caret;
                    caret.kind = UiItemKind::Rect;
                    caret.rect = {x + 1, te->screen.y + (te->screen.height - size) / 2,
                                  std::max(1.0f, size / 16), size};
                    caret.color = shown->color;
                    caret.opacity = te->alpha;
                    clipTo(caret, *te);
                    out.add(std::move(caret));
                }
            }
        }
    }
}

}  // namespace engine
