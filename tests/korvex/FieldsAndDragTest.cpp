/*
 * Exercises UI helper components on a headless canvas: integer and text fields that correct what
 * was typed, a safe-area adapter that sets anchors, and a draggable element. Field tests set a
 * text and then fire the end-edit event, call the adjusting method or rely on the change itself;
 * drag tests feed pointer events to the current event system. Every test builds its own rects
 * under the canvas that SetUp creates.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiTestScene.h"
#include "korvex/DraggableUI.h"
#include "korvex/Field_IntegerExtender.h"
#include "korvex/Field_TextExtended.h"
#include "korvex/SafeSpaceAdaption.h"

using engine::SceneObject;
using engine::Vector2;
using namespace KorvexUtils;

namespace {
class FieldsTest : public engine::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = engine::test::makeCanvas({1080, 1920});
    }
    Field_IntegerExtender* intField(int lo, int hi) {
        SceneObject* o = engine::test::makeRect("Int", canvas, {});
        // The input field is added first, since the extender works on the one that sits on its own
        // object.
        o->addComponent<engine::InputField>();
        auto* f = o->addComponent<Field_IntegerExtender>();
        f->minLimit = lo;
        f->maxLimit = hi;
        return f;
    }
    SceneObject* canvas = nullptr;
};
}  // namespace

TEST_F(FieldsTest, IntegerFieldsKeepLimitsAndOrder) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    Field_IntegerExtender* f = intField(1, 10);
    // Numbers outside 1 to 10 are moved to the nearer limit, so 15 gives 10 and -3 gives 1.
    // Letters and an empty text end at the lower limit.
    for (Case c : {Case{"15", "10"}, Case{"-3", "1"}, Case{"abc", "1"}, Case{"7", "7"}, Case{"", "1"}}) {
        SCOPED_TRACE(c.typed);
        f->field->setText(c.typed);
        f->field->onEndEdit.invoke();
        EXPECT_EQ(f->field->text(), c.expected);
    }
    // No end-edit event follows, so value() itself has to give a usable number for text that does
    // not parse.
    f->field->setText("x");
    EXPECT_EQ(f->value(), 1);

    Field_IntegerExtender* parent = intField(0, 100);
    parent->field->setText("5");
    f->parentField = parent;
    // A child must stay strictly below its parent: with the parent at 5, both 5 and 7 become 4,
    // while 3 is kept.
    for (Case c : {Case{"5", "4"}, Case{"7", "4"}, Case{"3", "3"}}) {
        SCOPED_TRACE(std::string("under 5: ") + c.typed);
        f->field->setText(c.typed);
        f->AdjustField();
        EXPECT_EQ(f->field->text(), c.expected);
    }
    // The parent pushes a child that passes it; an equal child stays.
    f->parentField = nullptr;
    // The link now runs from parent to child only, so the changes below are the parent's work.
    // Seen from this side an equal 5 is left alone, although the child's own check above turned it
    // into 4; 9 passes the parent and is set to 5 - 1 = 4.
    parent->childField = f;
    f->field->setText("5");
    parent->AdjustField();
    EXPECT_EQ(f->field->text(), "5");
    f->field->setText("9");
    parent->AdjustField();
    EXPECT_EQ(f->field->text(), "4");
}

TEST_F(FieldsTest, TextFieldsForceCaseAndDropTheLastDigit) {
    SceneObject* o = engine::test::makeRect("Text", canvas, {});
    auto* input = o->addComponent<engine::InputField>();
    auto* t = o->addComponent<Field_TextExtended>();
    t->textType = TextType::LowerCase;
    t->alphabetOnly = true;
    t->updateOnType = true;
    frame();
    // With updateOnType set, the change alone triggers the correction, and no end-edit event is
    // needed.
    input->setText("Ab1");
    EXPECT_EQ(input->text(), "ab");
    t->textType = TextType::UpperCase;
    input->setText("a1b1c2");
    EXPECT_EQ(input->text(), "A1B1C") << "only the last character's digit goes";
}

TEST_F(FieldsTest, SafeAreaBecomesAnchors) {
    engine::Screen::setHeadlessSize(1080, 2340);
    // The anchors are this rect divided by the screen size: y runs from 80 / 2340 = 0.0342 to (80
    // + 2200) / 2340 = 0.9744, and x covers the full width from 0 to 1.
    SafeSpaceAdaption::safeAreaSource = [] { return SafeSpaceAdaption::PixelRect{0, 80, 1080, 2200}; };
    SceneObject* o = engine::test::makeRect("Safe", canvas, {});
    o->setActive(false);
    auto* s = o->addComponent<SafeSpaceAdaption>();
    o->setActive(true);
    // The source is static, so it is cleared before the checks to keep this rect out of later
    // tests.
    SafeSpaceAdaption::safeAreaSource = nullptr;
    EXPECT_NEAR(s->minAnchor.x, 0, 1e-6);
    EXPECT_NEAR(s->minAnchor.y, 0.0342f, 1e-4);
    EXPECT_NEAR(s->maxAnchor.x, 1, 1e-6);
    EXPECT_NEAR(s->maxAnchor.y, 0.9744f, 1e-4);
    EXPECT_EQ(o->transformAs<engine::RectTransform>()->anchorMax(), s->maxAnchor);
}

TEST_F(FieldsTest, DraggedButtonsStopCountingPastTheThreshold) {
    SceneObject* o = engine::test::makeRect("Knob", canvas, {});
    o->addComponent<engine::Image>();
    auto* button = o->addComponent<engine::Button>();
    auto* d = o->addComponent<DraggableUI>();
    d->uiType = UIType::Button;
    // The 10 pixels the event system needs before a drag begins count as dragged.
    d->dragThreshold = 20;
    frame();
    auto& es = engine::EventSystem::current();
    struct Case {
        float dx;
        bool interactableDuring;
    };
    for (Case c : {Case{5, true}, Case{20, false}}) {  // 15 and 30 units in all
        SCOPED_TRACE(c.dx);
        es.pointerDown({540, 960});
        es.pointerMove({540 + 10, 960});  // the drag begins
        es.pointerMove({540 + 10 + c.dx, 960});
        EXPECT_EQ(button->interactable, c.interactableDuring);
        es.pointerUp({540 + 10 + c.dx, 960});
        // The release must give the button back, or a knob that was dragged once could not be
        // clicked again.
        EXPECT_TRUE(button->interactable);
    }
    // The knob is not put back between the cases, so the drags add up: (10 + 5) + (10 + 20) = 45.
    // The second press therefore lands on a knob that already sits 15 units to the right.
    EXPECT_EQ(o->transformAs<engine::RectTransform>()->anchoredPosition(), Vector2(45, 0));
}

TEST_F(FieldsTest, ADraggableButtonWithoutAButtonLogs) {
    SceneObject* o = engine::test::makeRect("Knob", canvas, {});
    o->addComponent<engine::Image>();
    auto* d = o->addComponent<DraggableUI>();
    d->uiType = UIType::Button;
    frame();
    // The capture starts after the first frame, so the message has to come from the drag.
    engine::LogCapture log;
    auto& es = engine::EventSystem::current();
    es.pointerDown({540, 960});
    // Thirty pixels are more than the ten needed to begin a drag.
    es.pointerMove({570, 960});
    es.pointerUp({570, 960});
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "Draggable UI is of type Button with no Button Component Attached!"));
}
