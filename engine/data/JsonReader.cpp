#include "engine/data/JsonReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "engine/data/JsonFile.h"

namespace engine {

namespace {

// Bytes that end a plain run inside a string: the quote, the backslash, control characters
// (refused) and the lead byte of a multi-byte sequence (checked).
constexpr std::array<bool, 256> kStringStop = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = true;
    t['"'] = true;
    t['\\'] = true;
    for (int c = 0x80; c < 256; ++c) t[c] = true;
    return t;
}();

// Length of the UTF-8 sequence at `p`, or 0 where the library refuses it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end) {
    auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
        return end - p > std::ptrdiff_t(k) && p[k] >= lo && p[k] <= hi;
    };
    const unsigned c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

template <class Json>
class Reader {
public:
    using String = typename Json::string_t;
    using Array = typename Json::array_t;
    using Object = typename Json::object_t;
    static constexpr bool kOrdered = !std::is_same_v<Json, nlohmann::json>;

    explicit Reader(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    bool document(Json& out) {
        // The library skips a byte order mark at the very start.
        if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) p_ += 3;
        skipSpace();
        if (!value(out)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool value(Json& out) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out);
            case '[':
                return array(out);
            case '"':
                ++p_;
                out = Json::value_t::string;
                return string(*out.template get_ptr<String*>());
            case 't':
                out = true;
                return literal("true", 4);
            case 'f':
                out = false;
                return literal("false", 5);
            case 'n':
                out = nullptr;
                return literal("null", 4);
            default:
                return number(out);
        }
    }

    bool literal(const char* word, std::size_t n) {
        if (std::size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool object(Json& out) {
        if (++depth_ > JsonFile::kMaxDepth) return false;
        ++p_;
        out = Json::value_t::object;
        Object& obj = *out.template get_ptr<Object*>();
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            --depth_;
            return true;
        }
        for (;;) {
            if (p_ == end_ || *p_ != '"') return false;
            ++p_;
            key_.clear();
            if (!string(key_)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            // A repeated key keeps its place and takes the later value, as in the library.
            Json* slot;
            if constexpr (kOrdered) {
                slot = &obj[key_];
            } else {
                // Files written by the library come with their keys sorted: the hint makes that
                // case cheap and costs a normal lookup otherwise.
                slot = &obj.try_emplace(obj.end(), key_)->second;
            }
            if (!value(*slot)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                skipSpace();
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            --depth_;
            return true;
        }
    }

    bool array(Json& out) {
        if (++depth_ > JsonFile::kMaxDepth) return false;
        ++p_;
        out = Json::value_t::array;
        Array& arr = *out.template get_ptr<Array*>();
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            --depth_;
            return true;
        }
        for (;;) {
            arr.emplace_back();
            if (!value(arr.back())) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                skipSpace();
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            --depth_;
            return true;
        }
    }

    // After the opening quote. Plain runs are appended whole.
    bool string(String& s) {
        const unsigned char* run = p_;
        for (;;) {
            while (p_ < end_ && !kStringStop[*p_]) ++p_;
            if (p_ == end_) return false;
            const unsigned char c = *p_;
            if (c == '"') {
                s.append(reinterpret_cast<const char*>(run), std::size_t(p_ - run));
                ++p_;
                return true;
            }
            if (c >= 0x80) {
                const std::size_t n = utf8Length(p_, end_);
                if (n == 0) return false;
                p_ += n;
                continue;
            }
            if (c != '\\') return false;  // a raw control character
            s.append(reinterpret_cast<const char*>(run), std::size_t(p_ - run));
            ++p_;
            if (!escape(s)) return false;
            run = p_;
        }
    }

    int hex4() {
        if (end_ - p_ < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *p_++;
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return -1;
            v = v * 16 + d;
        }
        return v;
    }

    bool escape(String& s) {
        if (p_ == end_) return false;
        switch (*p_++) {
            case '"':
                s += '"';
                return true;
            case '\\':
                s += '\\';
                return true;
            case '/':
                s += '/';
                return true;
            case 'b':
                s += '\b';
                return true;
            case 'f':
                s += '\f';
                return true;
            case 'n':
                s += '\n';
                return true;
            case 'r':
                s += '\r';
                return true;
            case 't':
                s += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        int cp = hex4();
        if (cp < 0) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate only as the first half of a pair.
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const int low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = ((cp - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
        return true;
    }

    // The library's kinds: digits alone are unsigned, or signed with a minus, while they fit;
    // a fraction, an exponent or too many digits make a double, rounded as strtod rounds.
    bool number(Json& out) {
        const unsigned char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        std::uint64_t magnitude = 0;
        bool overflow = false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && isDigit(*p_)) {
                const unsigned d = unsigned(*p_ - '0');
                if (magnitude > (UINT64_MAX - d) / 10)
                    overflow = true;
                else if (!overflow)
                    magnitude = magnitude * 10 + d;
                ++p_;
            }
        } else {
            return false;
        }
        bool fraction = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) ++p_;
            fraction = true;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) ++p_;
            fraction = true;
        }
        if (!fraction && !overflow) {
            if (!negative) {
                out = typename Json::number_unsigned_t(magnitude);
                return true;
            }
            constexpr std::uint64_t kMinMagnitude = std::uint64_t(1) << 63;
            if (magnitude <= kMinMagnitude) {
                out = typename Json::number_integer_t(magnitude == kMinMagnitude ? INT64_MIN
                                                                                  : -std::int64_t(magnitude));
                return true;
            }
        }
        // Underflow and overflow report an error here, where strtod gives 0 or infinity: both
        // go back to the library, which treats them its own way.
        double d = 0;
        const auto r = std::from_chars(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(p_), d);
        if (r.ec != std::errc() || r.ptr != reinterpret_cast<const char*>(p_) || !std::isfinite(d)) return false;
        out = typename Json::number_float_t(d);
        return true;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    int depth_ = 0;
    String key_;
};

template <class Json>
bool readAs(std::string_view text, Json& out) {
    Json j;
    if (!Reader<Json>(text).document(j)) return false;
    out = std::move(j);
    return true;
}

}  // namespace

bool JsonReader::read(std::string_view text, nlohmann::json& out) { return readAs(text, out); }
bool JsonReader::read(std::string_view text, nlohmann::ordered_json& out) { return readAs(text, out); }

}  // namespace engine
