#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Component.h"

namespace engine {

// dynamic_cast<T*>(c), cheaper when it fails. Whether a component is a T depends only on its
// dynamic type, so a type seen not to be one is remembered by its type_info address and skipped
// next time: a lookup such as "the colliders under this moved transform" meets the same few
// non-T types again and again, and a failed cast walks the whole class chain each time. A full
// table, or a type_info met under another address, only costs the cast again.
template <class T>
T* componentCast(Component* c) {
    if (c == nullptr) return nullptr;
    static thread_local const std::type_info* notT[64] = {};
    const std::type_info* type = &typeid(*c);
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) & 63;
    for (std::size_t probe = 0; probe < 64 && notT[slot] != nullptr; ++probe, slot = (slot + 1) & 63)
        if (notT[slot] == type) return nullptr;
    T* t = dynamic_cast<T*>(c);
    if (t == nullptr && notT[slot] == nullptr) notT[slot] = type;
    return t;
}

}  // namespace engine
