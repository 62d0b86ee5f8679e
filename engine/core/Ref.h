/*
 * Holds an object by slot and generation instead of by address, and looks it up in ObjectTable on
 * each access, so a handle kept across frames reads empty once its object has gone.
 */
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A handle that outlives a call: slot plus generation, empty once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            slot_ = object->slot();
            generation_ = object->generation();
        }
    }
    // Converts only from a derived type to its base. A stale source resolves to null here, so the
    // copy starts out as a plain empty handle.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(ObjectTable::get(slot_, generation_)); }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref is empty: its object was destroyed or never set. Check it before use.");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    // Compares the objects found, not the stored numbers, so two handles to different destroyed
    // objects are equal.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { slot_ = generation_ = 0; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
