/*
 * Gives each Object a slot in a global table plus a generation number, so a handle kept after its
 * object dies finds null even when the slot is reused.
 */
#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectTable::Entry>& ObjectTable::entries() {
    // Slot 0 stays empty so a zero handle is the null handle.
    static std::vector<Entry> e(1);
    return e;
}

std::vector<std::uint32_t>& ObjectTable::freeSlots() {
    static std::vector<std::uint32_t> f;
    return f;
}

Object* ObjectTable::get(std::uint32_t slot, std::uint32_t generation) {
    auto& e = entries();
    if (slot == 0 || slot >= e.size()) return nullptr;
    const Entry& entry = e[slot];
    return entry.generation == generation ? entry.object : nullptr;
}

// One less for the reserved slot 0.
std::size_t ObjectTable::liveCount() { return entries().size() - 1 - freeSlots().size(); }

Object::Object() {
    auto& e = ObjectTable::entries();
    auto& f = ObjectTable::freeSlots();
    if (!f.empty()) {
        slot_ = f.back();
        f.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(e.size());
        e.push_back({});
    }
    e[slot_].object = this;
    generation_ = e[slot_].generation;
}

Object::~Object() {
    auto& e = ObjectTable::entries();
    e[slot_].object = nullptr;
    // Makes old handles stale: one holding generation 3 no longer matches 4, even after a new
    // object takes this slot.
    ++e[slot_].generation;
    ObjectTable::freeSlots().push_back(slot_);
}

}  // namespace engine
