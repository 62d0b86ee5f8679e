#include "engine/data/JsonReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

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
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Eight string bytes at once: a mask with the high bit set in each byte that ends a plain run
// (see kStringStop). Bits above the first such byte may be set wrongly; the lowest is exact.
std::uint64_t stringStops(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    return zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHighs) |
           (w & kHighs);
}

// Powers of ten a double holds exactly.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Values read but not yet in their list or table. A value moved out of a slot holds nothing, so
// the slot is given up without a destructor call; only what an error leaves behind is destroyed.
template <class Json>
class ValueStack {
public:
    ValueStack() = default;
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;
    ~ValueStack() {
        for (std::size_t i = 0; i < size_; ++i) data_[i].~Json();
        if (data_) std::allocator<Json>().deallocate(data_, capacity_);
    }

    template <class... Args>
    void push(Args&&... args) {
        if (size_ == capacity_) grow();
        new (data_ + size_) Json(std::forward<Args>(args)...);
        ++size_;
    }
    Json& operator[](std::size_t i) { return data_[i]; }
    Json& top() { return data_[size_ - 1]; }
    std::size_t size() const { return size_; }
    // Every slot from `size` up was moved from.
    void shrinkMovedFrom(std::size_t size) { size_ = size; }

private:
    void grow() {
        const std::size_t capacity = capacity_ ? capacity_ * 2 : 256;
        Json* data = std::allocator<Json>().allocate(capacity);
        for (std::size_t i = 0; i < size_; ++i) new (data + i) Json(std::move(data_[i]));
        if (data_) std::allocator<Json>().deallocate(data_, capacity_);
        data_ = data;
        capacity_ = capacity;
    }

    Json* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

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
        if (!value()) return false;
        skipSpace();
        if (p_ != end_) return false;
        out = std::move(values_.top());
        values_.shrinkMovedFrom(0);
        return true;
    }

private:
    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Each value lands on top of `values_`, above its container: a table takes each member as
    // it is read, a list takes all of them once closed, so it is allocated at its final size.
    bool value() {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object();
            case '[':
                return array();
            case '"':
                ++p_;
                text_.clear();
                if (!string(text_)) return false;
                values_.push(text_);
                return true;
            case 't':
                values_.push(true);
                return literal("true", 4);
            case 'f':
                values_.push(false);
                return literal("false", 5);
            case 'n':
                values_.push(nullptr);
                return literal("null", 4);
            default:
                return number();
        }
    }

    bool literal(const char* word, std::size_t n) {
        if (std::size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    // After a member or an element: a comma (then `more`) or the list's closer (then past it).
    bool next(char closer, bool& more) {
        skipSpace();
        if (p_ == end_) return false;
        more = *p_ == ',';
        if (!more && *p_ != closer) return false;
        ++p_;
        if (more) skipSpace();
        return true;
    }

    bool object() {
        if (++depth_ > JsonFile::kMaxDepth) return false;
        ++p_;
        // The table goes on the stack first; its members land above it one at a time.
        values_.push(Json::value_t::object);
        Object& obj = *values_.top().template get_ptr<Object*>();
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            --depth_;
            return true;
        }
        String key;  // its own: members may have keys of their own
        for (;;) {
            if (p_ == end_ || *p_ != '"') return false;
            ++p_;
            key.clear();
            if (!string(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            if (!value()) return false;
            // A repeated key keeps its place and takes the later value, as in the library.
            if constexpr (kOrdered) {
                obj[key] = std::move(values_.top());
            } else {
                // No hint at the end: scene files do not list their keys in order, and a wrong
                // hint costs a comparison more than none.
                auto [it, added] = obj.try_emplace(key, std::move(values_.top()));
                if (!added) it->second = std::move(values_.top());
            }
            values_.shrinkMovedFrom(values_.size() - 1);
            bool more = false;
            if (!next('}', more)) return false;
            if (more) continue;
            --depth_;
            return true;
        }
    }

    bool array() {
        if (++depth_ > JsonFile::kMaxDepth) return false;
        ++p_;
        const std::size_t base = values_.size();
        values_.push(Json::value_t::array);
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
        } else {
            for (bool more = true; more;)
                if (!value() || !next(']', more)) return false;
        }
        --depth_;
        Array& arr = *values_[base].template get_ptr<Array*>();
        arr.reserve(values_.size() - base - 1);
        for (std::size_t i = base + 1; i < values_.size(); ++i) arr.push_back(std::move(values_[i]));
        values_.shrinkMovedFrom(base + 1);
        return true;
    }

    // After the opening quote. Plain runs are appended whole.
    bool string(String& s) {
        const unsigned char* run = p_;
        for (;;) {
            while (end_ - p_ >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p_, 8);
                if (const std::uint64_t stops = stringStops(w)) {
                    p_ += __builtin_ctzll(stops) / 8;
                    break;
                }
                p_ += 8;
            }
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
    bool number() {
        const unsigned char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        // The digits as one integer while it stays below 10^19, for the exact cases below.
        std::uint64_t mantissa = 0;
        int digits = 0;
        bool truncated = false;
        int scale = 0;
        auto take = [&](unsigned d) {
            if (digits >= 19) return false;
            mantissa = mantissa * 10 + d;
            if (mantissa != 0) ++digits;
            return true;
        };
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && isDigit(*p_)) {
                if (!take(unsigned(*p_ - '0'))) truncated = true;
                ++p_;
            }
        } else {
            return false;
        }
        const unsigned char* integerEnd = p_;
        bool fraction = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) {
                if (scale > -100000 && take(unsigned(*p_ - '0')))
                    --scale;
                else
                    truncated = true;
                ++p_;
            }
            fraction = true;
        }
        int exponent = 0;
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            bool minus = false;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) minus = *p_++ == '-';
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) {
                // Past the bound the exact cases are out of reach anyway; from_chars reads it all.
                if (exponent < 100000)
                    exponent = exponent * 10 + (*p_ - '0');
                else
                    truncated = true;
                ++p_;
            }
            if (minus) exponent = -exponent;
            fraction = true;
        }
        if (!fraction) {
            // Integer text: strtoull or strtoll in the library, a double where they overflow.
            // Up to 19 digits are all in `mantissa`; 20 may still fit an unsigned.
            std::uint64_t magnitude = mantissa;
            bool fits = !truncated;
            if (truncated && !negative && integerEnd - start == 20) {
                const auto r = std::from_chars(reinterpret_cast<const char*>(start),
                                               reinterpret_cast<const char*>(integerEnd), magnitude);
                fits = r.ec == std::errc() && r.ptr == reinterpret_cast<const char*>(integerEnd);
            }
            if (fits && !negative) {
                values_.push(typename Json::number_unsigned_t(magnitude));
                return true;
            }
            constexpr std::uint64_t kMinMagnitude = std::uint64_t(1) << 63;
            if (fits && magnitude <= kMinMagnitude) {
                values_.push(typename Json::number_integer_t(
                    magnitude == kMinMagnitude ? INT64_MIN : -std::int64_t(magnitude)));
                return true;
            }
        }
        if (fraction && !truncated) {
            // Both factors exact and one rounding: the correctly rounded result, as strtod.
            const int e = scale + exponent;
            if (mantissa == 0 || (mantissa <= (std::uint64_t(1) << 53) && e >= -22 && e <= 22)) {
                // Zero digits are zero at any exponent (and the table has no power for most).
                double d = double(mantissa);
                if (mantissa == 0)
                    d = 0;
                else if (e < 0)
                    d /= kExactPow10[-e];
                else
                    d *= kExactPow10[e];
                values_.push(typename Json::number_float_t(negative ? -d : d));
                return true;
            }
        }
        // Underflow and overflow report an error here, where strtod gives 0 or infinity: both
        // go back to the library, which treats them its own way.
        double d = 0;
        const auto r =
            std::from_chars(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(p_), d);
        if (r.ec != std::errc() || r.ptr != reinterpret_cast<const char*>(p_) || !std::isfinite(d))
            return false;
        values_.push(typename Json::number_float_t(d));
        return true;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    int depth_ = 0;
    String text_;
    ValueStack<Json> values_;
};

template <class Json>
bool readAs(std::string_view text, Json& out) {
    return Reader<Json>(text).document(out);
}

}  // namespace

bool JsonReader::read(std::string_view text, nlohmann::json& out) { return readAs(text, out); }
bool JsonReader::read(std::string_view text, nlohmann::ordered_json& out) { return readAs(text, out); }

}  // namespace engine
