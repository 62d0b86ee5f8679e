#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// The game's static fields and operations by "Class.member", for tonvia-sim and tests.
class StaticRegistry {
public:
    struct Field {
        std::function<nlohmann::json()> get;
        std::function<bool(const nlohmann::json&, LoadContext&)> set;  // null: read-only
    };
    struct Op {
        int arity = 0;
        std::function<nlohmann::json(const nlohmann::json& args, LoadContext&)> call;
    };

    static void addField(std::string name, Field f);
    static void addOp(std::string name, Op op);
    static const Field* findField(std::string_view name);
    static const Op* findOp(std::string_view name);

    // A static variable, read and written through its codec.
    template <class V>
    static void field(std::string name, V* var) {
        addField(std::move(name), {[var] { return FieldCodec<V>::toJson(*var); },
                                   [var](const nlohmann::json& j, LoadContext& ctx) {
                                       return FieldCodec<V>::fromJson(*var, j, ctx);
                                   }});
    }
    // A value computed on read.
    template <class G>
    static void readOnly(std::string name, G getter) {
        using V = std::decay_t<decltype(getter())>;
        addField(std::move(name), {[getter] { return FieldCodec<V>::toJson(getter()); }, nullptr});
    }
    template <class R, class... A>
    static void op(std::string name, R (*fn)(A...)) {
        Op o;
        o.arity = sizeof...(A);
        o.call = [fn](const nlohmann::json& args, LoadContext& ctx) -> nlohmann::json {
            std::tuple<std::decay_t<A>...> values{};
            if (!args.is_array() || args.size() != sizeof...(A)) {
                ctx.fail("expected " + std::to_string(sizeof...(A)) + " argument(s)");
                return nullptr;
            }
            bool ok = true;
            std::size_t i = 0;
            std::apply(
                [&](auto&... v) {
                    ((ok = ok && FieldCodec<std::decay_t<decltype(v)>>::fromJson(v, args[i++], ctx)), ...);
                },
                values);
            if (!ok) return nullptr;
            if constexpr (std::is_void_v<R>) {
                std::apply([&](auto&... v) { fn(v...); }, values);
                return nullptr;
            } else {
                return FieldCodec<std::decay_t<R>>::toJson(
                    std::apply([&](auto&... v) { return fn(v...); }, values));
            }
        };
        addOp(std::move(name), std::move(o));
    }
};

// In a library's .cpp file: TONVIA_STATICS(Utilities, registerUtilities); defines the function
// that its layer's type list calls once at start to run `fn`. Named after the file, once per file.
#define TONVIA_STATICS(name, fn)            \
    void tonviaStatics_##name() { (fn)(); } \
    static_assert(true)

}  // namespace engine
