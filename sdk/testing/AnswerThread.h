#pragma once

#include <functional>

namespace sdk {

// Where the test doubles answer: off the caller's thread, the way a network answers, and
// waited for, so the order of answers stays fixed. One thread for the whole process, started on
// first use: a fresh thread per answer cost a thread start and an 8 MB stack release each, three
// of them in the first frame of a level.
class AnswerThread {
public:
    // Runs `fn` there and returns when it has run. Called from the answer thread itself (an
    // answer that asks for another), it runs at once.
    static void run(const std::function<void()>& fn);
};

}  // namespace sdk
