#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace engine {

// A quicker way from well-formed JSON text to a document, for the common case: level files are
// large and the library's own parser spends most of its time per character. It builds the very
// value the library would (same number kinds, last duplicate key wins, same strings) and accepts
// only what it handles exactly: anything else (any error, nesting beyond JsonFile::kMaxDepth, a
// number it cannot convert the library's way) returns false with `out` untouched, and the caller
// parses with the library, which says what is wrong and where.
class JsonReader {
public:
    static bool read(std::string_view text, nlohmann::json& out);
    static bool read(std::string_view text, nlohmann::ordered_json& out);
};

}  // namespace engine
