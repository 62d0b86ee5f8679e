/*
 * Reads a frame number from the object's name, counts updates, and on the matching one puts a
 * pivot between the object and its parent. Perform is also registered as an operation, so it can
 * run apart from the count.
 */
#include "game/level/tempscrtip.h"

#include <charconv>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"

TONVIA_COMPONENT(tempscrtip);

void tempscrtip::describe(engine::TypeBuilder<tempscrtip>& t) {
    t.field("number", &tempscrtip::number)
        .field("elapsed", &tempscrtip::elapsed)
        .op("Perform", &tempscrtip::Perform);
}

void tempscrtip::start() {
    const std::string& name = sceneObject().name();
    int parsed = 0;
    const auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), parsed);
    // from_chars stops at the first character it can't use, so the end check is what rejects a
    // name such as "12a".
    if (err != std::errc() || end != name.data() + name.size() || name.empty()) {
        // Not a frame number: say which piece and leave it alone rather than acting on frame 0.
        engine::Log::error("tempscrtip: object '" + sceneObject().path() + "' field 'name': '" + name +
                           "' is not a decimal frame number; no pivot is inserted");
        // elapsed counts up from 0, so -1 is never matched.
        number = -1;
        return;
    }
    number = parsed;
}

void tempscrtip::update() {
    // The test comes before the increment, so the first update sees 0.
    if (elapsed == number) Perform();
    ++elapsed;
}

void tempscrtip::Perform() {
    engine::Transform& self = transform();
    // Must be read before the piece is reparented, or the pivot would end up under itself.
    engine::Transform* formerParent = self.parent();
    engine::SceneObject* pivot = engine::SceneObject::create("PathAnim" + std::to_string(number), &self);
    engine::Transform& p = pivot->transform();
    // The pivot is still a child of the piece here, so -0.5 is half the piece's own depth,
    // whatever its scale.
    p.setLocalPosition({0, 0, -0.5f});
    p.setLocalRotation(engine::Quaternion::identity());
    p.setLocalScale({1, 1, 1});
    p.setParent(formerParent, true);
    // Keeping the world pose on reparenting can carry the piece's scale into the pivot, so the
    // scale is set back to 1.
    p.setLocalScale({1, 1, 1});
    self.setParent(&p, true);
}
