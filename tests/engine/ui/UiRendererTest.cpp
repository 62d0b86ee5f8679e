/*
 * Builds small scenes, turns them into draw lists and checks the items: their order, pixel
 * rectangles, colours, fills, corners, fonts and opacity. A test changes components on the shared
 * canvas and calls build(), which lays the scene out afresh and lets a renderer fill a new list,
 * so two builds can be compared before and after a change. Items come in paint order, so an index
 * in the list also says what lies under what. Button tests send pointer events in the same screen
 * pixels as the drawn rectangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiTestScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {

using test::at;
using test::makeCanvas;
using test::makeRect;

// Draw lists for a 200 x 100 canvas shown at twice its size.
class UiRendererTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Screen::setHeadlessSize(400, 200);
        canvas = makeCanvas({200, 100});
    }
    // The layout is computed again on every call, so a change made to the scene since the last
    // build shows up. The size must match the headless screen set in SetUp, which gives scale 2. A
    // test that needs a sprite lookup, a text measure or a hidden caret passes its own renderer;
    // the default has none of these set.
    UiDrawList build(const UiRenderer& r = UiRenderer{}) {
        UiLayout layout;
        layout.compute(400, 200);
        UiDrawList out;
        r.build(layout, out);
        return out;
    }
    SceneObject* canvas = nullptr;
};

struct FillCase {
    const char* name;
    ImageType type;
    FillMethod method;
    float amount;
    UiFill fill;
    float drawnAmount;
};

TEST_F(UiRendererTest, ImagesCarryTheirFill) {
    const FillCase cases[] = {
        {"simple ignores the amount", ImageType::Simple, FillMethod::Horizontal, 0.3f, UiFill::None, 0.3f},
        {"horizontal", ImageType::Filled, FillMethod::Horizontal, 0.5f, UiFill::Horizontal, 0.5f},
        {"vertical", ImageType::Filled, FillMethod::Vertical, 0.25f, UiFill::Vertical, 0.25f},
        {"radial", ImageType::Filled, FillMethod::Radial360, 0.75f, UiFill::Radial360, 0.75f},
        {"over 1 is held to 1", ImageType::Filled, FillMethod::Horizontal, 3, UiFill::Horizontal, 1},
    };
    SceneObject* o = makeRect("Bar", canvas, at({10, 10}, {50, 20}));
    Image* img = o->addComponent<Image>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One image serves all the cases, so each case sets all three inputs; a value left over
        // from the one before would otherwise decide the result.
        img->type = c.type;
        img->fillMethod = c.method;
        img->fillAmount = c.amount;
        UiDrawList list = build();
        ASSERT_EQ(list.size(), 1u);
        const UiDrawItem& it = list.items()[0];
        EXPECT_EQ(it.fill, c.fill);
        EXPECT_FLOAT_EQ(it.fillAmount, c.drawnAmount);
        // The rectangle stays whole whatever the fill; the cut travels separately as fill and
        // fillAmount. Canvas y runs up and screen y runs down: the bar's top edge is at 10 + 20 =
        // 30 canvas units, so its pixel y is (100 - 30) * 2 = 140.
        EXPECT_FLOAT_EQ(it.rect.x, 20);
        EXPECT_FLOAT_EQ(it.rect.y, 140);
        EXPECT_FLOAT_EQ(it.rect.width, 100);
        EXPECT_FLOAT_EQ(it.rect.height, 40);
    }
}

struct CornerCase {
    const char* name;
    std::string sprite;
    float cornerRadius;  // canvas units
    float drawn;         // pixels at scale 2 on a 100 x 40 pixel rectangle
};

TEST_F(UiRendererTest, CornersScaleWithTheCanvasAndNeverPassHalfTheShortSide) {
    const CornerCase cases[] = {
        {"square", "", 0, 0},
        {"rounded by the scene's radius", "", 5, 10},
        {"radius too big for the rectangle", "", 50, 20},
        {"a circle sprite is fully round", "circle", 0, 20},
        {"the rounded sprite has a default", "rounded", 0, 8},
    };
    // In pixels the pill is 100 x 40, so no corner may pass 20. A radius of 5 becomes 5 * 2 = 10
    // and fits; 50 becomes 100 and is held to 20.
    Image* img = makeRect("Pill", canvas, at({0, 0}, {50, 20}))->addComponent<Image>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        img->sprite = c.sprite;
        img->cornerRadius = c.cornerRadius;
        UiDrawList list = build();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_FLOAT_EQ(list.items()[0].cornerRadius, c.drawn);
    }
}

TEST_F(UiRendererTest, NamedSpritesAskTheLookup) {
    Image* img = makeRect("Star", canvas, at({0, 0}, {20, 20}))->addComponent<Image>();
    img->sprite = "star";
    UiRenderer r;
    std::string asked;
    // The lookup turns a sprite's name into a texture id. It records the name it was given, so the
    // test sees both that the name arrives unchanged and that the returned id ends up on the item.
    r.setSpriteLookup([&](const std::string& name) {
        asked = name;
        return TextureId{7};
    });
    UiDrawList list = build(r);
    EXPECT_EQ(asked, "star");
    EXPECT_EQ(list.items()[0].texture, 7u);
}

TEST_F(UiRendererTest, TextScalesWithTheCanvas) {
    SceneObject* o = makeRect("Score", canvas, at({0, 0}, {100, 20}));
    Text* t = o->addComponent<Text>();
    t->setText("12/40");
    t->fontSize = 30;
    t->alignment = TextAlignment::Right;
    t->color = Color::red();
    UiDrawList list = build();
    ASSERT_EQ(list.size(), 1u);
    const UiDrawItem& it = list.items()[0];
    EXPECT_EQ(it.kind, UiItemKind::Text);
    EXPECT_EQ(it.text, "12/40");
    // The font size is in canvas units like the rectangle, so 30 is drawn at 30 * 2 = 60 pixels.
    EXPECT_FLOAT_EQ(it.fontSize, 60);
    EXPECT_EQ(it.align, TextAlign::Right);
    EXPECT_EQ(it.color, Color::red());
    t->setText("");
    EXPECT_TRUE(build().empty()) << "an empty text draws nothing";
}

TEST_F(UiRendererTest, GroupAlphaBecomesOpacityAndZeroHidesTheSubtree) {
    SceneObject* panel = makeRect("Panel", canvas, test::stretch());
    UiGroup* g = panel->addComponent<UiGroup>();
    panel->addComponent<Image>();
    makeRect("Child", panel, at({0, 0}, {10, 10}))->addComponent<Image>();
    g->setAlpha(0.4f);
    UiDrawList half = build();
    ASSERT_EQ(half.size(), 2u);
    // The group's alpha reaches its own object's image as well as the child's, and it goes into
    // opacity, apart from the item's colour. At zero the items are left out of the list
    // altogether, not added as invisible ones.
    EXPECT_FLOAT_EQ(half.items()[0].opacity, 0.4f);
    EXPECT_FLOAT_EQ(half.items()[1].opacity, 0.4f);
    g->setAlpha(0);
    EXPECT_TRUE(build().empty());
}

TEST_F(UiRendererTest, ButtonsTintTheirImage) {
    SceneObject* o = makeRect("Play", canvas, at({0, 0}, {200, 100}));
    Image* img = o->addComponent<Image>();
    img->color = {1, 0.5f, 0, 1};
    Button* b = o->addComponent<Button>();
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b->disabledColor = {1, 1, 1, 0.5f};
    EXPECT_EQ(build().items()[0].color, (Color{1, 0.5f, 0, 1}));
    // The button covers the whole 400 x 200 screen, so (200, 100) is its centre. The state colour
    // multiplies the image's own, channel by channel: pressed gives 1 * 0.5, 0.5 * 0.5 and 0, and
    // disabled halves only the alpha. The image's color field itself is not what changes, or the
    // tints would pile up from one build to the next.
    EventSystem::current().pointerDown({200, 100});
    EXPECT_EQ(build().items()[0].color, (Color{0.5f, 0.25f, 0, 1}));
    EventSystem::current().pointerUp({200, 100});
    b->interactable = false;
    EXPECT_EQ(build().items()[0].color, (Color{1, 0.5f, 0, 0.5f}));
}

// A landed click pulses the button and its label about the button's centre, with a halo under
// it; hit areas stay where the layout put them, and nothing pulses when the game says no.
class PressPulseTest : public UiRendererTest {
protected:
    void SetUp() override {
        UiRendererTest::SetUp();
        play = makeRect("Play", canvas, at({50, 25}, {100, 50}));
        play->addComponent<Image>();
        button = play->addComponent<Button>();
        Text* label = makeRect("Label", play, at({30, 15}, {40, 20}))->addComponent<Text>();
        label->setText("PLAY");
        label->fontSize = 20;
    }
    void TearDown() override {
        // The hook is static and outlives the fixture, so it is cleared here; otherwise the next
        // test would start with pulses already allowed.
        Button::pressEffectAllowed = nullptr;
        UiRendererTest::TearDown();
    }
    static bool yes() { return true; }
    static bool no() { return false; }
    SceneObject* play = nullptr;
    Button* button = nullptr;
};

TEST_F(PressPulseTest, AClickDipsTheButtonAndItsLabelAndSpreadsAHalo) {
    // The list at rest is taken before the click, as the measure for both the dip and the return
    // to normal.
    const UiDrawList before = build();
    ASSERT_EQ(before.size(), 2u);  // image, label
    Button::pressEffectAllowed = &yes;
    EventSystem::current().pointerDown({200, 100});
    EventSystem::current().pointerUp({200, 100});
    ASSERT_GE(button->pulse(), 0);
    Time::beginFrame(Button::kPulseSeconds / 2);  // the deepest point of the dip
    const UiDrawList mid = build();
    ASSERT_EQ(mid.size(), 3u);
    const UiDrawItem& glow = mid.items()[0];
    const UiDrawItem& image = mid.items()[1];
    const UiDrawItem& label = mid.items()[2];
    EXPECT_EQ(glow.kind, UiItemKind::Rect);
    // The halo comes first in the list, under the button, and already reaches past the left edge
    // the image has at rest, so it shows around the shrunken button.
    EXPECT_LT(glow.rect.x, before.items()[0].rect.x);
    EXPECT_GT(glow.opacity, 0);
    EXPECT_LT(glow.opacity, 0.5f);
    // 8 % smaller about the centre (200, 100), the label's text with it.
    EXPECT_NEAR(image.rect.width, 200 * 0.92f, 0.5f);
    EXPECT_NEAR(image.rect.x + image.rect.width / 2, 200, 0.01f);
    EXPECT_NEAR(image.rect.y + image.rect.height / 2, 100, 0.01f);
    // The label shares the button's centre and shrinks by the same factor: its font goes from 20 *
    // 2 = 40 to 36.8 pixels. Scaling the box without the font would leave the text too large for
    // the button.
    EXPECT_NEAR(label.fontSize, before.items()[1].fontSize * 0.92f, 0.01f);
    EXPECT_NEAR(label.rect.height, before.items()[1].rect.height * 0.92f, 0.01f);
    // The pointer still finds the button over its whole laid-out rectangle.
    UiLayout layout;
    layout.compute(400, 200);
    EXPECT_FLOAT_EQ(layout.find(*play)->screen.width, 200);
    // At the dip the image is 184 pixels wide and starts at x = 108, while the laid-out button
    // starts at x = 100. The point (101, 51) is thus outside the drawn image but inside the
    // layout, so a hit here shows that the pulse does not touch hit testing.
    EXPECT_EQ(EventSystem::current().raycast({101, 51}), play);
    Time::beginFrame(Button::kPulseSeconds);
    EXPECT_LT(button->pulse(), 0);
    const UiDrawList after = build();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_FLOAT_EQ(after.items()[0].rect.width, before.items()[0].rect.width);
    EXPECT_FLOAT_EQ(after.items()[1].fontSize, before.items()[1].fontSize);
}

TEST_F(PressPulseTest, NoPulseWhenTheGameSaysNoOrTheButtonOptsOut) {
    struct Case {
        const char* name;
        bool (*allowed)();
        bool pressEffect;
    };
    // Each case has a single reason to stay still: a missing hook counts as a no, a hook may
    // refuse, and a button with pressEffect off stays still even when the hook agrees.
    const Case cases[] = {
        {"no hook", nullptr, true}, {"reduced motion", &no, true}, {"opted out", &yes, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button::pressEffectAllowed = c.allowed;
        button->pressEffect = c.pressEffect;
        int clicks = 0;
        button->onClick.addListener([&] { ++clicks; });
        button->click();
        // Refusing the effect must not swallow the click: the listener still runs, pulse() stays
        // negative for "not pulsing", and the list holds just the image and the label, with no
        // halo.
        EXPECT_EQ(clicks, 1);
        EXPECT_LT(button->pulse(), 0);
        EXPECT_EQ(build().size(), 2u);
        // The listener holds a reference to this pass's clicks, so it has to go before that
        // variable does; left in place, it would also run in the next case.
        button->onClick.removeAllListeners();
    }
}

TEST_F(UiRendererTest, DisabledGraphicsDrawNothing) {
    SceneObject* o = makeRect("Icon", canvas, at({0, 0}, {10, 10}));
    o->addComponent<Image>()->setEnabled(false);
    Text* t = o->addComponent<Text>();
    // The text is not empty, so an empty list can only come from the components being disabled.
    t->setText("x");
    t->setEnabled(false);
    EXPECT_TRUE(build().empty());
}

TEST_F(UiRendererTest, AFocusedFieldShowsACaretAfterItsText) {
    SceneObject* o = makeRect("Field", canvas, at({0, 0}, {100, 20}));
    o->addComponent<Image>();
    SceneObject* label = makeRect("Text", o, test::stretch());
    Text* t = label->addComponent<Text>();
    t->alignment = TextAlignment::Left;
    InputField* f = o->addComponent<InputField>();
    f->textComponent = t;
    f->setText("abc");
    UiRenderer r;
    // A fixed 10 pixels per character, whatever the font size, keeps the caret's place independent
    // of real font metrics.
    r.setMeasure([](const std::string& s, float) { return 10.0f * static_cast<float>(s.size()); });
    EXPECT_EQ(build(r).size(), 2u) << "image and text, no caret without focus";
    f->activateInputField();
    UiDrawList list = build(r);
    ASSERT_EQ(list.size(), 3u);
    // The caret belongs to the field, so it comes after the field's image and before the child
    // label's text. "abc" measures 30 pixels from the left edge at 0, and the caret stands one
    // pixel further, at 31.
    const UiDrawItem& caret = list.items()[1];
    EXPECT_EQ(caret.kind, UiItemKind::Rect);
    EXPECT_FLOAT_EQ(caret.rect.x, 31);
    r.setCaretVisible(false);
    EXPECT_EQ(build(r).size(), 2u) << "the blink's dark half";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Outline and shadow copies come under the text, offset in canvas units times the scale (2 here).
TEST_F(UiRendererTest, OutlinedAndShadowedTextDrawsItsBackingFirst) {
    SceneObject* o = makeRect("Percent", canvas, at({10, 10}, {80, 40}));
    Text* t = o->addComponent<Text>();
    t->setText("95 %");
    t->color = Color::white();
    // A text with shadow and outline left at their defaults is a single item, so the extra copies
    // cost nothing until they are asked for.
    EXPECT_EQ(build().size(), 1u);

    t->shadowOffset = {2, 3};
    t->outlineWidth = 1.5f;
    t->outlineColor = Color::black();
    UiDrawList list = build();
    ASSERT_EQ(list.size(), 10u);  // shadow, eight outline copies, the text
    const UiDrawItem& text = list.items().back();
    EXPECT_EQ(text.color, Color::white());
    const UiDrawItem& shadow = list.items()[0];
    // Positive offsets move the shadow right and down on the screen: (2, 3) canvas units become
    // (4, 6) pixels.
    EXPECT_FLOAT_EQ(shadow.rect.x - text.rect.x, 4);
    EXPECT_FLOAT_EQ(shadow.rect.y - text.rect.y, 6);
    EXPECT_EQ(shadow.color, t->shadowColor);
    for (std::size_t i = 1; i < 9; ++i) {
        const UiDrawItem& edge = list.items()[i];
        EXPECT_EQ(edge.text, "95 %");
        EXPECT_EQ(edge.color, Color::black());
        float d = std::hypot(edge.rect.x - text.rect.x, edge.rect.y - text.rect.y);
        // All eight copies lie on a circle of radius 1.5 * 2 = 3 pixels. Copies shifted by the
        // full width on both axes would sit about 4.24 away at the diagonals and make the outline
        // thicker there.
        EXPECT_NEAR(d, 3, 0.01);
    }
}

}  // namespace
}  // namespace engine
