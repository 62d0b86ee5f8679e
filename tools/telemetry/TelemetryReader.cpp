/*
 * Loads a whole file into memory, has the codec turn it into JSON, and prints the text only once
 * decoding has succeeded.
 */
#include "tools/telemetry/TelemetryReader.h"

#include <fstream>
#include <sstream>

#include "sdk/telemetry/backend/TelemetryBatchCodec.h"

int TelemetryReader::run(const std::string& file, std::ostream& out, std::ostream& err) {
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
    // Ends the output with a newline without doubling one already there.
    if (json.empty() || json.back() != '\n') out << "\n";
    return 0;
}
