/*
 * Registers the component and exposes its scroll position as a field; nothing here draws.
 */
#include "korvex/guiTest.h"

#include "engine/core/TypeRegistry.h"

namespace KorvexUtils {

TONVIA_COMPONENT(guiTest);

void guiTest::describe(engine::TypeBuilder<guiTest>& t) {
    t.field("scrollPosition", &guiTest::scrollPosition);
}

}  // namespace KorvexUtils
