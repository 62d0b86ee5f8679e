#pragma once

#include <ostream>
#include <string>

// tonvia-telemetry FILE: prints a telemetry batch as JSON. Anything that is not a batch is
// refused with one message; the exit code.
class TelemetryReader {
public:
    static int run(const std::string& file, std::ostream& out, std::ostream& err);
};
