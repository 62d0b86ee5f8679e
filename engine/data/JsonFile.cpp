#include "engine/data/JsonFile.h"

#include <fstream>
#include <memory>
#include <vector>

#include "engine/data/ContentPath.h"
#include "engine/data/JsonReader.h"

namespace engine {

namespace {

// Text of the deepest nesting level, without parsing: strings are skipped so brackets inside
// them do not count. Returns the byte offset where kMaxDepth is passed, or npos.
std::size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonFile::kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string lineColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Where in the document a parse stopped: the innermost object with an "id" (scene and template
// objects) and the field path below it. Only run once a parse has failed.
class WhereTracker : public nlohmann::json::json_sax_t {
public:
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
        std::string id;
        bool idNext = false;
    };
    std::vector<Frame> stack;
    std::string object, field, message;
    bool stopped = false;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& s) override {
        if (!stack.empty() && stack.back().idNext) stack.back().id = s;
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        stack.push_back(Frame());
        return true;
    }
    bool key(string_t& k) override {
        stack.back().key = k;
        stack.back().idNext = k == "id";
        return true;
    }
    bool end_object() override { return pop(); }
    bool start_array(std::size_t) override {
        Frame f;
        f.array = true;
        stack.push_back(f);
        return true;
    }
    bool end_array() override { return pop(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        stopped = true;
        message = JsonFile::describe(e);
        // Field path from the innermost object that has an id (or the top) down to here.
        std::size_t from = 0;
        for (std::size_t i = stack.size(); i-- > 0;)
            if (!stack[i].array && !stack[i].id.empty()) {
                from = i;
                object = stack[i].id;
                break;
            }
        for (std::size_t i = from; i < stack.size(); ++i) {
            const Frame& f = stack[i];
            if (f.array)
                field += "[" + std::to_string(f.index) + "]";
            else if (!f.key.empty())
                field += (field.empty() ? "" : ".") + f.key;
        }
        return false;
    }

private:
    bool value() {
        if (!stack.empty()) {
            stack.back().idNext = false;
            if (stack.back().array) ++stack.back().index;
        }
        return true;
    }
    bool pop() {
        stack.pop_back();
        return value();
    }
};

template <class Json>
bool parseText(std::string_view text, const std::string& label, Json& out, std::string& error) {
    // Well-formed text (the usual case) takes the quick reader. It accepts nothing beyond the
    // depth bound and no NUL byte, so the checks below only matter on the way to a refusal.
    if (JsonReader::read(text, out)) return true;
    if (std::size_t at = tooDeepAt(text); at != std::string_view::npos) {
        error = label + ": nested deeper than " + std::to_string(JsonFile::kMaxDepth) + " levels at " +
                lineColumn(text, at);
        return false;
    }
    // The library takes a NUL for the end of the text, so garbage after one would pass unseen.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = label + ": not valid JSON at " + lineColumn(text, nul) + ": a NUL byte";
        return false;
    }
    try {
        out = Json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Parse again, only to say where: the library's exception knows the byte, not the field.
        WhereTracker where;
        try {
            nlohmann::json::sax_parse(text, &where, nlohmann::json::input_format_t::json, true);
        } catch (const nlohmann::json::exception&) {
        }
        std::string what = JsonFile::validUtf8(where.stopped ? where.message : JsonFile::describe(e));
        if (dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
            // A syntax error says where by line and column, which is what an editor shows:
            // "parse error at line 3, column 5: ..." -> "not valid JSON at line 3, column 5: ..."
            auto at = what.find("at line");
            error = label + ": not valid JSON" + (at == std::string::npos ? "" : " " + what.substr(at));
        } else if (!where.object.empty())
            error = label + ": object '" + JsonFile::validUtf8(where.object) + "', field '" +
                    JsonFile::validUtf8(where.field) + "': " + what;
        else if (!where.field.empty())
            error = label + ": field '" + JsonFile::validUtf8(where.field) + "': " + what;
        else
            error = label + ": " + what;
        return false;
    }
}

template <class Json>
bool readFile(const std::filesystem::path& file, const std::string& label, Json& out, std::string& error) {
    std::string why;
    if (!ContentPath::checkReadable(file, ContentPath::kMaxTextBytes, why)) {
        error = label + ": " + why;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = label + ": file not found";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // Not cleared first: every byte is read over (a level file is half a megabyte).
    std::unique_ptr<char[]> text;
    if (size > 0) {
        text = std::make_unique_for_overwrite<char[]>(std::size_t(size));
        in.read(text.get(), size);
    }
    if (size < 0 || in.bad() || (size > 0 && in.gcount() != size)) {
        error = label + ": cannot be read";
        return false;
    }
    return parseText(std::string_view(text.get(), size > 0 ? std::size_t(size) : 0), label, out, error);
}

}  // namespace

bool JsonFile::read(const std::filesystem::path& file, const std::string& label, nlohmann::json& out,
                    std::string& error) {
    return readFile(file, label, out, error);
}
bool JsonFile::read(const std::filesystem::path& file, const std::string& label, nlohmann::ordered_json& out,
                    std::string& error) {
    return readFile(file, label, out, error);
}
bool JsonFile::parse(std::string_view text, const std::string& label, nlohmann::json& out,
                     std::string& error) {
    return parseText(text, label, out, error);
}
bool JsonFile::parse(std::string_view text, const std::string& label, nlohmann::ordered_json& out,
                     std::string& error) {
    return parseText(text, label, out, error);
}

std::string JsonFile::dump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string JsonFile::dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string JsonFile::validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
            unsigned cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
            for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
            ok = !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) &&
                 !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
        }
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string JsonFile::describe(const std::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0) {
        auto close = what.find("] ");
        if (close != std::string::npos) what.erase(0, close + 2);
    }
    return what;
}

}  // namespace engine
