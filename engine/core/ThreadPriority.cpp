#include "engine/core/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine {

void ThreadPriority::lowerCurrent() {
    // On Linux a nice value belongs to the thread (its task id), not to the whole process.
    constexpr int kBackgroundNice = 10;
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (now < kBackgroundNice) (void)::setpriority(PRIO_PROCESS, tid, kBackgroundNice);
}

}  // namespace engine
