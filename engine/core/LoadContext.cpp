/*
 * Gives PlainContext its error record and its lookup by path, and describes an object as JSON for
 * the codecs.
 */
#include "engine/core/LoadContext.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"

namespace engine {

bool PlainContext::fail(std::string_view message) {
    // The first message stays; later ones are ignored.
    if (error_.empty()) error_ = message;
    return false;
}

SceneObject* PlainContext::resolveObject(std::string_view id) { return World::current().findByPath(id); }

nlohmann::json objectRefJson(const SceneObject* o) {
    if (!o) return nullptr;
    return {{"path", o->path()}, {"active", o->activeInHierarchy()}};
}

}  // namespace engine
