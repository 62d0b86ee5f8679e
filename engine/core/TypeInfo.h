#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class LoadContext;

// A registered field: read as JSON, written from JSON (with a context that resolves refs,
// assets and templates and names the place of an error).
struct FieldInfo {
    std::string name;
    std::string kind;  // "float", "int", "bool", "string", "vector3", "color", "ref", ... for messages
    // The kind of asset the field holds (alone or in a list), so a scene's loader can load it
    // ahead; null for other fields.
    const char* assetKind = nullptr;
    // False when no value of the field can name an asset or a template (numbers, text, vectors,
    // refs...): a scene's loader does not look inside it for them.
    bool mayNameAssets = true;
    std::function<nlohmann::json(const Component&)> get;
    // Returns false (after ctx.fail) when the value is of the wrong kind.
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> set;
};

// A bindable operation: args as JSON, result as JSON (null when void).
struct OpInfo {
    std::string name;
    int arity = 0;
    std::function<nlohmann::json(Component&, const nlohmann::json& args, LoadContext&)> call;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for engine-made types (Transform)
    std::vector<FieldInfo> fields;
    // Indices into fields in name order, filled by the registry, so a scene's loader can match a
    // file's names (kept in name order) against them in one walk.
    std::vector<std::size_t> fieldsByName;
    std::vector<OpInfo> ops;
    const TypeInfo* base = nullptr;
    std::type_index baseType = typeid(void);
    bool merged = false;
    // Fills create, fields, ops and baseType; run by the registry on its first lookup, since a
    // run that looks up no type (a bare start) should not build every type's tables.
    void (*describe)(TypeInfo&) = nullptr;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    bool isA(std::string_view typeName) const;
};

}  // namespace engine
