/*
 * Places the object each frame where the recorded path was at the music's current time, blending
 * between the samples on either side. at_ carries over between frames, so the search normally
 * moves only a step or two.
 */
#include "game/replay/ReplayGhost.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(ReplayGhost);

void ReplayGhost::describe(engine::TypeBuilder<ReplayGhost>& t) { t.field("music", &ReplayGhost::music); }

void ReplayGhost::update() {
    if (!music || path.size() < 2) return;
    const double now = music->time();
    // The music only runs forward during a run; a rewind (a revival) starts the search over.
    if (at_ >= path.size() || path[at_][0] > now) at_ = 0;
    while (at_ + 1 < path.size() && path[at_ + 1][0] <= now) ++at_;
    const auto& a = path[at_];
    const auto& b = path[std::min(at_ + 1, path.size() - 1)];
    const double span = b[0] - a[0];
    // With samples at 10.0 and 10.1, a time of 10.025 gives 0.25. Before the first sample and
    // after the last, the ghost stands still.
    const double f = span > 0 ? std::clamp((now - a[0]) / span, 0.0, 1.0) : 0.0;
    transform().setPosition(
        {float(a[1] + (b[1] - a[1]) * f), float(a[2] + (b[2] - a[2]) * f), float(a[3] + (b[3] - a[3]) * f)});
}
