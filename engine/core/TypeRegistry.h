#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// Every component type, by name and by C++ type. Filled by the layers' type lists at start (and by
// tests' own registrars).
class TypeRegistry {
public:
    static TypeInfo& add(std::string name, std::type_index type);
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    static std::vector<const TypeInfo*> all();
    static std::unique_ptr<Component> create(const TypeInfo& info);

private:
    static void finalize();
};

namespace detail {
// What a field of type V can name: used to load a scene's assets ahead of its build.
template <class V, class Enable = void>
struct FieldAssets {
    // A type with no specialisation below that is neither a number nor an enum is treated as able
    // to name assets, which costs a needless look inside the value but misses nothing.
    static constexpr bool plain = std::is_arithmetic_v<V> || std::is_enum_v<V>;
    static constexpr const char* kind = nullptr;
};
template <class V>
struct FieldAssets<V, std::enable_if_t<std::is_same_v<V, std::string> || std::is_same_v<V, Vector2> ||
                                       std::is_same_v<V, Vector3> || std::is_same_v<V, Quaternion> ||
                                       std::is_same_v<V, Color> || std::is_same_v<V, AnimationCurve>>> {
    static constexpr bool plain = true;
    static constexpr const char* kind = nullptr;
};
template <class T>
struct FieldAssets<Ref<T>> {
    static constexpr bool plain = true;
    static constexpr const char* kind = nullptr;
};
// Matches only when T declares kAssetKind. Other shared pointers fall back to the general
// template: no kind, but still looked into.
template <class T>
struct FieldAssets<std::shared_ptr<T>, std::void_t<decltype(T::kAssetKind)>> {
    static constexpr bool plain = false;
    static constexpr const char* kind = T::kAssetKind;
};
// A list answers as its element does, and nested lists follow by the same rule.
template <class V>
struct FieldAssets<std::vector<V>> : FieldAssets<V> {};

template <class V>
void describeAssets(FieldInfo& f) {
    f.assetKind = FieldAssets<V>::kind;
    f.mayNameAssets = !FieldAssets<V>::plain;
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A data member, read and written through its codec.
    template <class V>
    TypeBuilder& field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldCodec<V>::kind;
        detail::describeAssets<V>(f);
        f.get = [member](const Component& c) {
            return FieldCodec<V>::toJson(static_cast<const T&>(c).*member);
        };
        f.set = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return FieldCodec<V>::fromJson(static_cast<T&>(c).*member, j, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value read and written through accessors: getter `V (T::*)() const`, setter `void (T::*)(V)`.
    template <class G, class S>
    TypeBuilder& property(std::string name, G getter, S setter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldCodec<V>::kind;
        detail::describeAssets<V>(f);
        f.get = [getter](const Component& c) {
            return FieldCodec<V>::toJson((static_cast<const T&>(c).*getter)());
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            f.set = [setter](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                V v{};
                if (!FieldCodec<V>::fromJson(v, j, ctx)) return false;
                (static_cast<T&>(c).*setter)(v);
                return true;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A bindable operation; arguments and result go through their codecs.
    template <class R, class... A>
    TypeBuilder& op(std::string name, R (T::*fn)(A...)) {
        // Wrapping the member pointer lets const and non-const methods share addOp. R and A are
        // spelled out because they cannot be deduced from a generic lambda.
        return addOp<R, A...>(std::move(name), [fn](T& t, auto&&... a) -> R { return (t.*fn)(a...); });
    }
    template <class R, class... A>
    TypeBuilder& op(std::string name, R (T::*fn)(A...) const) {
        return addOp<R, A...>(std::move(name), [fn](T& t, auto&&... a) -> R { return (t.*fn)(a...); });
    }

    // Fields and operations of a registered base class come first.
    // Merged when the registry is first read, since registration order across files is unknown.
    template <class B>
    TypeBuilder& base() {
        info_.baseType = typeid(B);
        return *this;
    }

private:
    template <class R, class... A, class F>
    TypeBuilder& addOp(std::string name, F call) {
        OpInfo o;
        o.name = std::move(name);
        o.arity = sizeof...(A);
        o.call = [call](Component& c, const nlohmann::json& args, LoadContext& ctx) -> nlohmann::json {
            std::tuple<std::decay_t<A>...> values{};
            if constexpr (sizeof...(A) > 0) {
                if (!args.is_array() || args.size() != sizeof...(A)) {
                    ctx.fail("expected " + std::to_string(sizeof...(A)) + " argument(s)");
                    return nullptr;
                }
                bool ok = true;
                std::size_t i = 0;
                std::apply(
                    [&](auto&... v) {
                        ((ok = ok && FieldCodec<std::decay_t<decltype(v)>>::fromJson(v, args[i++], ctx)),
                         ...);
                    },
                    values);
                if (!ok) return nullptr;
            }
            T& t = static_cast<T&>(c);
            if constexpr (std::is_void_v<R>) {
                std::apply([&](auto&... v) { call(t, v...); }, values);
                return nullptr;
            } else {
                return FieldCodec<std::decay_t<R>>::toJson(
                    std::apply([&](auto&... v) { return call(t, v...); }, values));
            }
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    TypeInfo& info_;
};

// Registers T under `name`; T::describe(TypeBuilder<T>&) runs when the registry is first read.
template <class T>
struct TypeRegistrar {
    explicit TypeRegistrar(const char* name) {
        TypeInfo& info = TypeRegistry::add(name, typeid(T));
        info.describe = [](TypeInfo& i) {
            // Abstract types, and those without a default constructor, get no factory. They can
            // still be looked up and serve as a base.
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                i.create = [] { return std::unique_ptr<Component>(new T()); };
            TypeBuilder<T> b(i);
            T::describe(b);
        };
    }
};

#define TONVIA_CONCAT2(a, b) a##b
#define TONVIA_CONCAT(a, b) TONVIA_CONCAT2(a, b)
// One line in a library class's .cpp file: TONVIA_COMPONENT(CubeController); defines the function
// that its layer's type list (written by tools/dev/type_lists.py) calls once at start. Libraries
// link only what is referenced, so nothing registers itself.
#define TONVIA_COMPONENT(T)                                                 \
    void tonviaRegister_##T() { ::engine::TypeRegistrar<T> registrar(#T); } \
    static_assert(true)
// In a test's or benchmark's own file, which is linked whole: registers at static initialisation.
#define TONVIA_TEST_COMPONENT(T) \
    static ::engine::TypeRegistrar<T> TONVIA_CONCAT(tonvia_registrar_, __LINE__)(#T)

}  // namespace engine
