/*
 * Turns a result code into constant text, for example InvalidHandle into INVALID_HANDLE.
 */
#include "sdk/telemetry/TelemetryTuner.h"

namespace sdk {

const char* telemetryResultName(TelemetryResult r) {
    switch (r) {
        case TelemetryResult::Ok:
            return "OK";
        case TelemetryResult::Error:
            return "ERROR";
        case TelemetryResult::NotInitialized:
            return "NOT_INITIALIZED";
        case TelemetryResult::InvalidHandle:
            return "INVALID_HANDLE";
        case TelemetryResult::AlreadyInitialized:
            return "ALREADY_INITIALIZED";
    }
    // Reached only by a number outside the enumeration, which reads as a plain error.
    return "ERROR";
}

}  // namespace sdk
