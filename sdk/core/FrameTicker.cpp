#include "sdk/core/FrameTicker.h"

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
struct Ticks {
    std::vector<std::pair<int, FrameTicker::Tick>> list;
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
    t.list.emplace_back(id, std::move(tick));
    return id;
}

void FrameTicker::remove(int id) {
    std::erase_if(ticks().list, [id](auto& p) { return p.first == id; });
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
    // A tick may add or remove ticks; walk a copy.
    auto snapshot = ticks().list;
    const double dt = engine::Time::unscaledDeltaTime();
    for (auto& [id, tick] : snapshot) tick(dt);
}

}  // namespace sdk
