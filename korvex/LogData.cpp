/*
 * Builds one display text when a log entry is constructed and trims or prefixes a copy of it on
 * request.
 */
#include "korvex/LogData.h"

#include <utility>

namespace KorvexUtils {

const char* logTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "Log";
}

LogData::LogData(std::string message, std::string stackTrace, LogType type, std::int32_t count)
    : output(std::move(message)), stack(std::move(stackTrace)), logType(type), logCount(count) {
    fullMessage = std::string(logTypeName(logType)) + ": " + output + "\nStack: " + stack;
}

std::string LogData::GetDiplayMessage(bool allowStack, bool isCollapsed) const {
    std::string text = fullMessage;
    if (!allowStack) {
        // Rebuilds the tail the constructor appended so that find can locate it. The line break
        // before it stays: "Error: x\nStack: y" becomes "Error: x\n".
        const std::string tail = "Stack: " + stack;
        if (auto at = text.find(tail); at != std::string::npos) text.erase(at, tail.size());
    }
    if (isCollapsed) text = "(" + std::to_string(logCount) + ") " + text;
    return text;
}

}  // namespace KorvexUtils
