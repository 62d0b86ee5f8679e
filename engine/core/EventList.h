#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// Calls bound in a scene file ([{"target", "component", "op", "arg"}]) plus listeners added by code.
// Bound calls run first, in file order, then listeners in the order added.
class EventList {
public:
    struct Binding {
        Ref<SceneObject> target;
        std::string targetId;
        std::string component;
        std::string op;
        nlohmann::json arg;
        bool hasArg = false;
    };

    void invoke() const;
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    void addBinding(Binding b) { bindings_.push_back(std::move(b)); }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<Binding> bindings_;
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<EventList> {
    static constexpr const char* kind = "event list";
    static nlohmann::json toJson(const EventList& e);
    static bool fromJson(EventList& e, const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace engine
