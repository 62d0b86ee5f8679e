/*
 * Registers a debug panel on enable and removes it on disable, while the component keeps the
 * scroll position that the panel reads and writes through callbacks.
 */
#include "korvex/guiTest.h"

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/debug/DebugPanels.h"
#include "engine/log/Log.h"

namespace KorvexUtils {

TONVIA_COMPONENT(guiTest);

void guiTest::describe(engine::TypeBuilder<guiTest>& t) {
    t.field("scrollPosition", &guiTest::scrollPosition);
}

void guiTest::onEnable() {
    engine::DebugScrollPanel p;
    p.title = "guiTest";
    auto box = [](const Box& b) {
        return engine::DebugScrollPanel::Box{std::string(b.label), b.x, b.y, b.width, b.height};
    };
    p.view = box(view);
    p.content = box(content);
    for (const Box& b : buttons) p.buttons.push_back(box(b));
    // The callbacks hold a Ref instead of a raw this, so one that runs after the component is gone
    // finds null and leaves it alone.
    engine::Ref<guiTest> self = this;
    p.scroll = [self] {
        guiTest* g = self.get();
        return g ? g->scrollPosition : engine::Vector2{};
    };
    p.setScroll = [self](engine::Vector2 v) {
        if (guiTest* g = self.get()) g->scrollPosition = v;
    };
    // The index must match the order of buttons, which p.buttons copies; operator[] does no range
    // check.
    p.pressed = [](int i) {
        engine::Log::info("guiTest: " + std::string(buttons[std::size_t(i)].label) + " pressed");
    };
    panel_ = engine::DebugPanels::add(std::move(p));
}

void guiTest::onDisable() {
    engine::DebugPanels::remove(panel_);
    panel_ = 0;
}

}  // namespace KorvexUtils
