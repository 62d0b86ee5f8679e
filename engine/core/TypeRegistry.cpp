/*
 * Holds the registered component types by name and by C++ type and completes their tables on
 * demand. add() stores a bare entry and clears the finalized flag; the next lookup runs
 * finalize(), which lets each type describe itself, puts base members in front of derived ones and
 * sorts the field names. create() then uses such an entry to make a component that knows its type.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

namespace {
struct Tables {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    // Points at entries that byName owns.
    std::unordered_map<std::type_index, TypeInfo*> byType;
    // Scene files parse on a worker thread; the first lookup there must not race the merge.
    std::mutex mutex;
    std::atomic<bool> finalized{false};
};
Tables& tables() {
    // Built on first use, so registrars that run during static initialisation find it ready
    // whatever the order of files.
    static Tables t;
    return t;
}

// Merges the base before copying from it, so a chain A, B, C gives C the members of A, then B,
// then its own, in whatever order finalize() visits them.
void merge(TypeInfo& info, Tables& t) {
    if (info.merged) return;
    // A type can be reached through a derived one and again from the loop in finalize(); without
    // the mark it would get its base's members twice.
    info.merged = true;
    if (info.baseType == typeid(void)) return;
    auto it = t.byType.find(info.baseType);
    if (it == t.byType.end()) return;
    TypeInfo& b = *it->second;
    merge(b, t);
    info.base = &b;
    std::vector<FieldInfo> fields = b.fields;
    for (auto& f : info.fields) fields.push_back(f);
    info.fields = std::move(fields);
    std::vector<OpInfo> ops = b.ops;
    for (auto& o : info.ops) ops.push_back(o);
    info.ops = std::move(ops);
}
}  // namespace

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    auto& t = tables();
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    t.byName[name] = std::move(info);
    t.byType[type] = raw;
    t.finalized = false;
    return *raw;
}

void TypeRegistry::finalize() {
    auto& t = tables();
    if (t.finalized.load(std::memory_order_acquire)) return;
    std::lock_guard lock(t.mutex);
    // Another thread may have finished while this one waited for the lock. The acquire load above
    // pairs with the release store below, so whoever sees true also sees the filled tables.
    if (t.finalized.load(std::memory_order_relaxed)) return;
    for (auto& [n, info] : t.byName) {
        // Taking the pointer out makes describe run once per entry; a later add() reopens this
        // pass, and a second run would append the fields again.
        if (auto describe = std::exchange(info->describe, nullptr)) describe(*info);
    }
    // Needs its own loop: baseType is set by describe, so all types must be described before the
    // first merge.
    for (auto& [n, info] : t.byName) merge(*info, t);
    for (auto& [n, info] : t.byName) {
        auto& order = info->fieldsByName;
        if (order.size() == info->fields.size()) continue;
        order.resize(info->fields.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Through a plain reference: clang 14 cannot capture a structured binding.
        const auto& fields = info->fields;
        // Sorts indices and leaves the fields in place: names c, a, b give 1, 2, 0.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return fields[a].name < fields[b].name; });
    }
    t.finalized.store(true, std::memory_order_release);
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    finalize();
    auto& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
    finalize();
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    finalize();
    std::vector<const TypeInfo*> out;
    for (auto& [n, info] : tables().byName) out.push_back(info.get());
    return out;
}

std::unique_ptr<Component> TypeRegistry::create(const TypeInfo& info) {
    if (!info.create) return nullptr;
    auto c = info.create();
    // Set after the constructor has run, so a component's constructor cannot rely on it.
    c->typeInfo_ = &info;
    return c;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // The first match wins, and base fields come first.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

}  // namespace engine
