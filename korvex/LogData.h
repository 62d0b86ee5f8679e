/*
 * Holds a log entry's parts beside a display text joined from them at construction.
 */
#pragma once

#include <cstdint>
#include <string>

namespace KorvexUtils {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* logTypeName(LogType type);

// One log entry as an in-game console keeps it.
class LogData {
public:
    // Leaves fullMessage empty, so the display text has no type name.
    LogData() = default;
    LogData(std::string message, std::string stackTrace, LogType type, std::int32_t count);

    std::string output;
    std::string stack;
    LogType logType = LogType::Log;
    std::int32_t logCount = 0;
    // Joined once by the four-argument constructor; later changes to output, stack or logType do
    // not reach it.
    std::string fullMessage;
    bool isLast = true;

    const std::string& Output() const { return output; }
    std::int32_t Count() const { return logCount; }
    LogType GetLogType() const { return logType; }
    std::string GetDiplayMessage(bool allowStack, bool isCollapsed) const;
};

}  // namespace KorvexUtils
