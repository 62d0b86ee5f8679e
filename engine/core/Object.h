#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Base of everything a Ref<T> can point at. Each live object holds a slot in the object table;
// the slot's generation moves on when the object goes, so stale handles read empty.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

class ObjectTable {
public:
    static Object* get(std::uint32_t slot, std::uint32_t generation);
    static std::size_t liveCount();

private:
    friend class Object;
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Entry>& entries();
    static std::vector<std::uint32_t>& freeSlots();
};

}  // namespace engine
