#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);  // "info", "warning", "error"

// Plain messages at three levels. Every line goes to the sinks; with none installed it goes to
// stderr. Tests and tonvia-sim install a sink to capture every line.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view msg);
    static void warning(std::string_view msg);
    static void error(std::string_view msg);
    static void write(LogLevel level, std::string_view msg);

    // Lines below `level` are dropped on the spot, before any sink sees or formats them
    // (tonvia-sim --log-level). Info, the default, lets every line through.
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();
    // True when a line at `level` would be written: callers that build a message can skip it.
    static bool enabled(LogLevel level);

    // Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
};

struct LogLine {
    LogLevel level;
    std::string msg;
};

// Captures every line written while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(LogLevel level, std::string_view msg) const;
    int count(LogLevel level, std::string_view msg) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int id_;
};

}  // namespace engine
