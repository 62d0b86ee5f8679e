#pragma once

#include <string>

// Which platform services a program runs with: the desktop stand-ins for tonvia (files in the
// player's data folder, house ads and the consent form in the window). tonvia-sim and the tests
// install the scriptable test doubles instead (app/doubles), which tonvia never links.
class ServiceWiring {
public:
    enum class Network { Online, Offline };
    // Offline with no data folder (screenshots): no ad fills, no consent form, no file written.
    static void installDesktop(const std::string& dataDir, Network network = Network::Online);
    // Writes the last telemetry batch and stops the SDK threads; at exit.
    static void shutdown();
};
