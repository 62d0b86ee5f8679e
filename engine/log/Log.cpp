/*
 * Sends messages to the registered sinks, or to stderr while there are none. The three level
 * functions go through write, which tests the level with one atomic read before it touches the
 * lock, then takes a reference to the current sink list. addSink and removeSink swap in a new list
 * under the same mutex. LogCapture is built on these two: it registers a sink when constructed and
 * removes it when destroyed.
 */
#include "engine/log/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace engine {

namespace {
using Sinks = std::vector<std::pair<int, Log::Sink>>;
struct SinkList {
    std::mutex mutex;
    // Replaced whole on every change, so a write only takes a reference to the current list
    // instead of copying every sink (a line written every frame would pay for that every frame).
    std::shared_ptr<const Sinks> sinks = std::make_shared<Sinks>();
    int nextId = 1;
    // The terminal folds a line said again and again (a message written every frame) into a count.
    LogLevel lastLevel = LogLevel::Info;
    // The last line printed to stderr and how often it came again since; used only while no sink
    // is installed, and guarded by the mutex.
    std::string lastMsg;
    int repeats = 0;
};
// Built on first use, so static initialisers in other files can log or add sinks before main.
SinkList& sinkList() {
    static SinkList list;
    return list;
}
std::atomic<int>& minimum() {
    static std::atomic<int> level{int(LogLevel::Info)};
    return level;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "info";
}

void Log::info(std::string_view msg) { write(LogLevel::Info, msg); }
void Log::warning(std::string_view msg) { write(LogLevel::Warning, msg); }
void Log::error(std::string_view msg) { write(LogLevel::Error, msg); }

void Log::setMinimumLevel(LogLevel level) { minimum().store(int(level)); }
LogLevel Log::minimumLevel() { return LogLevel(minimum().load()); }
bool Log::enabled(LogLevel level) { return int(level) >= minimum().load(std::memory_order_relaxed); }

void Log::write(LogLevel level, std::string_view msg) {
    if (!enabled(level)) return;
    auto& list = sinkList();
    std::shared_ptr<const Sinks> sinks;
    {
        std::lock_guard lock(list.mutex);
        // Only the reference is taken under the lock. The sinks run after it is released, so a
        // sink may itself log, or add or remove sinks, without deadlocking.
        sinks = list.sinks;
        if (sinks->empty()) {
            if (level == list.lastLevel && msg == list.lastMsg) {
                ++list.repeats;
                return;
            }
            // Five equal lines in a row print once and leave repeats at 4; the count is printed
            // when a different line or level arrives.
            if (list.repeats > 0)
                std::fprintf(stderr, "[%s] (the line above %d more times)\n", logLevelName(list.lastLevel),
                             list.repeats);
            list.repeats = 0;
            list.lastLevel = level;
            list.lastMsg = msg;
            std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), int(msg.size()), msg.data());
            return;
        }
    }
    for (auto& [id, s] : *sinks) s(level, msg);
}

int Log::addSink(Sink sink) {
    auto& list = sinkList();
    std::lock_guard lock(list.mutex);
    int id = list.nextId++;
    auto next = std::make_shared<Sinks>(*list.sinks);
    next->emplace_back(id, std::move(sink));
    list.sinks = std::move(next);
    return id;
}

void Log::removeSink(int id) {
    auto& list = sinkList();
    std::lock_guard lock(list.mutex);
    auto next = std::make_shared<Sinks>(*list.sinks);
    // An id that is not in the list removes nothing.
    std::erase_if(*next, [id](auto& p) { return p.first == id; });
    list.sinks = std::move(next);
}

LogCapture::LogCapture() {
    // The sink keeps `this`, so the object must stay at one address while registered.
    id_ = Log::addSink([this](LogLevel l, std::string_view m) { lines_.push_back({l, std::string(m)}); });
}

LogCapture::~LogCapture() { Log::removeSink(id_); }

bool LogCapture::contains(LogLevel level, std::string_view msg) const { return count(level, msg) > 0; }

int LogCapture::count(LogLevel level, std::string_view msg) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.level == level && l.msg == msg) ++n;
    return n;
}

}  // namespace engine
