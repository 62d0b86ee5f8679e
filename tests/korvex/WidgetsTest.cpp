// Pagers, panels, transitions, cooldown buttons and option groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/SceneData.h"
#include "engine/data/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestScene.h"
#include "korvex/ButtonUtils.h"
#include "korvex/Logged.h"
#include "korvex/Option.h"
#include "korvex/PageScroller.h"
#include "korvex/Panel.h"
#include "korvex/ScaleOpeningTransition.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using namespace KorvexUtils;

namespace {

// Gives each test a fresh 1080 by 1920 canvas and a short way to put rects on it. A rect made
// without a parent hangs directly under the canvas.
class WidgetsTest : public engine::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = engine::test::makeCanvas({1080, 1920});
    }
    SceneObject* rect(const std::string& name, SceneObject* parent = nullptr) {
        return engine::test::makeRect(name, parent ? parent : canvas, {});
    }
    // Builds a template in memory, so no content file is read. The id table and the root both
    // refer to index 0, the only object in the list; they must stay in step with that list if
    // objects are added.
    static std::shared_ptr<engine::Template> dotTemplate() {
        auto data = std::make_shared<engine::SceneData>();
        engine::SceneData::ObjectDesc o;
        o.id = "dot";
        o.name = "Dot";
        o.hasName = true;
        o.isRect = true;
        data->objects.push_back(o);
        data->ids["dot"] = 0;
        data->root = 0;
        data->file = "test/Dot";
        return std::make_shared<engine::Template>(data);
    }
    SceneObject* canvas = nullptr;
};

}  // namespace

TEST_F(WidgetsTest, PageScrollerShowsOnePageAndTheButtonsThatLeadSomewhere) {
    SceneObject* pages = rect("Pages");
    for (int i = 0; i < 3; ++i) rect("Page" + std::to_string(i), pages);
    SceneObject* dots = rect("Dots");
    SceneObject* next = rect("Next");
    SceneObject* prev = rect("Prev");
    auto* ps = rect("Pager")->addComponent<PageScroller>();
    ps->pagesParent = &pages->transform();
    ps->dotsParent = &dots->transform();
    ps->nextPageBtn = next;
    ps->previousPageBtn = prev;
    ps->dotObjectTemplate = dotTemplate();
    ps->selectedDotSize = 1.5f;
    // The references are set before this first frame because the pager makes its dots then, one
    // for each child of the pages parent.
    frame();
    ASSERT_EQ(dots->transform().childCount(), 3u);
    struct Case {
        int page;
        bool prev, next;
    };
    // Checks the whole visible state after each action: exactly the current page is active, its
    // dot is enlarged, and a button is shown only when there is a page in its direction.
    auto check = [&](Case c) {
        EXPECT_EQ(ps->currentPage, c.page);
        EXPECT_EQ(prev->activeSelf(), c.prev);
        EXPECT_EQ(next->activeSelf(), c.next);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pages->transform().getChild(std::size_t(i))->sceneObject().activeSelf(), i == c.page)
                << i;
            const float s = i == c.page ? 1.5f : 1.0f;
            // The dots are scaled in x and y only, with z written as 0, so the comparison expects
            // 0 there and not 1.
            EXPECT_EQ(dots->transform().getChild(std::size_t(i))->localScale(), Vector3(s, s, 0)) << i;
        }
    };
    check({0, false, true});
    ps->onClick_NextPage();
    check({1, true, true});
    ps->onClick_NextPage();
    check({2, true, false});
    // On the last page another step forward changes nothing.
    ps->onClick_NextPage();
    check({2, true, false});
    // A page number past the end leaves the last page showing; the pager does not go blank or wrap
    // round.
    ps->SetPages(9);
    check({2, true, false});
    ps->onClick_PreviousPage();
    ps->onClick_PreviousPage();
    // From page 2 two steps back reach page 0, and this third one must stay there.
    ps->onClick_PreviousPage();
    check({0, false, true});
}

TEST_F(WidgetsTest, PageScrollerWithoutPagesOrDotsStaysQuiet) {
    engine::LogCapture log;
    SceneObject* next = rect("Next");
    auto* ps = rect("Pager")->addComponent<PageScroller>();
    ps->nextPageBtn = next;
    // A starting page that cannot exist, together with no pages parent, checks that the pager
    // indexes nothing when it has no pages.
    ps->currentPage = 4;
    frame();
    EXPECT_TRUE(logged(log, "pagesParent is not set"));
    ps->onClick_NextPage();
    ps->onClick_PreviousPage();
    // With no pages there is nowhere to go, so the next button is hidden.
    EXPECT_FALSE(next->activeSelf());
}

TEST_F(WidgetsTest, PanelSlidesOpenAndClosedAndHidesWhenAsked) {
    SceneObject* o = rect("Panel");
    auto* p = o->addComponent<Panel>();
    p->openPos = {0, 0};
    p->closePos = {0, -1000};
    p->transitionDuration = 0.5f;
    p->hideOnComplete = true;
    frame();
    p->ShowPanel();
    auto* r = o->transformAs<engine::RectTransform>();
    // The slide starts from the closed position. With 0.5 the first step covers half of the 1000
    // units, leaving -500 before a frame has run.
    EXPECT_EQ(r->anchoredPosition(), Vector2(0, -500)) << "first step inside the call";
    // The frame limit makes a slide that never settles fail the check below instead of hanging the
    // test.
    for (int i = 0; i < 100 && p->sliding(); ++i) frame();
    EXPECT_FALSE(p->sliding());
    // The end is accepted within a squared distance of 0.001, about 0.03 units, because an easing
    // slide need not land exactly on the target.
    EXPECT_LE(r->anchoredPosition().sqrMagnitude(), 0.001f);
    EXPECT_TRUE(o->activeSelf());
    p->HidePanel();
    // With hideOnComplete the object is switched off only when the closing slide ends, so the loop
    // waits for that and not for sliding().
    for (int i = 0; i < 100 && o->activeSelf(); ++i) frame();
    EXPECT_FALSE(o->activeSelf());
    p->ShowPanel();
    EXPECT_TRUE(o->activeSelf()) << "a hidden panel comes back to open";
    for (int i = 0; i < 100 && p->sliding(); ++i) frame();
    p->noTransition = true;
    r->setAnchoredPosition({5, 5});
    // With noTransition set no slide begins and the position is left alone, so the panel stays at
    // (5, 5) and does not jump to openPos.
    p->ShowPanel();
    EXPECT_FALSE(p->sliding());
    EXPECT_EQ(r->anchoredPosition(), Vector2(5, 5));
}

TEST_F(WidgetsTest, ScaleTransitionAlwaysEndsAndAClosedPanelIsDeactivated) {
    // The list goes beyond sensible values on purpose: 0 could make no progress, 7 could
    // overshoot, and 0.01 takes many small steps. Each of them must still come to an end.
    for (float fraction : {0.2f, 0.5f, 1.0f, 0.0f, 7.0f, 0.01f}) {
        SCOPED_TRACE(fraction);
        SceneObject* o = rect("Popup");
        auto* s = o->addComponent<ScaleOpeningTransition>();
        s->transitionDuration = fraction;
        frame();
        s->onClick_SetActive(true);
        int n = 0;
        for (; n < 2000 && s->transitioning(); ++n) frame();
        EXPECT_FALSE(s->transitioning());
        // The final scale is compared exactly, so the transition has to land on its target and not
        // merely come near it.
        EXPECT_EQ(o->transform().localScale(), Vector3(1, 1, 0));
        s->onClick_SetActive(false);
        for (n = 0; n < 2000 && s->transitioning(); ++n) frame();
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform().localScale(), Vector3(0, 0, 0));
        s->onClick_SetActive(true);
        EXPECT_TRUE(o->activeSelf()) << "opens again after a close";
        // The popup has just been told to open again, so it is removed at once and the next value
        // starts without it.
        engine::World::current().destroyNow(*o);
    }
}

TEST_F(WidgetsTest, ScaleTransitionReversesMidway) {
    SceneObject* o = rect("Popup");
    auto* s = o->addComponent<ScaleOpeningTransition>();
    s->transitionDuration = 0.25f;
    frame();
    s->onClick_SetActive(true);
    frames(3);
    // Closing after three frames of opening must replace the opening, not run beside it. If the
    // opening went on to win, the object would still be active at the end.
    s->onClick_SetActive(false);
    for (int n = 0; n < 500 && s->transitioning(); ++n) frame();
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(WidgetsTest, ButtonCooldownRefillsTheIndicatorAndAPressStartsIt) {
    SceneObject* o = rect("Reward");
    auto* button = o->addComponent<engine::Button>();
    auto* image = o->addComponent<engine::Image>();
    auto* bu = o->addComponent<ButtonUtils>();
    bu->btn = button;
    bu->img = image;
    bu->inactiveTime = 1;
    // The test adds no click listener of its own. The component does that by default, so the click
    // below is enough to start the cooldown.
    frame();
    button->click();
    EXPECT_FALSE(button->interactable);
    EXPECT_NEAR(image->fillAmount, 1.0f / 60, 1e-4) << "the press's own frame counts";
    frames(30);
    // The press and 30 more frames make 31 / 60, about 0.517, which is why the tolerance is 0.02.
    EXPECT_NEAR(image->fillAmount, 0.5f, 0.02f);
    EXPECT_FALSE(button->interactable);
    // This brings the count to 62 frames, just past the one second set, and the fill must stop at
    // exactly 1.
    frames(31);
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(image->fillAmount, 1);
    bu->DisableBtn();
    EXPECT_FALSE(button->interactable);
    bu->EnableBtn();
    EXPECT_TRUE(button->interactable);
}

TEST_F(WidgetsTest, ButtonUtilsWithoutAutoAssignOrPartsDoesNoHarm) {
    engine::LogCapture log;
    SceneObject* o = rect("Plain");
    auto* button = o->addComponent<engine::Button>();
    auto* bu = o->addComponent<ButtonUtils>();
    bu->btn = button;
    // Without the automatic listener a click leaves the cooldown alone, so the button stays
    // usable.
    bu->autoAssignFunction = false;
    frame();
    EXPECT_TRUE(logged(log, "img is not set"));
    button->click();
    EXPECT_TRUE(button->interactable);
    // A cooldown of zero length is over by the next frame, even with no image to fill.
    bu->inactiveTime = 0;
    bu->StartCooldown();
    frame();
    EXPECT_TRUE(button->interactable);
}

namespace {
struct Group {
    std::vector<SceneObject*> objects;
    std::vector<Option*> options;
    int selects = 0;
};
}  // namespace

TEST_F(WidgetsTest, OptionGroupsStayConsistent) {
    struct Case {
        const char* name;
        std::vector<bool> on;
        std::vector<bool> expected;
    };
    // Exactly one option may be on. A single one is kept, while none or several fall back to the
    // first, even if the first was off: off, on, on becomes on, off, off.
    const Case cases[] = {
        {"none on: the first", {false, false, false}, {true, false, false}},
        {"two on: the first only", {false, true, true}, {true, false, false}},
        {"one on: kept", {false, false, true}, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset discards the scene of the previous case, including the canvas made in SetUp,
        // so a new canvas has to be built before anything is parented to it.
        engine::Engine::instance().reset();
        canvas = engine::test::makeCanvas({1080, 1920});
        // Built inactive so every member is filled in before the first enable.
        SceneObject* row = rect("Row");
        row->setActive(false);
        std::vector<Option*> opts;
        for (int i = 0; i < 3; ++i) {
            SceneObject* o = rect("Opt" + std::to_string(i), row);
            opts.push_back(o->addComponent<Option>());
        }
        for (std::size_t i = 0; i < 3; ++i) {
            // Each option holds the full group, itself included, so that any member can settle the
            // state for the others.
            for (Option* m : opts) opts[i]->AllOptions.emplace_back(m);
            opts[i]->isOn = c.on[i];
        }
        // Activating the row enables the options, and the group is put right during this call; no
        // frame is needed before the check.
        row->setActive(true);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(opts[i]->isOn, c.expected[i]) << i;
    }
}

TEST_F(WidgetsTest, ClickingAnOptionSelectsItAndInvokesOnSelectOnce) {
    SceneObject* row = engine::test::makeRect("Row", canvas, engine::test::at({0, 0}, {1080, 200}));
    row->setActive(false);
    std::vector<Option*> opts;
    std::vector<engine::Image*> marks;
    for (int i = 0; i < 3; ++i) {
        // The options are 200 wide and start 300 apart, so they do not overlap and a click can
        // belong to only one of them.
        SceneObject* o = engine::test::makeRect("Opt" + std::to_string(i), row,
                                                engine::test::at({float(i) * 300, 0}, {200, 200}));
        marks.push_back(o->addComponent<engine::Image>());
        opts.push_back(o->addComponent<Option>());
        opts.back()->graphic = marks.back();
    }
    int selects = 0;
    for (Option* o : opts) {
        for (Option* m : opts) o->AllOptions.emplace_back(m);
        // The counter listens to all three options, so a total of 1 also shows that the options
        // being switched off do not report a selection.
        o->OnSelect.addListener([&] { ++selects; });
    }
    row->setActive(true);
    frame();
    EXPECT_TRUE(engine::EventSystem::current().click(opts[1]->sceneObject()));
    frame();
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(opts[0]->isOn);
    EXPECT_TRUE(opts[1]->isOn);
    // Any member can be asked for the index of the group's choice, here one that is not selected
    // itself.
    EXPECT_EQ(opts[0]->selectedOptionIndex(), 1);
    // The mark is shown and hidden through its alpha, so the image object itself stays active.
    EXPECT_EQ(marks[1]->color.a, 1);
    EXPECT_EQ(marks[0]->color.a, 0);
    opts[2]->Select();
    frame();
    EXPECT_EQ(selects, 1) << "Select() does not invoke it";
    EXPECT_FALSE(opts[1]->isOn);
    EXPECT_EQ(opts[1]->selectedOptionIndex(), 2);
    // Turned on by a script: the others follow on the next frame.
    opts[0]->isOn = true;
    frame();
    EXPECT_FALSE(opts[2]->isOn);
    for (Option* o : opts) o->isOn = false;
    // With nothing on, the index falls back to 0. No frame has run since the flags were cleared,
    // so this is the answer for an empty selection and not the result of a repair.
    EXPECT_EQ(opts[0]->selectedOptionIndex(), 0);
}
