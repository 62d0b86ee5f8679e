/*
 * Steps the toolkit's interface helpers frame by frame and checks both the values they write and
 * the frame their callbacks arrive on. The fixture supplies a 1080 by 1920 canvas and a behaviour
 * on it that runs the helpers' routines. Several helpers take their first step inside the call
 * itself, so frame counts here start from an already moved value. Completion is reported later
 * than the final step, and the tests pin that delay.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiTestScene.h"
#include "korvex/UIUtils.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using KorvexUtils::UIUtils;

namespace {
class UIUtilsTest : public engine::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = engine::test::makeCanvas({1080, 1920});
        // The runner lives on the canvas, so the canvas has to exist first; the frame lets both
        // start before a test uses them.
        runner = canvas->addComponent<engine::Behaviour>();
        frame();
    }
    SceneObject* canvas = nullptr;
    engine::Behaviour* runner = nullptr;
};
}  // namespace

TEST_F(UIUtilsTest, FadeInStopsPastNinetyNinePercentAndCallsBackAFrameLater) {
    auto* group = engine::test::makeRect("Panel", canvas, {})->addComponent<engine::UiGroup>();
    // The callback copies the loop counter n, which records the frame it ran on; -1 means it has
    // not run.
    int frameOfEnd = -1, n = 0;
    float alphaAtEnd = 0;
    UIUtils::FadeTransition(runner, group, true, 1.0f, [&] { frameOfEnd = n; });
    std::vector<float> alphas;
    // The limit of 70 makes a callback that does not come a failed check instead of an endless
    // loop.
    for (n = 1; n <= 70 && frameOfEnd < 0; ++n) {
        frame();
        alphas.push_back(group->alpha());
    }
    ASSERT_GE(frameOfEnd, 0);
    alphaAtEnd = group->alpha();
    EXPECT_GE(alphaAtEnd, 0.99f);
    EXPECT_NEAR(frameOfEnd, 60, 2);
    // The step that crossed 0.99, the frame that finds it there, then the callback's frame.
    EXPECT_LT(alphas[alphas.size() - 4], 0.99f);
    // If the callback came on frame 61, the list holds 61 values and this one is from frame 59:
    // frame 60 finds the fade finished and frame 61 calls back.
    EXPECT_GE(alphas[alphas.size() - 3], 0.99f);
    // Zero time lands at once.
    UIUtils::FadeTransition(runner, group, false, 0.0f, nullptr);
    EXPECT_EQ(group->alpha(), 0);
    // A missing group gives a false result instead of a routine.
    EXPECT_FALSE(UIUtils::FadeTransition(runner, nullptr, true, 1, nullptr));
}

TEST_F(UIUtilsTest, TypeTextShowsOneCharacterPerInterval) {
    auto* label = engine::test::makeRect("Label", canvas, {})->addComponent<engine::Text>();
    label->setText("old");
    float typeTime = 0;
    UIUtils::TypeText(runner, label, "ab cde", typeTime, nullptr, 0.1f);
    // Six characters at 0.1 s each, the space included; the total is written before any frame is
    // played.
    EXPECT_FLOAT_EQ(typeTime, 0.6f);
    EXPECT_EQ(label->text(), "");
    frames(6);
    EXPECT_EQ(label->text(), "a");
    // 35 frames are about 0.583 s, enough for five characters; the 36th frame reaches 0.6 s.
    frames(29);
    EXPECT_EQ(label->text(), "ab cd");
    frame();
    EXPECT_EQ(label->text(), "ab cde") << "the last letter at 0.6 s";
}

TEST_F(UIUtilsTest, MoveTowardsWritesFixedStepsThenCallsBack) {
    auto* r = engine::test::makeRect("Box", canvas, {})->transformAs<engine::RectTransform>();
    int called = 0;
    UIUtils::MoveTowardsUI(runner, r, {25, 0}, 10, [&] { ++called; });
    // The first step of 10 is taken inside the call, before any frame.
    EXPECT_EQ(r->anchoredPosition(), Vector2(10, 0));
    frame();
    EXPECT_EQ(r->anchoredPosition(), Vector2(20, 0));
    frame();
    // A full third step would reach 30, so it is cut short to land on 25.
    EXPECT_EQ(r->anchoredPosition(), Vector2(25, 0));
    frame();
    EXPECT_EQ(called, 0) << "found on the fourth frame";
    frame();
    EXPECT_EQ(called, 1);
}

TEST_F(UIUtilsTest, ScaleToRaisesOneAxisAndEndsOnTheTarget) {
    auto* r = engine::test::makeRect("Box", canvas, {})->transformAs<engine::RectTransform>();
    int called = 0;
    UIUtils::ScaleToUI(runner, r, {2, 1}, 1, true, [&] { ++called; });
    frames(30);
    // One unit a second for 30 frames raises x from 1 to about 1.5, while y is already at its
    // target.
    EXPECT_NEAR(r->localScale().x, 1.5f, 0.02f);
    EXPECT_EQ(r->localScale().y, 1);
    frames(40);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(r->localScale(), Vector3(2, 1, 1));
    // Size mode.
    r->setSizeDelta({100, 100});
    // At 1000 units a second a frame covers about 16.7, so the 50 to shrink and the 100 to grow
    // both fit well within 20 frames.
    UIUtils::ScaleToUI(runner, r, {50, 200}, 1000, false, nullptr);
    frames(20);
    EXPECT_EQ(r->sizeDelta(), Vector2(50, 200));
}

// On a stretched rectangle the size mode drives the real width and height, so a target smaller
// than the anchors' span shrinks it to exactly the target.
TEST_F(UIUtilsTest, ScaleToSizeDrivesTheRealSizeOfAStretchedRect) {
    auto* r = engine::test::makeRect("Box", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                  ->transformAs<engine::RectTransform>();
    // The size is computed against the canvas because a stretched rectangle's sizeDelta is only
    // its difference from the anchors' span.
    auto size = [&] { return engine::UiLayout::sizeOf(*r, {1080, 1920}); };
    const Vector2 start = size();
    ASSERT_GT(start.x, 500);
    int called = 0;
    UIUtils::ScaleToUI(runner, r, {500, 500}, 600, false, [&] { ++called; });
    frame();
    EXPECT_LT(size().x, start.x);
    EXPECT_LT(size().y, start.y);
    // The height has the longest way to go: 1920 to 500 at 600 a second takes about 142 frames.
    frames(400);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(size().x, 500, 0.01f);
    EXPECT_NEAR(size().y, 500, 0.01f);
    // The anchors must still be stretched afterwards; the size may not be reached by rewriting
    // them.
    EXPECT_EQ(r->anchorMax(), Vector2(1, 1));
}

TEST_F(UIUtilsTest, CenterAnchoredPosAddsBothOffsets) {
    auto* r = engine::test::makeRect("Box", canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 20}, {100, 100}})
                  ->transformAs<engine::RectTransform>();
    // Half of the 1080 by 1920 canvas, 540 and 960, is added to the anchored position.
    EXPECT_EQ(UIUtils::CenterAnchoredPos(r, 0.5f, 0.5f), Vector2(10 + 540, 20 + 960));
    EXPECT_EQ(UIUtils::CenterAnchoredPos(nullptr, 0.5f, 0.5f), Vector2(0, 0));
}
