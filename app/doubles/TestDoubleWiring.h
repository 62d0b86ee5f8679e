#pragma once

// The scriptable test doubles as the platform services: tonvia-sim and the tests, never tonvia.
// Scripts steer them through their static operations ("AdsTestDouble.failNextShow").
class TestDoubleWiring {
public:
    // Also registers the doubles' static operations with the script driver.
    static void install();
};
