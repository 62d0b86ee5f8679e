#pragma once

namespace engine {

// Long background work that the frames must not wait for (a music file's analysis): the calling
// thread gives way to the main thread and the renderer's when the cores are busy, and still runs
// at full speed on idle ones. Best effort: where the system refuses, nothing changes.
class ThreadPriority {
public:
    static void lowerCurrent();
};

}  // namespace engine
