#pragma once

#include <string>

#include "sdk/telemetry/TelemetryBatch.h"

namespace sdk {

// Batches to and from their protocol-buffer bytes. The only place that sees the generated code.
class TelemetryBatchCodec {
public:
    static constexpr const char* kFormat = "tonvia.telemetry.batch/1";

    static std::string encode(const TelemetryBatch& batch);
    // False, with `error` set, for anything that is not a whole batch.
    static bool decode(const std::string& bytes, TelemetryBatch& out, std::string& error);
    // The batch as JSON with the schema's own field and enumeration names.
    static bool toJson(const std::string& bytes, std::string& json, std::string& error);
};

}  // namespace sdk
