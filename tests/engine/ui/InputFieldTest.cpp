/*
 * Checks how a text field takes focus, filters what is typed, reports changes and gives focus up
 * again. Most tests call the EventSystem directly, so a press, text or key acts at once, while one
 * test sends a batch of window events through InputFeed::apply. Typed text is dropped unless the
 * field has focus, so the tests press it first. The fixture counts change and end events, which
 * lets a test prove that an event did not fire as well as that one did.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputFeed.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"

namespace engine {
namespace {

using test::at;
using test::makeCanvas;
using test::makeRect;

// A name field on the left half of a 200 x 100 screen, an empty image on the right half.
class InputFieldTest : public test::UiFixture {
public:
    void SetUp() override {
        UiFixture::SetUp();
        Screen::setHeadlessSize(200, 100);
        SceneObject* canvas = makeCanvas({200, 100});
        SceneObject* fieldObj = makeRect("Name", canvas, at({0, 0}, {100, 100}));
        fieldObj->addComponent<Image>();
        SceneObject* label = makeRect("Text", fieldObj, test::stretch());
        shown = label->addComponent<Text>();
        placeholder = makeRect("Placeholder", fieldObj, test::stretch());
        placeholder->addComponent<Text>()->setText("Your name");
        field = fieldObj->addComponent<InputField>();
        field->textComponent = shown;
        field->placeholder = placeholder;
        field->onValueChanged.addListener([this] { ++changes; });
        field->onEndEdit.addListener([this] { ++ends; });
        makeRect("Elsewhere", canvas, at({100, 0}, {100, 100}))->addComponent<Image>();
        frame();
    }
    static EventSystem& es() { return EventSystem::current(); }
    // Down and up at the same point with no move between them, so this is a plain press and
    // release and no drag.
    void tap(Vector2 p) {
        es().pointerDown(p);
        es().pointerUp(p);
    }
    // (50, 50) is the centre of the field, which covers x 0 to 100.
    void focus() { tap({50, 50}); }

    InputField* field = nullptr;
    Text* shown = nullptr;
    SceneObject* placeholder = nullptr;
    int changes = 0;
    int ends = 0;
};

// Text sent before the press must vanish, not wait for focus. The count of 2 is one event for each
// textInput call, not one for each character.
TEST_F(InputFieldTest, AClickFocusesAndTypedTextArrives) {
    EXPECT_FALSE(field->isFocused());
    es().textInput("ignored");
    EXPECT_EQ(field->text(), "");
    focus();
    EXPECT_TRUE(field->isFocused());
    es().textInput("Ada");
    es().textInput(" L");
    EXPECT_EQ(field->text(), "Ada L");
    EXPECT_EQ(shown->text(), "Ada L");
    EXPECT_FALSE(placeholder->activeSelf());
    EXPECT_EQ(changes, 2);
}

// The limit is in characters, not bytes, and 0 means no limit.
struct LimitCase {
    const char* name;
    int limit;
    std::string typed;
    std::string kept;
};

TEST_F(InputFieldTest, TheCharacterLimitCountsWholeCharacters) {
    // The letter written as c3 a9 takes two bytes in UTF-8, so a limit of 3 keeps six bytes. The
    // four-byte character plus "a" is two characters in five bytes. Its literal is broken off
    // before "b" because a hex escape would otherwise swallow that letter as one more digit.
    const LimitCase cases[] = {
        {"no limit", 0, "abcdef", "abcdef"},
        {"cut at the limit", 3, "abcdef", "abc"},
        {"two-byte letters count once", 3, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9"},
        {"a four-byte character is never split", 2,
         "a\xf0\x9f\x8e\xb5"
         "b",
         "a\xf0\x9f\x8e\xb5"},
        {"line breaks and tabs are dropped", 0, "a\nb\tc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties what the last case left, since typed text is added to the text already there.
        field->setText("");
        field->characterLimit = c.limit;
        focus();
        es().textInput(c.typed);
        EXPECT_EQ(field->text(), c.kept);
    }
}

TEST_F(InputFieldTest, TypingAtTheLimitChangesNothing) {
    field->characterLimit = 2;
    focus();
    es().textInput("ab");
    // Typing "ab" has already raised an event, so only the difference from here on matters: text
    // that is cut away entirely must not count as a change.
    int before = changes;
    es().textInput("c");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(changes, before);
}

TEST_F(InputFieldTest, BackspaceRemovesTheLastCharacterWhole) {
    focus();
    es().textInput("n\xc3\xa9");
    // Removes both bytes of the last letter; taking one would leave a broken UTF-8 sequence
    // behind.
    EXPECT_TRUE(es().keyDown(KeyCode::Backspace));
    EXPECT_EQ(field->text(), "n");
    es().keyDown(KeyCode::Backspace);
    es().keyDown(KeyCode::Backspace);  // nothing left: no change, no event
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->activeSelf());
    // One event for the typed text and one for each of the two backspaces that removed something.
    EXPECT_EQ(changes, 3);
}

// The action is a plain function pointer, so its lambda can capture nothing and gets the fixture
// as an argument.
struct EndCase {
    const char* name;
    void (*end)(InputFieldTest&);
};

TEST_F(InputFieldTest, ReturnEscapeOrAPressElsewhereEndTheEdit) {
    const EndCase cases[] = {
        {"Return", [](InputFieldTest&) { EventSystem::current().keyDown(KeyCode::Return); }},
        {"Escape", [](InputFieldTest&) { EventSystem::current().keyDown(KeyCode::Escape); }},
        {"a press on something else",
         [](InputFieldTest& t) {
             t.tap({150, 50});
         }},
        {"a press on nothing at all",
         [](InputFieldTest& t) {
             // Far outside the 200 x 100 screen, so no element is hit; the edit must end even
             // without a new target.
             t.tap({500, 500});
         }},
        {"code", [](InputFieldTest& t) { t.field->deactivateInputField(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        focus();
        // Cleared after the focusing press, so the 1 below is the end event of this case alone and
        // a double notification would fail.
        ends = 0;
        c.end(*this);
        EXPECT_FALSE(field->isFocused());
        EXPECT_EQ(ends, 1);
    }
}

// A press ends an edit only when it lands elsewhere; on the field itself it must not end and
// restart it, which the end count would show.
TEST_F(InputFieldTest, ClickingTheFocusedFieldAgainKeepsTheEditGoing) {
    focus();
    focus();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(ends, 0);
}

TEST_F(InputFieldTest, AFieldThatCannotBeEditedTakesNoFocus) {
    field->interactable = false;
    focus();
    EXPECT_FALSE(field->isFocused());
    // The field's own switch goes back on, so the second refusal can come only from the group.
    field->interactable = true;
    field->sceneObject().addComponent<UiGroup>()->setInteractable(false);
    focus();
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, DeactivatingTheFieldEndsTheEdit) {
    focus();
    field->sceneObject().setActive(false);
    // The event system must let go of the field too, or later keys would still go to an inactive
    // object.
    EXPECT_EQ(es().focusedField(), nullptr);
    EXPECT_EQ(ends, 1);
}

TEST_F(InputFieldTest, WindowEventsReachTheFieldAndKeepItsKeysFromTheGame) {
    focus();
    PlatformEvents ev;
    ev.textInput = "Bo";
    // The text goes in before the keys: "Bo" arrives, Backspace leaves "B", and Escape then ends
    // the edit.
    ev.keysDown = {KeyCode::Backspace, KeyCode::Escape};
    InputFeed::Result r = InputFeed::apply(ev);
    frame();
    EXPECT_EQ(field->text(), "B");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(r.escape) << "the field took Escape";
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape));

    PlatformEvents again;
    again.keysDown = {KeyCode::Escape};
    EXPECT_TRUE(InputFeed::apply(again).escape) << "with nothing focused it is the game's";
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
}

// Text set from code obeys the same limit as typing: "Tonvia" is cut to four characters. Setting
// the value the field already holds raises no second event.
TEST_F(InputFieldTest, SetTextFromCodeIsCutAndNotified) {
    field->characterLimit = 4;
    field->setText("Tonvia");
    EXPECT_EQ(field->text(), "Tonv");
    EXPECT_EQ(shown->text(), "Tonv");
    EXPECT_EQ(changes, 1);
    field->setText("Tonv");
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace engine
