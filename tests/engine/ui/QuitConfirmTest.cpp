/*
 * Feeds a quit prompt one poll of platform events at a time and checks the answer it gives, then
 * checks that its question is in the draw list after ask() and that nothing is drawn before. The
 * prompt must be asked first: until then the same events give None.
 */
#include <gtest/gtest.h>

#include "engine/ui/QuitConfirm.h"

namespace engine {
namespace {

PlatformEvents keys(std::vector<KeyCode> k) {
    PlatformEvents e;
    e.keysDown = std::move(k);
    return e;
}

TEST(QuitConfirm, EscapeOrEnterQuitsAnythingElseStays) {
    PlatformEvents click;
    // A default pointer event is a press, which is why an empty one is enough to count as a click
    // here.
    click.pointerButtons.push_back({});
    PlatformEvents pad;
    pad.controllerButtons.push_back({0, ControllerButton::East});
    PlatformEvents south;
    south.controllerButtons.push_back({0, ControllerButton::South});
    const struct {
        const char* what;
        PlatformEvents events;
        QuitConfirm::Answer answer;
    } cases[] = {
        {"Escape again", keys({KeyCode::Escape}), QuitConfirm::Answer::Quit},
        {"Enter", keys({KeyCode::Return}), QuitConfirm::Answer::Quit},
        {"a pad's South", south, QuitConfirm::Answer::Quit},
        {"Space", keys({KeyCode::Space}), QuitConfirm::Answer::Stay},
        {"an arrow, then Escape", keys({KeyCode::LeftArrow, KeyCode::Escape}), QuitConfirm::Answer::Stay},
        {"a click", click, QuitConfirm::Answer::Stay},
        {"a pad's East", pad, QuitConfirm::Answer::Stay},
        {"nothing pressed", PlatformEvents{}, QuitConfirm::Answer::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh prompt for each case, because a Quit or Stay answer ends the asking. None leaves
        // the question open, so the prompt goes on waiting over polls with no press.
        QuitConfirm q;
        EXPECT_EQ(q.answer(c.events), QuitConfirm::Answer::None) << "not asked, nothing to answer";
        q.ask();
        EXPECT_EQ(q.answer(c.events), c.answer);
        EXPECT_EQ(q.asking(), c.answer == QuitConfirm::Answer::None);
    }
}

TEST(QuitConfirm, DrawsTheQuestionOnlyWhileAsking) {
    QuitConfirm q;
    UiDrawList out;
    q.draw(out, 1280, 720);
    EXPECT_TRUE(out.items().empty());
    q.ask();
    q.draw(out, 1280, 720);
    bool asked = false;
    for (const UiDrawItem& i : out.items()) asked = asked || i.text == QuitConfirm::kQuestion;
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace engine
