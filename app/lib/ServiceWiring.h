#pragma once

#include <string>

// Which platform services a program runs with: the desktop stand-ins for tonvia (files in the
// player's data folder, house ads and the consent form in the window), the scriptable test
// doubles for tonvia-sim and screenshots.
class ServiceWiring {
public:
    static void installDesktop(const std::string& dataDir);
    static void installTestDoubles();
    // Writes the last telemetry batch and stops the SDK threads; at exit.
    static void shutdown();
};
