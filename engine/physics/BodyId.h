#pragma once

#include <cstdint>

namespace engine {

// Checked handle to a physics body. A destroyed body's handle stays stale for good: its slot
// comes back with a new generation. Generation 0 is never handed out, so a default id is empty.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    constexpr explicit operator bool() const { return generation != 0; }
    constexpr bool operator==(const BodyId&) const = default;
};

}  // namespace engine
