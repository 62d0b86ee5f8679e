/*
 * Gives each dependency status a fixed name, spelled like its enumerator.
 */
#include "sdk/analytics/AnalyticsSdk.h"

namespace sdk {

const char* dependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. Leaving out a
    // default case lets compilers warn about an unhandled enumerator.
    return "UnavailableOther";
}

}  // namespace sdk
