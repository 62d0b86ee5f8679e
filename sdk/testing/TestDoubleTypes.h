#pragma once

// Written by tools/dev/type_lists.py: run it after adding a type.

namespace sdk {
void registerTestDoubleTypes();
}  // namespace sdk
