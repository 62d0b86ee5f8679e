/*
 * Converts a LayerMask to and from a JSON list of layer numbers, written in ascending order.
 */
#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/physics/LayerMask.h"

namespace engine {

// Layer masks are lists of layers in files: [8, 9].
template <>
struct FieldCodec<LayerMask> {
    static constexpr const char* kind = "layer list";
    static nlohmann::json toJson(LayerMask m) {
        nlohmann::json a = nlohmann::json::array();
        for (int l = 0; l < LayerMask::kLayerCount; ++l)
            if (m.contains(l)) a.push_back(l);
        return a;
    }
    static bool fromJson(LayerMask& m, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) return ctx.fail("expected a list of layers");
        LayerMask out;
        for (auto& l : j) {
            // The type test runs first, because get<int>() throws on values such as strings.
            if (!l.is_number_integer() || !LayerMask::isValidLayer(l.get<int>()))
                return ctx.fail("layers are integers 0 to 31");
            out = out.with(l.get<int>());
        }
        // Assigned only after every entry passes, so a bad list leaves m unchanged; repeated
        // layers merge into one bit.
        m = out;
        return true;
    }
};

}  // namespace engine
