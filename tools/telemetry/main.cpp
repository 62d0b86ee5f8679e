// tonvia-telemetry FILE: a telemetry batch of the data folder, as JSON.
#include <iostream>

#include "tools/telemetry/TelemetryReader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tonvia-telemetry FILE\n";
        return 2;
    }
    return TelemetryReader::run(argv[1], std::cout, std::cerr);
}
