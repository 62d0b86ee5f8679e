// The engine's core sees the layers below it: this file compiles (the control for the one above).
#include "engine/log/Log.h"
#include "engine/math/Vector3.h"
