#pragma once

#include <cstdint>
#include <initializer_list>

namespace engine {

// A set of the 32 collision layers, one bit each; queries take one to pick what they see.
struct LayerMask {
    static constexpr int kLayerCount = 32;

    std::uint32_t bits = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t layerBits) : bits(layerBits) {}

    static constexpr bool isValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
    static constexpr LayerMask all() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask none() { return LayerMask(0u); }
    // A layer outside 0..31 adds nothing, so bad scene data never widens a mask.
    static constexpr LayerMask layer(int layer) {
        return isValidLayer(layer) ? LayerMask(std::uint32_t{1} << layer) : none();
    }
    static constexpr LayerMask layers(std::initializer_list<int> list) {
        LayerMask mask;
        for (int l : list) mask = mask | layer(l);
        return mask;
    }

    constexpr bool contains(int layer) const { return (bits & LayerMask::layer(layer).bits) != 0; }
    constexpr bool empty() const { return bits == 0; }
    constexpr LayerMask with(int layer) const { return *this | LayerMask::layer(layer); }
    constexpr LayerMask without(int layer) const { return LayerMask(bits & ~LayerMask::layer(layer).bits); }

    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits | o.bits); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(bits & o.bits); }
    constexpr LayerMask operator~() const { return LayerMask(~bits); }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
