#pragma once

// The two items and their stock. Counts live in the preference store and are read afresh on
// every use, so whatever spent or granted one last is always what shows.
class ItemData {
public:
    ItemData() = delete;

    // Held when the key was never written (a fresh install).
    static constexpr int defaultCubeAmount = 15;
    static constexpr int defaultHeartAmount = 2;
    // The refill timer stops here; rewards and grants may go past it.
    static constexpr int cubeMaxRefillAmount = 15;

    static int cubeQty();
    static int heartQty();
};
