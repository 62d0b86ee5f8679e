/*
 * Renames its children from a prefix and a counter when RenameChildren is called.
 */
#include "korvex/ChildNumbering.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace KorvexUtils {

TONVIA_COMPONENT(ChildNumbering);

void ChildNumbering::describe(engine::TypeBuilder<ChildNumbering>& t) {
    t.field("newName", &ChildNumbering::newName).op("RenameChildren", &ChildNumbering::RenameChildren);
}

void ChildNumbering::RenameChildren() {
    int i = 0;
    // The counter is raised before use, so numbering starts at 1; calling this again after a
    // reorder renumbers the children.
    for (engine::Transform* child : transform().children())
        child->sceneObject().setName(newName + std::to_string(++i));
}

}  // namespace KorvexUtils
