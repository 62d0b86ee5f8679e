/*
 * Stores the registered fields and operations in two maps by name and hands out pointers to them,
 * or null for an unknown name.
 */
#include "engine/core/StaticRegistry.h"

#include <map>

namespace engine {

namespace {
// A function-local static is built on first use, so registrations made during static
// initialisation find the map ready whatever the order of the source files.
std::map<std::string, StaticRegistry::Field, std::less<>>& fields() {
    static std::map<std::string, StaticRegistry::Field, std::less<>> f;
    return f;
}
std::map<std::string, StaticRegistry::Op, std::less<>>& ops() {
    static std::map<std::string, StaticRegistry::Op, std::less<>> o;
    return o;
}
}  // namespace

// Registering a name again replaces the earlier entry.
void StaticRegistry::addField(std::string name, Field f) { fields()[std::move(name)] = std::move(f); }
void StaticRegistry::addOp(std::string name, Op op) { ops()[std::move(name)] = std::move(op); }

const StaticRegistry::Field* StaticRegistry::findField(std::string_view name) {
    auto it = fields().find(name);
    return it == fields().end() ? nullptr : &it->second;
}

const StaticRegistry::Op* StaticRegistry::findOp(std::string_view name) {
    auto it = ops().find(name);
    return it == ops().end() ? nullptr : &it->second;
}

}  // namespace engine
