#pragma once

#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"

namespace engine {

// A plain record (a tool's source file, an entry of one) read field by field through the same
// field codecs as a component's fields, with messages that name the place and the field:
// "content/levels/Game4.beats.json: crowns[2]: field 'time': expected a number". Every call
// returns false once something failed, so a reader is one chain of &&; the first error stands.
template <class Json>
class BasicRecordReader {
public:
    // Numbers outside min..max are refused with `why` (or "from min to max").
    struct Range {
        double min = -std::numeric_limits<double>::infinity();
        double max = std::numeric_limits<double>::infinity();
        const char* why = nullptr;
    };

    // `where` names the record ("Game4.beats.json", "instrument 'kick'"); `error` takes the message.
    BasicRecordReader(const Json& j, std::string where, std::string& error)
        : j_(j), where_(std::move(where)), error_(error) {}

    // The record is an object with no field but these; `shape` says what it should look like.
    bool object(std::initializer_list<const char*> known, std::string_view shape = "expected an object") {
        if (!j_.is_object()) return fail(shape);
        for (auto& [key, value] : j_.items()) {
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) return fail("unknown field '" + key + "'");
        }
        return true;
    }
    bool has(const char* name) const { return j_.is_object() && j_.contains(name); }
    const Json& at(const char* name) const { return j_.at(name); }

    // An absent field keeps `out`; a present one must read as V.
    template <class V>
    bool field(const char* name, V& out) {
        if (!has(name)) return ok();
        PlainContext ctx;
        V v = out;
        // The codecs read plain JSON; a record kept in file order is read through a copy of the field.
        bool read = false;
        if constexpr (std::is_same_v<Json, nlohmann::json>)
            read = FieldCodec<V>::fromJson(v, j_[name], ctx);
        else
            read = FieldCodec<V>::fromJson(v, nlohmann::json(j_[name]), ctx);
        if (!read) return fieldFail(name, ctx.error());
        out = std::move(v);
        return ok();
    }
    template <class V>
    bool field(const char* name, V& out, Range range) {
        V v = out;
        if (!field(name, v)) return false;
        if (has(name) && !inRange(v, range))
            return fieldFail(name, range.why ? std::string(range.why) : rangeText(range));
        out = v;
        return ok();
    }
    template <class V>
    bool required(const char* name, V& out, Range range = {}) {
        if (!has(name)) return fieldFail(name, "is required");
        return field(name, out, range);
    }
    // A string naming one of `names`.
    template <class E>
    bool choice(const char* name, E& out, std::initializer_list<std::pair<const char*, E>> names) {
        if (!has(name)) return ok();
        std::string s, list;
        if (!field(name, s)) return false;
        for (auto& [n, v] : names) {
            if (s == n) {
                out = v;
                return ok();
            }
            list += (list.empty() ? "" : ", ") + std::string(n);
        }
        return fieldFail(name, "is one of " + list);
    }

    bool fail(std::string_view why) {
        if (error_.empty()) error_ = where_ + ": " + std::string(why);
        return false;
    }
    bool fieldFail(const char* name, std::string_view why) {
        return fail("field '" + std::string(name) + "': " + std::string(why));
    }
    bool ok() const { return error_.empty(); }
    // Where the message goes, for the readers of the records inside this one.
    std::string& error() const { return error_; }
    const std::string& where() const { return where_; }

private:
    template <class V>
    static bool inRange(const V& v, const Range& r) {
        if constexpr (std::is_arithmetic_v<V>) {
            return double(v) >= r.min && double(v) <= r.max;
        } else {
            for (const auto& e : v)
                if (!inRange(e, r)) return false;
            return true;
        }
    }
    static std::string rangeText(const Range& r) {
        auto num = [](double v) {
            std::string s = std::to_string(v);
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
            return s;
        };
        if (r.max == std::numeric_limits<double>::infinity()) return "is at least " + num(r.min);
        if (r.min == -std::numeric_limits<double>::infinity()) return "is at most " + num(r.max);
        return "is from " + num(r.min) + " to " + num(r.max);
    }

    const Json& j_;
    std::string where_;
    std::string& error_;
};

using RecordReader = BasicRecordReader<nlohmann::json>;
using OrderedRecordReader = BasicRecordReader<nlohmann::ordered_json>;

}  // namespace engine
