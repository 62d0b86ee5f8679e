/*
 * Converts field values between C++ types and JSON, with the codec picked at compile time from the
 * field's type. A codec's fromJson either sets the value and returns true, or reports through the
 * LoadContext and returns false with the field left as it was. List codecs hand their elements to
 * the element type's codec, and references and assets are looked up through the context. Numbers
 * are checked against the range of the target type before they are converted.
 */
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/EnumValues.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The name alone is enough here: the shared asset codec compares T with it to leave pointers to
// Template out.
class Template;

// How a field type reads from and writes to JSON. Specialise for new field types.
template <class V, class Enable = void>
struct FieldCodec;

namespace detail {
// Reads exactly n numbers, so a list of another length fails before anything is written. A bad
// element further on leaves the earlier ones already stored in `out`, which is why callers pass a
// local buffer and use it only on true.
inline bool numbers(const nlohmann::json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    // Read straight from the stored number: a curve has thousands of these.
    constexpr double kMax = double(std::numeric_limits<float>::max());
    for (const auto& e : j.get_ref<const nlohmann::json::array_t&>()) {
        if (const auto* d = e.get_ptr<const nlohmann::json::number_float_t*>()) {
            // The limit is tested on the double, because converting a value beyond the float range
            // is undefined: 1e39 is refused here, not turned into infinity.
            if (std::fabs(*d) > kMax) return false;
            *out++ = static_cast<float>(*d);
        } else if (const auto* i = e.get_ptr<const nlohmann::json::number_integer_t*>()) {
            if (std::fabs(static_cast<double>(*i)) > kMax) return false;
            *out++ = static_cast<float>(*i);
        } else if (const auto* u = e.get_ptr<const nlohmann::json::number_unsigned_t*>()) {
            if (std::fabs(static_cast<double>(*u)) > kMax) return false;
            *out++ = static_cast<float>(*u);
        } else {
            // Strings, booleans, nulls and nested lists end up here; nothing is coerced to a
            // number.
            return false;
        }
    }
    return true;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static constexpr const char* kind = "bool";
    static nlohmann::json toJson(bool v) { return v; }
    static bool fromJson(bool& v, const nlohmann::json& j, LoadContext& ctx) {
        // Numbers do not stand in for booleans: 0 and 1 are refused too.
        if (!j.is_boolean()) return ctx.fail("expected true or false");
        v = j.get<bool>();
        return true;
    }
};

namespace detail {
// A whole number that fits V, checked before any conversion: a cast of 1e20 or 2^40 to int is
// undefined or wraps, and a scene or script must not get a silently different number.
template <class V>
bool integer(const nlohmann::json& j, V& out) {
    using L = std::numeric_limits<V>;
    // This test must come first, because is_number_integer() is also true for unsigned numbers.
    // Read as a signed 64-bit value, 2^63 and above would come out negative.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(L::max())) return false;
        out = static_cast<V>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto s = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<V>) {
            // The sign is tested before the cast: -1 cast to 64 unsigned bits is 2^64 - 1, which
            // would pass the upper limit of a 64-bit V.
            if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(L::max())) return false;
        } else {
            if (s < static_cast<std::int64_t>(L::min()) || s > static_cast<std::int64_t>(L::max()))
                return false;
        }
        out = static_cast<V>(s);
        return true;
    }
    if (j.is_number_float()) {
        // A whole number written with a point or an exponent still counts: 3.0 and 1e3 read as 3
        // and 1000, while 3.5 fails the trunc test. For an 8-bit unsigned V the upper test is d <
        // 256, so 255.0 passes and 256.0 does not.
        const double d = j.get<double>();
        // double(max) + 1 is exact for small types and rounds to 2^N for 64-bit ones: both bounds right.
        if (!(d == std::trunc(d) && d >= static_cast<double>(L::min()) &&
              d < static_cast<double>(L::max()) + 1.0))
            return false;
        out = static_cast<V>(d);
        return true;
    }
    return false;
}

template <class V>
std::string integerRange() {
    // std::to_string promotes narrow types to int, so an 8-bit signed V reads "from -128 to 127"
    // and not as characters.
    return "expected an integer from " + std::to_string(std::numeric_limits<V>::min()) + " to " +
           std::to_string(std::numeric_limits<V>::max());
}
}  // namespace detail

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static constexpr const char* kind = "int";
    static nlohmann::json toJson(V v) { return v; }
    static bool fromJson(V& v, const nlohmann::json& j, LoadContext& ctx) {
        if (detail::integer(j, v)) return true;
        // Picks the message only. A whole number that failed must have been out of range, so 300
        // for an 8-bit field is told the limits, while 3.5 or a string is told that an integer is
        // expected.
        const bool whole =
            j.is_number_integer() || (j.is_number_float() && j.get<double>() == std::trunc(j.get<double>()));
        return ctx.fail(whole ? detail::integerRange<V>() : "expected an integer");
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static constexpr const char* kind = "enum";
    static nlohmann::json toJson(V v) { return static_cast<long long>(v); }
    static bool fromJson(V& v, const nlohmann::json& j, LoadContext& ctx) {
        using U = std::underlying_type_t<V>;
        // Read into the underlying type first, so that a number too large for it is refused before
        // the cast to the enumeration could change it.
        U u{};
        // Stricter than the integer codec: the extra test refuses 2.0, which detail::integer alone
        // would accept.
        if (!j.is_number_integer() || !detail::integer(j, u))
            return ctx.fail("expected an integer (enumeration value)");
        // The default count of -1 skips this check. With a count of 3, the values 0 to 2 pass and
        // 3 is refused. A specialisation of EnumValues must be declared before this codec is first
        // used with its type.
        if (EnumValues<V>::count >= 0 &&
            (static_cast<long long>(u) < 0 || static_cast<long long>(u) >= EnumValues<V>::count))
            return ctx.fail("expected an enumeration value from 0 to " +
                            std::to_string(EnumValues<V>::count - 1));
        v = static_cast<V>(u);
        return true;
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static constexpr const char* kind = "number";
    static nlohmann::json toJson(V v) { return v; }
    static bool fromJson(V& v, const nlohmann::json& j, LoadContext& ctx) {
        // Integers pass as well, so a field of 3 reads as 3.0.
        if (!j.is_number()) return ctx.fail("expected a number");
        // 1e300 into a float would be infinity, which no field means.
        if (std::fabs(j.get<double>()) > static_cast<double>(std::numeric_limits<V>::max()))
            return ctx.fail("number out of range");
        v = j.get<V>();
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* kind = "string";
    static nlohmann::json toJson(const std::string& v) { return v; }
    static bool fromJson(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) return ctx.fail("expected a string");
        v = j.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<Vector3> {
    static constexpr const char* kind = "vector3";
    // The braces make a JSON array. The library would build an object only if each element were
    // itself a pair starting with a string.
    static nlohmann::json toJson(Vector3 v) { return {v.x, v.y, v.z}; }
    static bool fromJson(Vector3& v, const nlohmann::json& j, LoadContext& ctx) {
        float f[3];
        if (!detail::numbers(j, 3, f)) return ctx.fail("expected [x, y, z]");
        v = {f[0], f[1], f[2]};
        return true;
    }
};

template <>
struct FieldCodec<Vector2> {
    static constexpr const char* kind = "vector2";
    static nlohmann::json toJson(Vector2 v) { return {v.x, v.y}; }
    static bool fromJson(Vector2& v, const nlohmann::json& j, LoadContext& ctx) {
        float f[2];
        if (!detail::numbers(j, 2, f)) return ctx.fail("expected [x, y]");
        v = {f[0], f[1]};
        return true;
    }
};

// Rotations are Euler degrees in files.
template <>
struct FieldCodec<Quaternion> {
    static constexpr const char* kind = "rotation";
    static nlohmann::json toJson(Quaternion q) { return FieldCodec<Vector3>::toJson(q.eulerAngles()); }
    static bool fromJson(Quaternion& q, const nlohmann::json& j, LoadContext& ctx) {
        float f[4];
        // Four numbers are taken as the quaternion's own components, in the constructor's order,
        // and normalised so that rounded values in a file still give a rotation. The length
        // decides between the two forms, so a list can match only one of them.
        if (detail::numbers(j, 4, f)) {
            q = Quaternion(f[0], f[1], f[2], f[3]).normalized();
            return true;
        }
        if (!detail::numbers(j, 3, f)) return ctx.fail("expected Euler degrees [x, y, z]");
        q = Quaternion::euler(f[0], f[1], f[2]);
        return true;
    }
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* kind = "color";
    static nlohmann::json toJson(Color c) { return {c.r, c.g, c.b, c.a}; }
    static bool fromJson(Color& c, const nlohmann::json& j, LoadContext& ctx) {
        float f[4];
        if (detail::numbers(j, 4, f)) {
            c = {f[0], f[1], f[2], f[3]};
            return true;
        }
        if (!detail::numbers(j, 3, f)) return ctx.fail("expected a colour [r, g, b, a]");
        // Alpha may be left out and is then opaque: [1, 0.5, 0] reads as 1, 0.5, 0, 1. Components
        // are not clamped, so values above 1 are kept.
        c = {f[0], f[1], f[2], 1};
        return true;
    }
};

template <>
struct FieldCodec<AnimationCurve> {
    static constexpr const char* kind = "curve";
    // [[time, value], [time, value, inTangent, outTangent], ...]
    static nlohmann::json toJson(const AnimationCurve& c) {
        nlohmann::json a = nlohmann::json::array();
        // Tangents are written for each key, zero or not, so the four-number form is the one that
        // comes out. push_back with braces adds one nested list, not four separate numbers.
        for (auto& k : c.keys()) a.push_back({k.time, k.value, k.inTangent, k.outTangent});
        return a;
    }
    static bool fromJson(AnimationCurve& c, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) return ctx.fail("expected a curve [[time, value], ...]");
        std::vector<Keyframe> keys;
        keys.reserve(j.size());
        for (auto& k : j) {
            // Cleared for each key, so the short form gets zero tangents and nothing left over
            // from the key before: [0.5, 2] becomes time 0.5, value 2, tangents 0 and 0.
            float f[4] = {0, 0, 0, 0};
            if (!detail::numbers(k, 2, f) && !detail::numbers(k, 4, f))
                return ctx.fail("expected curve keys [time, value] or [time, value, inTangent, outTangent]");
            keys.push_back({f[0], f[1], f[2], f[3]});
        }
        c = AnimationCurve(std::move(keys));
        return true;
    }
};

// Has to accept null, since the reference codecs pass a null object for an empty reference.
nlohmann::json objectRefJson(const SceneObject* o);

namespace detail {
// null, or {"ref": id} naming an object the context knows; `out` stays null for null.
inline bool resolveRef(const nlohmann::json& j, LoadContext& ctx, SceneObject*& out) {
    out = nullptr;
    if (j.is_null()) return true;
    // Something that is not an object yields end(), just as a missing key does, so the next test
    // refuses both. find() also avoids indexing a const object with an absent key, which the
    // library does not allow.
    const auto id = j.is_object() ? j.find("ref") : j.end();
    if (id == j.end() || !id->is_string()) return ctx.fail("expected {\"ref\": id}");
    const std::string& name = id->get_ref<const std::string&>();
    out = ctx.resolveObject(name);
    if (!out) return ctx.fail("unknown id '" + name + "'");
    return true;
}
}  // namespace detail

template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr const char* kind = "ref";
    static nlohmann::json toJson(const Ref<SceneObject>& r) { return objectRefJson(r.get()); }
    static bool fromJson(Ref<SceneObject>& r, const nlohmann::json& j, LoadContext& ctx) {
        SceneObject* o = nullptr;
        // True with a null object is a valid result meaning "no reference", so it clears the
        // field; only false is an error.
        if (!detail::resolveRef(j, ctx, o)) return false;
        r = o;
        return true;
    }
};

// A reference to a component: {"ref": id} takes the first component of the field's type on that
// object, {"ref": id, "component": "camPos"} names it.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* kind = "component ref";
    static nlohmann::json toJson(const Ref<T>& r) { return objectRefJson(r ? &r->sceneObject() : nullptr); }
    static bool fromJson(Ref<T>& r, const nlohmann::json& j, LoadContext& ctx) {
        SceneObject* o = nullptr;
        if (!detail::resolveRef(j, ctx, o)) return false;
        // An explicit null empties the reference and has to be handled before the lookups below,
        // which need an object.
        if (!o) {
            r = nullptr;
            return true;
        }
        T* found = nullptr;
        if (j.contains("component")) {
            if (!j["component"].is_string()) return ctx.fail("\"component\" must be a type name");
            // The cast gives null both when the object lacks the named component and when that
            // component is not a T, so the one test below covers either case.
            found = dynamic_cast<T*>(o->getComponentByTypeName(j["component"].get<std::string>()));
        } else {
            found = o->getComponent<T>();
        }
        if (!found) return ctx.fail("object '" + j["ref"].get<std::string>() + "' has no such component");
        r = found;
        return true;
    }
};

// Shared assets: {"asset": "materials/Line"}.
template <class T>
struct FieldCodec<std::shared_ptr<T>,
                  std::enable_if_t<std::is_base_of_v<Asset, T> && !std::is_same_v<T, Template>>> {
    static constexpr const char* kind = "asset";
    static nlohmann::json toJson(const std::shared_ptr<T>& a) {
        // An empty pointer is written as null, which fromJson reads back as empty.
        return a ? nlohmann::json{{"asset", a->assetPath()}} : nlohmann::json(nullptr);
    }
    static bool fromJson(std::shared_ptr<T>& a, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            a = nullptr;
            return true;
        }
        const auto path = j.is_object() ? j.find("asset") : j.end();
        if (path == j.end() || !path->is_string()) return ctx.fail("expected {\"asset\": path}");
        const std::string& name = path->template get_ref<const std::string&>();
        // T has to supply kAssetKind; it tells the context what sort of asset is wanted and also
        // names it in the message below.
        auto base = ctx.resolveAsset(name, T::kAssetKind);
        if (!base) return false;  // resolveAsset has said why
        // The context hands back a base Asset pointer, so the concrete type is checked here; an
        // asset of another type casts to null.
        auto typed = std::dynamic_pointer_cast<T>(std::move(base));
        if (!typed) return ctx.fail("asset '" + name + "' is not a " + T::kAssetKind);
        a = std::move(typed);
        return true;
    }
};

template <class V, std::size_t N>
struct FieldCodec<std::array<V, N>> {
    static constexpr const char* kind = "list";
    static nlohmann::json toJson(const std::array<V, N>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<V>::toJson(e));
        return a;
    }
    static bool fromJson(std::array<V, N>& v, const nlohmann::json& j, LoadContext& ctx) {
        // The length must match exactly; a short list is refused, not padded with defaults.
        if (!j.is_array() || j.size() != N) return ctx.fail("expected a list of " + std::to_string(N));
        // Elements go into a temporary, so if the third of four is bad, the first two do not reach
        // the field.
        std::array<V, N> out{};
        for (std::size_t i = 0; i < N; ++i)
            if (!FieldCodec<V>::fromJson(out[i], j[i], ctx)) return false;
        v = out;
        return true;
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static constexpr const char* kind = "list";
    static nlohmann::json toJson(const std::vector<V>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<V>::toJson(e));
        return a;
    }
    static bool fromJson(std::vector<V>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) return ctx.fail("expected a list");
        // Sized up front, so V must be default-constructible. V cannot be bool: std::vector<bool>
        // returns proxies, which do not bind to the bool& that its codec takes.
        std::vector<V> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!FieldCodec<V>::fromJson(out[i], j[i], ctx)) return false;
        // Replaces the old contents instead of appending to them, so an empty JSON list clears the
        // field.
        v = std::move(out);
        return true;
    }
};

}  // namespace engine
