/*
 * Turns laid-out UI elements into flat draw items, appended in layout order so that later ones
 * cover earlier ones. For each visible element, build emits a halo if its button is pulsing, then
 * the image, the text with its shadow and outline copies, the focus ring and the caret. Everything
 * but the halo is then shrunk in place when a button at or above the element is pulsing. The
 * helpers read component state and write only to the draw list, which build does not clear first.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

// Any image type but Filled gives None; a Filled image with an unlisted fill method falls back to
// horizontal.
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

// A value outside the listed ones is centred.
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

// Takes the first enabled component of the type, so a disabled one does not hide an enabled one
// after it; null when none is enabled.
template <class T>
T* enabledOn(const SceneObject& o) {
    for (T* c : o.getComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}

// The rectangle is copied even for an unclipped element; the clip flag decides whether it counts.
void clipTo(UiDrawItem& item, const UiElement& e) {
    item.clip = e.clipped;
    item.clipRect = e.clip;
}

// A frame just outside the button, over its children's labels' edges, never over its text.
void focusRing(const UiElement& e, UiDrawList& out) {
    // The pixel minimums keep the ring visible on small screens: at scale 0.25 the width would be
    // 2 and the gap 1.5, so 3 and 2 are used.
    const float w = std::max(3.0f, 8 * e.scale), gap = std::max(2.0f, 6 * e.scale);
    // Outer edge of the ring. At scale 1 it lies 6 + 8 = 14 pixels out on each side, so a 100 by
    // 40 button gets a 128 by 68 frame.
    const UiRect r{e.screen.x - gap - w, e.screen.y - gap - w, e.screen.width + 2 * (gap + w),
                   e.screen.height + 2 * (gap + w)};
    // The upright sides stop short of the top and bottom bars, so no corner is painted twice,
    // which would show when the ring is translucent.
    const UiRect sides[] = {{r.x, r.y, r.width, w},
                            {r.x, r.y + r.height - w, r.width, w},
                            {r.x, r.y + w, w, r.height - 2 * w},
                            {r.x + r.width - w, r.y + w, w, r.height - 2 * w}};
    for (const UiRect& side : sides) {
        UiDrawItem item;
        item.kind = UiItemKind::Rect;
        item.rect = side;
        item.color = UiRenderer::kFocusColor;
        item.opacity = e.alpha;
        clipTo(item, e);
        out.add(std::move(item));
    }
}

// Corner radius in pixels of an image's shape: a circle, a rounded box, or its own radius.
float cornerOf(const Image& img, const UiElement& e) {
    const float shortSide = std::min(e.screen.width, e.screen.height);
    float r = img.cornerRadius * e.scale;
    if (img.sprite == "circle")
        r = shortSide / 2;
    else if (img.sprite == "rounded" && img.cornerRadius <= 0)
        r = shortSide * 0.2f;
    // Beyond half the short side a corner would overlap its neighbour: a radius of 30 on a 100 by
    // 40 box becomes 20.
    return std::min(r, shortSide / 2);
}

// The press pulse: the button and everything on it dip to (1 - kPulseDip) of their size half way
// through and come back, while a white halo grows out from under it and fades.
constexpr float kPulseDip = 0.08f;
constexpr float kHaloGrow = 22;  // canvas units at the end of the pulse
constexpr float kHaloAlpha = 0.5f;

// A null button means no pulse applies; callers test that, not t.
struct Pulse {
    const UiElement* button = nullptr;  // the pulsing button's element
    float t = -1;                       // 0 to 1
};

// The nearest pulsing button at or above the element.
Pulse pulseOver(const UiElement& e, const UiLayout& layout) {
    // Disabled and idle buttons are passed over, so a label inside an idle button still follows a
    // pulsing button further up.
    for (const SceneObject* o = e.object; o; o = o->parentObject()) {
        const Button* b = enabledOn<Button>(*o);
        if (!b) continue;
        float t = b->pulse();
        if (t < 0) continue;
        // Returning the address of e for its own button lets build recognise the pulsing button by
        // comparing pointers.
        const UiElement* be = o == e.object ? &e : layout.find(*o);
        if (be) return {be, t};
    }
    return {};
}

void scaleItems(UiDrawList& out, std::size_t first, const Pulse& p) {
    // Half a sine wave: full size at t = 0 and t = 1, and 0.92 of it at t = 0.5.
    const float s = 1 - kPulseDip * std::sin(3.14159265f * p.t);
    const UiRect& r = p.button->screen;
    // Scaling about the button's centre, not each item's own, keeps labels and icons in place
    // relative to the button.
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    for (std::size_t i = first; i < out.size(); ++i) {
        UiDrawItem& it = out.item(i);
        it.rect = {cx + (it.rect.x - cx) * s, cy + (it.rect.y - cy) * s, it.rect.width * s,
                   it.rect.height * s};
        it.fontSize *= s;
        it.cornerRadius *= s;
    }
}

void halo(const UiElement& e, const Pulse& p, float cornerRadius, UiDrawList& out) {
    // Fast at first, then slowing: at t = 0.5 the halo has already made 0.75 of its growth, 16.5
    // pixels at scale 1.
    const float ease = 1 - (1 - p.t) * (1 - p.t);
    const float grow = kHaloGrow * e.scale * ease;
    UiDrawItem item;
    item.kind = UiItemKind::Rect;
    item.rect = {e.screen.x - grow, e.screen.y - grow, e.screen.width + 2 * grow, e.screen.height + 2 * grow};
    item.color = Color::white();
    // Fades with the square of the time left, so at t = 0.5 an opaque button's halo is down to
    // 0.125.
    item.opacity = e.alpha * kHaloAlpha * (1 - p.t) * (1 - p.t);
    // Adding the growth to the radius keeps the halo's corners concentric with the button's.
    item.cornerRadius = cornerRadius + grow;
    clipTo(item, e);
    out.add(std::move(item));
}

}  // namespace

void UiRenderer::build(const UiLayout& layout, UiDrawList& out) const {
    EventSystem& events = EventSystem::current();
    const Button* focus = events.focusHighlightVisible() ? events.focusedButton() : nullptr;
    // Asked once per build, so that the walk up the parents is skipped for every element while no
    // button pulses.
    const bool pulses = Button::anyPulse();
    for (const UiElement& e : layout.elements()) {
        if (e.alpha <= 0 || e.screen.width <= 0 || e.screen.height <= 0) continue;
        if (e.clipped && (e.clip.width <= 0 || e.clip.height <= 0)) continue;
        const SceneObject& o = *e.object;
        Image* img = enabledOn<Image>(o);
        Text* txt = enabledOn<Text>(o);
        Button* btn = enabledOn<Button>(o);
        Color tint = btn ? btn->currentTint() : Color::white();
        const Pulse pulse = pulses ? pulseOver(e, layout) : Pulse{};
        // The halo takes the button's own shape, a circle's round, a square's softly rounded.
        if (pulse.button == &e)
            halo(e, pulse,
                 std::max(img ? cornerOf(*img, e) : 0, std::min(e.screen.width, e.screen.height) * 0.2f),
                 out);
        // Taken after the halo is added, so scaleItems leaves the halo at its full size.
        const std::size_t first = out.size();

        if (img) {
            UiDrawItem item;
            item.kind = UiItemKind::Image;
            item.rect = e.screen;
            item.color = img->color * tint;
            item.opacity = e.alpha;
            item.fill = fillOf(*img);
            item.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
            item.cornerRadius = cornerOf(*img, e);
            // Circle and rounded are shapes made by the corner radius alone, so they are never
            // looked up. With no name or no lookup set, the texture stays 0 and the plain colour
            // is drawn.
            if (img->sprite != "circle" && img->sprite != "rounded" && !img->sprite.empty() && sprites_)
                item.texture = sprites_(img->sprite);
            clipTo(item, e);
            out.add(std::move(item));
        }
        if (txt && !txt->text().empty()) {
            // Shadow, then outline copies around the glyphs, then the text itself on top.
            auto backing = [&](Vector2 offset, Color c) {
                UiDrawItem under;
                under.kind = UiItemKind::Text;
                under.rect = {e.screen.x + offset.x, e.screen.y + offset.y, e.screen.width, e.screen.height};
                under.text = txt->text();
                under.fontSize = static_cast<float>(txt->fontSize) * e.scale;
                under.color = c;
                // The text's own alpha is folded in here because the backing has its own colour;
                // otherwise a shadow would stay behind when the text fades out.
                under.opacity = e.alpha * txt->color.a;
                under.align = alignOf(txt->alignment);
                under.verticalAlign = TextVerticalAlign::Middle;
                under.wrap = true;
                clipTo(under, e);
                out.add(std::move(under));
            };
            if (txt->shadowOffset.x != 0 || txt->shadowOffset.y != 0)
                backing(txt->shadowOffset * e.scale, txt->shadowColor);
            if (txt->outlineWidth > 0) {
                float w = std::max(1.0f, txt->outlineWidth * e.scale);
                // About one over the square root of two, so diagonal copies lie as far out as the
                // straight ones.
                constexpr float kDiag = 0.7071f;
                const Vector2 ring[] = {{1, 0},         {-1, 0},         {0, 1},          {0, -1},
                                        {kDiag, kDiag}, {-kDiag, kDiag}, {kDiag, -kDiag}, {-kDiag, -kDiag}};
                for (Vector2 d : ring) backing(d * w, txt->outlineColor);
            }
            UiDrawItem item;
            item.kind = UiItemKind::Text;
            item.rect = e.screen;
            item.text = txt->text();
            item.fontSize = static_cast<float>(txt->fontSize) * e.scale;
            // The button's tint goes to the image if there is one, and to the text only when it
            // stands alone.
            item.color = img ? txt->color : txt->color * tint;
            item.opacity = e.alpha;
            item.align = alignOf(txt->alignment);
            item.verticalAlign = TextVerticalAlign::Middle;
            item.wrap = true;
            clipTo(item, e);
            out.add(std::move(item));
        }
        if (btn && btn == focus) focusRing(e, out);
        InputField* field = enabledOn<InputField>(o);
        if (field && field->isFocused() && caretVisible_) {
            // A thin bar after the last character of the field's text, in the text's colour.
            if (Text* shown = field->textComponent.get()) {
                // The text may sit on another object than the field, so position, scale, alpha and
                // clip come from that object's element.
                const UiElement* te = layout.find(shown->sceneObject());
                if (te && te->alpha > 0) {
                    float size = static_cast<float>(shown->fontSize) * te->scale;
                    // Without a measure function the width counts as 0, which puts the caret where
                    // empty text would have it.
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
        // Runs last, so that the ring and caret shrink together with the image and text.
        if (pulse.button) scaleItems(out, first, pulse);
    }
}

}  // namespace engine
