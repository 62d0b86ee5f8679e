#include "sdk/core/FrameTicker.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace sdk {

TONVIA_COMPONENT(FrameTicker);

namespace {
using TickList = std::vector<std::pair<int, FrameTicker::Tick>>;
struct Ticks {
    // Replaced whole on a change, so a frame's walk holds the list it started with without
    // copying every tick each frame.
    std::shared_ptr<const TickList> list = std::make_shared<TickList>();
    int nextId = 1;
    engine::Ref<FrameTicker> live;
};
// Never destroyed: SDK objects held in statics remove their ticks during exit, in any order.
Ticks& ticks() {
    static Ticks* t = new Ticks;
    return *t;
}
}  // namespace

void FrameTicker::describe(engine::TypeBuilder<FrameTicker>&) {}

int FrameTicker::add(Tick tick) {
    auto& t = ticks();
    int id = t.nextId++;
    auto next = std::make_shared<TickList>(*t.list);
    next->emplace_back(id, std::move(tick));
    t.list = std::move(next);
    return id;
}

void FrameTicker::remove(int id) {
    auto& t = ticks();
    auto next = std::make_shared<TickList>(*t.list);
    std::erase_if(*next, [id](auto& p) { return p.first == id; });
    t.list = std::move(next);
}

void FrameTicker::ensure() {
    auto& t = ticks();
    if (t.live) return;
    engine::SceneObject* obj = engine::SceneObject::create("SdkFrameTicker");
    engine::dontDestroyOnLoad(obj);
    t.live = obj->addComponent<FrameTicker>();
}

void FrameTicker::update() {
    if (ticks().live.get() != this) return;
    // A tick may add or remove ticks; walk the list as it was.
    const std::shared_ptr<const TickList> snapshot = ticks().list;
    const double dt = engine::Time::unscaledDeltaTime();
    for (auto& [id, tick] : *snapshot) tick(dt);
}

}  // namespace sdk
