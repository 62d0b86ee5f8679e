// tonvia-telemetry FILE: a telemetry batch of the data folder, as JSON.
#include <iostream>
#include <string_view>

#include "tools/telemetry/TelemetryReader.h"

namespace {
constexpr const char* kUsage =
    "usage: tonvia-telemetry FILE\n"
    "Prints a telemetry batch of the game's data folder (telemetry/) as JSON.\n";
}

int main(int argc, char** argv) {
    // The options count only as the sole argument; with anything beside them the usage check below
    // answers.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "tonvia-telemetry " << TONVIA_VERSION << "\n";
        return 0;
    }
    // Code 2 marks wrong use, while the reader returns 1 for a file it can't read or decode.
    if (argc != 2) {
        std::cerr << kUsage;
        return 2;
    }
    return TelemetryReader::run(argv[1], std::cout, std::cerr);
}
