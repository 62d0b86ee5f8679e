#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// The one way into and out of JSON text for the whole project: content files, scripts, tool
// inputs. The library reports trouble by throwing (syntax, numbers beyond double range, bad
// UTF-8); nothing of that leaves here. A refusal starts with `label` (the content-relative
// name) and names the object and field where it can, like every other data error.
class JsonFile {
public:
    // Deeper than this is refused before parsing: printing, comparing and copying a document
    // recurse once per level, and no file or command of ours comes near it.
    static constexpr int kMaxDepth = 256;

    static bool read(const std::filesystem::path& file, const std::string& label, nlohmann::json& out,
                     std::string& error);
    static bool parse(std::string_view text, const std::string& label, nlohmann::json& out,
                      std::string& error);
    static bool read(const std::filesystem::path& file, const std::string& label, nlohmann::ordered_json& out,
                     std::string& error);
    static bool parse(std::string_view text, const std::string& label, nlohmann::ordered_json& out,
                      std::string& error);

    // Runs `fn` (a walk over a parsed document) and turns a library exception thrown inside it
    // into `label: what` instead of ending the process. `fn` returns false after setting `error`.
    template <class F>
    static bool guard(const std::string& label, std::string& error, F&& fn) {
        try {
            return fn();
        } catch (const nlohmann::json::exception& e) {
            error = label + ": " + describe(e);
            return false;
        }
    }

    // Compact text, always valid UTF-8: bytes that are not are printed as U+FFFD.
    static std::string dump(const nlohmann::json& j);
    static std::string dump(const nlohmann::ordered_json& j);
    // `text` with every invalid UTF-8 sequence replaced by U+FFFD.
    static std::string validUtf8(std::string_view text);

    // The library's message without its "[json.exception.xxx.nnn] " prefix.
    static std::string describe(const std::exception& e);
};

}  // namespace engine
