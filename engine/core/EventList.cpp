/*
 * Runs the calls bound to an event and converts them to and from JSON. Loading resolves each
 * target and checks the component type, operation and argument count against the type registry,
 * and it fills a separate list that replaces the caller's only once the whole array has passed.
 * Invoking looks the component and operation up again by name on the live target, and a call that
 * cannot be made or reports an error is logged without stopping the rest.
 */
#include "engine/core/EventList.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

namespace engine {

void EventList::invoke() const {
    // Copies: a call may change this list (a button rebinding itself).
    std::vector<Binding> bindings = bindings_;
    // Both lists are copied before the first call, so a listener added or removed by a bound call
    // takes effect from the next invoke.
    std::vector<std::function<void()>> listeners = listeners_;
    for (auto& b : bindings) {
        SceneObject* target = b.target.get();
        if (!target) continue;  // its object is gone: nothing to call
        // The object itself answers "SceneObject.setActive", the commonest call of all.
        if (b.component == "SceneObject") {
            // fromJson admits only a boolean argument here. A binding added from code must keep to
            // that, because get<bool>() throws on another JSON type.
            target->setActive(b.arg.get<bool>());
            continue;
        }
        Component* c = target->getComponentByTypeName(b.component);
        // A missing component, one without type information and an unknown operation all end as a
        // null op and share one log message.
        const OpInfo* op = c && c->typeInfo() ? c->typeInfo()->op(b.op) : nullptr;
        if (!op) {
            Log::error("Bound call " + b.component + "." + b.op + " on '" + target->name() + "' not found");
            continue;
        }
        PlainContext ctx;
        // The operation takes its arguments as a JSON list: a bound 5 becomes [5] for arity 1,
        // while arity 0 gets [] even if an argument was stored.
        nlohmann::json args =
            b.hasArg && op->arity == 1 ? nlohmann::json::array({b.arg}) : nlohmann::json::array();
        op->call(*c, args, ctx);
        if (!ctx.error().empty())
            Log::error("Bound call " + b.component + "." + b.op + " on '" + target->name() +
                       "': " + ctx.error());
    }
    for (auto& fn : listeners) fn();
}

nlohmann::json FieldCodec<EventList>::toJson(const EventList& e) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& b : e.bindings()) {
        nlohmann::json o = {
            {"target", objectRefJson(b.target.get())}, {"component", b.component}, {"op", b.op}};
        // Written only when one was bound, so an explicit null argument stays distinct from no
        // argument.
        if (b.hasArg) o["arg"] = b.arg;
        a.push_back(o);
    }
    return a;
}

bool FieldCodec<EventList>::fromJson(EventList& e, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) return ctx.fail("expected a list of bound calls");
    EventList out;
    for (auto& item : j) {
        if (!item.is_object() || !item.contains("target") || !item["target"].is_string() ||
            !item.contains("component") || !item["component"].is_string() || !item.contains("op") ||
            !item["op"].is_string())
            return ctx.fail("a bound call needs \"target\", \"component\" and \"op\" strings");
        // Unknown keys are refused so that a misspelt "arg" is reported instead of being dropped.
        for (auto& [k, v] : item.items())
            if (k != "target" && k != "component" && k != "op" && k != "arg")
                return ctx.fail("unknown key '" + k + "' in a bound call");
        EventList::Binding b;
        b.targetId = item["target"].get<std::string>();
        SceneObject* target = ctx.resolveObject(b.targetId);
        if (!target) return ctx.fail("unknown id '" + b.targetId + "'");
        b.target = target;
        b.component = item["component"].get<std::string>();
        b.op = item["op"].get<std::string>();
        if (b.component == "SceneObject") {
            // Checked by hand because invoke answers this name itself, without going through the
            // type registry.
            if (b.op != "setActive" || !item.contains("arg") || !item["arg"].is_boolean())
                return ctx.fail("'SceneObject' answers only \"setActive\" with a true or false \"arg\"");
            b.arg = item["arg"];
            b.hasArg = true;
            out.addBinding(std::move(b));
            continue;
        }
        // This proves that the type exists, not that the target carries such a component; invoke
        // finds that out and logs it.
        const TypeInfo* type = TypeRegistry::find(b.component);
        if (!type) return ctx.fail("unknown component type '" + b.component + "' in a bound call");
        const OpInfo* op = type->op(b.op);
        if (!op) return ctx.fail("'" + b.component + "' has no operation '" + b.op + "'");
        // A binding holds one argument at most, so operations with two or more cannot be bound.
        if (op->arity > 1 || (op->arity == 1 && !item.contains("arg")))
            return ctx.fail("'" + b.component + "." + b.op + "' needs " + std::to_string(op->arity) +
                            " argument(s)");
        if (item.contains("arg")) {
            b.arg = item["arg"];
            b.hasArg = true;
        }
        out.addBinding(std::move(b));
    }
    e = std::move(out);
    return true;
}

}  // namespace engine
