/*
 * Reads one batch file whole, has the codec turn its bytes into JSON and prints the result,
 * returning 0, or 1 after a message on the error stream.
 */
#include "tools/telemetry/TelemetryReader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/telemetry/backend/TelemetryBatchCodec.h"

int TelemetryReader::run(const std::string& file, std::ostream& out, std::ostream& err) {
    // A directory opens as a stream on Linux and then reads as nothing at all.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        err << "tonvia-telemetry: '" << file << "' is a directory; give one batch file from it\n";
        return 1;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << "tonvia-telemetry: cannot read '" << file << "'\n";
        return 1;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string json, error;
    if (!sdk::TelemetryBatchCodec::toJson(bytes.str(), json, error)) {
        err << "tonvia-telemetry: '" << file << "': " << error << "\n";
        return 1;
    }
    out << json;
    // The output ends in a newline whether or not the codec supplied one, and empty JSON still
    // gives a line.
    if (json.empty() || json.back() != '\n') out << "\n";
    return 0;
}
