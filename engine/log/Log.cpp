#include "engine/log/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct SinkList {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    // The terminal folds a line said again and again (a message written every frame) into a count.
    LogLevel lastLevel = LogLevel::Info;
    std::string lastMsg;
    int repeats = 0;
};
SinkList& sinkList() {
    static SinkList list;
    return list;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::info(std::string_view msg) { write(LogLevel::Info, msg); }
void Log::warning(std::string_view msg) { write(LogLevel::Warning, msg); }
void Log::error(std::string_view msg) { write(LogLevel::Error, msg); }

void Log::write(LogLevel level, std::string_view msg) {
    auto& list = sinkList();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(list.mutex);
        for (auto& [id, s] : list.sinks) sinks.push_back(s);
        if (sinks.empty()) {
            if (level == list.lastLevel && msg == list.lastMsg) {
                ++list.repeats;
                return;
            }
            if (list.repeats > 0) std::fprintf(stderr, "[%s] (the line above %d more times)\n", logLevelName(list.lastLevel), list.repeats);
            list.repeats = 0;
            list.lastLevel = level;
            list.lastMsg = msg;
            std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), int(msg.size()), msg.data());
            return;
        }
    }
    for (auto& s : sinks) s(level, msg);
}

int Log::addSink(Sink sink) {
    auto& list = sinkList();
    std::lock_guard lock(list.mutex);
    int id = list.nextId++;
    list.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& list = sinkList();
    std::lock_guard lock(list.mutex);
    std::erase_if(list.sinks, [id](auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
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
