#include <nlohmann/json.hpp>

#include "app/lib/AppSetup.h"
#include "engine/sim/SimSession.h"

int runAutoplay(const AppOptions& opts, engine::SimSession& session) {
    session.print({{"error", "autoplay of '" + opts.autoplay + "' is not available in this build"}});
    return 1;
}
