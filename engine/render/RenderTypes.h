#pragma once

// Written by tools/dev/type_lists.py: run it after adding a type.

namespace engine {
void registerRenderTypes();
}  // namespace engine
