/*
 * Reads nice values on two threads to show that lowering priority touches only the calling thread.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "engine/core/ThreadPriority.h"

namespace {
// On Linux nice belongs to the thread, so the kernel's thread id is passed. A higher value means a
// lower priority.
int niceOfThisThread() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); }
}  // namespace

TEST(ThreadPriority, lowersOnlyTheThreadThatAsks) {
    const int mainBefore = niceOfThisThread();
    int worker = -100;
    std::thread t([&] {
        engine::ThreadPriority::lowerCurrent();
        worker = niceOfThisThread();
        // Asking again never raises it back.
        engine::ThreadPriority::lowerCurrent();
        EXPECT_EQ(niceOfThisThread(), worker);
    });
    t.join();
    EXPECT_GE(worker, 10) << "the background thread gives way";
    EXPECT_EQ(niceOfThisThread(), mainBefore) << "the thread that started it keeps its priority";
}
