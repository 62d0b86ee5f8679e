/*
 * Turns the JSON of a scene or template into a checked SceneData, and hands that data to a
 * SceneBuilder when objects are wanted. Path, file and text entry points converge on parseJson,
 * which runs a Parser over the document and then frees what is left of it. The Parser works
 * through the top-level keys, then the objects one by one, then the links between them, and stops
 * at the first refusal with a message naming file, object and field. It takes the document apart
 * as it goes: component tables and override values are moved into the result, not copied. A
 * separate, much lighter path reads just a scene's name from a file without building a document.
 */
#include "engine/data/SceneFile.h"

#include <array>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/AssetCache.h"
#include "engine/data/ContentPath.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Template.h"

namespace engine {

namespace {

using json = nlohmann::json;

// The codecs' own check, so a scene's vectors and colours read as a component's fields do.
using detail::numbers;

// Tries four numbers first, then three, so alpha may be left out. The floats read are dropped: the
// render block is kept as JSON, and this only decides whether to accept it.
bool isColor(const json& j) {
    float f[4];
    return numbers(j, 4, f) || numbers(j, 3, f);
}

// The position of a name here is its slot number in Parser::Key, so both lists must change
// together. The static_assert below compares only their lengths; two names swapped in one list
// would still compile and send values to each other's slots.
constexpr std::array<std::string_view, 13> kObjectKeys = {
    "id",       "name",  "tag",  "layer",      "active",   "parent", "position",
    "rotation", "scale", "rect", "components", "template", "set"};
constexpr std::array<std::string_view, 5> kRectKeys = {"anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                                       "sizeDelta"};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& keys, std::string_view k) {
    for (std::string_view key : keys)
        if (k == key) return true;
    return false;
}

// Shape checks. Everything here is read-only on shared state (the registry, the asset cache's
// own lock), so a worker thread may run it.
class Parser {
public:
    Parser(std::string label, SceneFile::Kind kind) : file_(std::move(label)), kind_(kind) {}

    // Consumes `j`: after a run its component entries and override values have been moved away, so
    // the document can't be parsed a second time. Returns null on a refusal, with the reason in
    // `error`.
    std::shared_ptr<SceneData> run(json& j, const SceneFile::Progress& progress) {
        auto out = std::make_shared<SceneData>();
        out->file = file_;
        // The fallback name, replaced below when a scene file has its own "name".
        out->name = ContentPath::stem(file_);
        if (!j.is_object()) {
            failTop("", "expected an object {\"objects\": [...]}");
            return nullptr;
        }
        // Keys are judged before any object is read, so a misspelt one is refused cheaply. A
        // template may have nothing but "objects", which means the "name" and "render" steps below
        // find something only in a scene.
        for (auto& [key, value] : j.items()) {
            bool known =
                key == "objects" || (kind_ == SceneFile::Kind::Scene && (key == "name" || key == "render"));
            if (!known) {
                failTop(key, "unknown key");
                return nullptr;
            }
        }
        if (j.contains("name")) {
            if (!j["name"].is_string()) {
                failTop("name", "expected a string");
                return nullptr;
            }
            out->name = j["name"].get<std::string>();
        }
        if (j.contains("render") && !render(j["render"], out->render)) return nullptr;
        if (!j.contains("objects") || !j["objects"].is_array()) {
            failTop("objects", "expected a list of objects");
            return nullptr;
        }

        json& objects = j["objects"];
        const std::size_t n = objects.size();
        // Sized once and not grown during the parse: object i of the file is objects[i], and the
        // id pointers that Where holds into these elements stay good.
        out->objects.resize(n);
        // Parents stay as text until every id is known, since an object may name a parent that
        // comes later in the file. An empty string means no parent.
        std::vector<std::string> parentIds(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (!object(objects[i], i, *out, parentIds[i])) return nullptr;
            // Reports after each 256 objects and keeps the last tenth for linking: with 1024
            // objects the first report is 0.9 * 256 / 1024 = 0.225. A file with fewer than 256
            // reports nothing until the final 1.0.
            if (progress && (i % 256 == 255)) progress(0.9f * float(i + 1) / float(n));
        }
        // Needs the complete id table, so it follows the loop; findRoot in turn reads the parent
        // indices set here.
        if (!linkParents(*out, parentIds)) return nullptr;
        if (kind_ == SceneFile::Kind::Template && !findRoot(*out)) return nullptr;
        if (progress) progress(1.0f);
        return out;
    }

    std::string error;

private:
    // Which object a refusal names; the text is only made for a refusal.
    struct Where {
        std::size_t index = 0;
        const std::string* id = nullptr;  // once the object's id is known
        // Gives "object 'door'" once the id is read, and "object #3" (counting from 0) before
        // that.
        std::string text() const { return id ? "object '" + *id + "'" : "object #" + std::to_string(index); }
    };

    // The first message wins, so a caller further up may fail again without hiding the cause. The
    // result is always false, which lets a check refuse and return in one statement.
    bool fail(const Where& object, std::string_view field, std::string_view what) {
        if (error.empty())
            error =
                file_ + ": " + object.text() + ", field '" + std::string(field) + "': " + std::string(what);
        return false;
    }
    // The same for faults that belong to the file and not to one object; an empty `field` leaves
    // the field part out of the message.
    bool failTop(std::string_view field, std::string_view what) {
        if (error.empty())
            error = field.empty() ? file_ + ": " + std::string(what)
                                  : file_ + ": field '" + std::string(field) + "': " + std::string(what);
        return false;
    }

    // Checks the block's keys and value shapes, then copies it whole. `out` is written only after
    // all keys pass, and stays null when the file has no block; a written null is refused because
    // it is not an object.
    bool render(const json& r, json& out) {
        if (!r.is_object()) return failTop("render", "expected an object");
        for (auto& [key, value] : r.items()) {
            std::string field = "render." + key;
            if (key == "fog") {
                if (!value.is_boolean()) return failTop(field, "expected true or false");
            } else if (key == "fogColor" || key == "ambient") {
                if (!isColor(value)) return failTop(field, "expected a colour [r, g, b, a]");
            } else if (key == "fogStart" || key == "fogEnd") {
                if (!value.is_number()) return failTop(field, "expected a number");
            } else {
                return failTop(field,
                               "unknown key; a render block has fog, fogColor, fogStart, fogEnd, ambient");
            }
        }
        out = r;
        return true;
    }

    // `out` is set only on success, so an empty optional still means the file gave no value.
    bool vec3(const Where& obj, const json& j, std::string_view field, std::optional<Vector3>& out) {
        float f[3];
        if (!numbers(j, 3, f)) return fail(obj, field, "expected [x, y, z]");
        out = Vector3{f[0], f[1], f[2]};
        return true;
    }

    // One walk over the object's keys; each known key lands in its slot.
    enum Key {
        // Numbered from 0 in the order of kObjectKeys; kKeyCount must stay last, as it sizes the
        // slot array.
        kId,
        kName,
        kTag,
        kLayer,
        kActive,
        kParent,
        kPosition,
        kRotation,
        kScale,
        kRect,
        kComponents,
        kTemplate,
        kSet,
        kKeyCount
    };
    static_assert(kObjectKeys.size() == kKeyCount, "one slot per object key, in the same order");

    // Sorts the keys into slots first, then handles the slots in a fixed order, so the order of
    // keys in the file doesn't matter. That order does matter here: the template supplies a
    // default name and the UI flag, which "name" and "rect" then build on.
    bool object(json& j, std::size_t index, SceneData& scene, std::string& parentId) {
        Where obj{index};
        if (!j.is_object()) return fail(obj, "id", "expected an object with an \"id\"");
        std::array<json*, kKeyCount> slot{};
        // Only remembered during the walk and refused further down, once the id is known, so the
        // message can name the object by its id.
        const std::string* unknown = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::size_t k = 0;
            while (k < kObjectKeys.size() && it.key() != kObjectKeys[k]) ++k;
            if (k < kObjectKeys.size())
                slot[k] = &it.value();
            else if (!unknown)
                unknown = &it.key();
        }
        if (!slot[kId] || !slot[kId]->is_string() || slot[kId]->get_ref<const std::string&>().empty())
            return fail(obj, "id", "every object needs a non-empty string \"id\"");
        SceneData::ObjectDesc& d = scene.objects[index];
        d.id = slot[kId]->get<std::string>();
        obj.id = &d.id;
        // emplace leaves an existing entry alone and reports false, which is how a repeated id is
        // caught. The index stored is the object's place in the file.
        if (!scene.ids.emplace(d.id, int(index)).second)
            return fail(obj, "id", "duplicate id '" + d.id + "'");
        if (unknown) return fail(obj, *unknown, "unknown key");

        // A copy starts with the name of its template's root, a plain object with its own id. An
        // explicit "name" then replaces either, and hasName records that the file gave one.
        if (slot[kTemplate]) {
            if (!copy(obj, *slot[kTemplate], slot[kSet], d)) return false;
        } else {
            if (slot[kSet]) return fail(obj, "set", "only a template copy takes \"set\"");
            d.name = d.id;
        }
        if (const json* v = slot[kName]) {
            if (!v->is_string()) return fail(obj, "name", "expected a string");
            d.name = v->get<std::string>();
            d.hasName = true;
        }
        if (const json* v = slot[kTag]) {
            if (!v->is_string()) return fail(obj, "tag", "expected a string");
            d.tag = v->get<std::string>();
        }
        if (const json* v = slot[kLayer]) {
            // The integer test comes first, so 3.0 is refused, being a float. An unsigned value
            // too big for long long turns negative in the conversion and fails the lower bound:
            // 18446744073709551615 reads as -1.
            if (!v->is_number_integer() || v->get<long long>() < 0 || v->get<long long>() > 31)
                return fail(obj, "layer", "expected a layer number 0 to 31");
            d.layer = v->get<int>();
        }
        if (const json* v = slot[kActive]) {
            if (!v->is_boolean()) return fail(obj, "active", "expected true or false");
            d.active = v->get<bool>();
        }
        if (const json* v = slot[kParent]) {
            // An empty string must be refused here, because linkParents takes an empty parent id
            // to mean a root object.
            if (!v->is_string() || v->get_ref<const std::string&>().empty())
                return fail(obj, "parent", "expected an id string");
            parentId = v->get<std::string>();
        }
        if (slot[kPosition] && !vec3(obj, *slot[kPosition], "position", d.position)) return false;
        if (slot[kRotation] && !vec3(obj, *slot[kRotation], "rotation", d.rotation)) return false;
        if (slot[kScale] && !vec3(obj, *slot[kScale], "scale", d.scale)) return false;
        if (slot[kRect]) {
            // For a copy, isRect was taken from the template's root by copy(), so this must run
            // after the template slot. A plain object has no copyOf and becomes a UI object simply
            // by having a rect.
            if (d.copyOf && !d.isRect) return fail(obj, "rect", "the template's root is not a UI object");
            if (!rect(obj, *slot[kRect], d)) return false;
        }
        if (slot[kComponents] && !components(obj, *slot[kComponents], d)) return false;
        return true;
    }

    // Gathers the values in a local and stores them at the end, so a refused rect leaves `d`
    // unchanged. Keys not given stay empty optionals, and even an empty {} makes the object a UI
    // one.
    bool rect(const Where& obj, const json& r, SceneData::ObjectDesc& d) {
        if (!r.is_object()) return fail(obj, "rect", "expected an object {anchorMin, anchorMax, pivot, ...}");
        SceneData::RectDesc out;
        for (auto& [key, value] : r.items()) {
            if (!oneOf(kRectKeys, key))
                return fail(obj, "rect." + key,
                            "unknown key; a rect has anchorMin, anchorMax, pivot, "
                            "anchoredPosition, sizeDelta");
            float f[2];
            if (!numbers(value, 2, f)) return fail(obj, "rect." + key, "expected [x, y]");
            Vector2 v{f[0], f[1]};
            if (key == "anchorMin") out.anchorMin = v;
            if (key == "anchorMax") out.anchorMax = v;
            if (key == "pivot") out.pivot = v;
            if (key == "anchoredPosition") out.anchoredPosition = v;
            if (key == "sizeDelta") out.sizeDelta = v;
        }
        d.rect = out;
        d.isRect = true;
        return true;
    }

    // Gets the template through the asset cache and, when that fails, files the cache's reason
    // under the object and field that named it. A null result therefore means `error` is already
    // set.
    std::shared_ptr<Template> loadTemplate(const Where& obj, std::string_view field,
                                           const std::string& path) {
        std::string why;
        auto t = AssetCache::instance().load<Template>(path, why);
        if (!t) fail(obj, field, why);
        return t;
    }

    // Fills the defaults a copy takes from its template, then reads the "set" overrides if
    // `setList` is not null. Values are moved out of the list, leaving nulls behind in the
    // document.
    bool copy(const Where& obj, const json& path, json* setList, SceneData::ObjectDesc& d) {
        if (!path.is_string()) return fail(obj, "template", "expected a template path string");
        auto t = loadTemplate(obj, "template", path.get<std::string>());
        if (!t) return false;
        const SceneData& td = t->data();
        const SceneData::ObjectDesc& root = td.objects[td.root];
        // Shares ownership of the template, so its data lives at least as long as this description
        // and the override indices into it keep their meaning.
        d.copyOf = t;
        d.name = root.name;
        d.isRect = root.isRect;
        if (!setList) return true;
        json& set = *setList;
        if (!set.is_object()) return fail(obj, "set", "expected {\"childId#Type.field\": value, ...}");
        for (auto& [key, value] : set.items()) {
            // The dot is searched for from the '#' on, so an id may itself contain dots. In
            // "lamp#Light.range" the '#' is at 4 and the dot at 10: the target is "lamp", the type
            // is the 10 - 4 - 1 = 5 characters "Light", and the field is "range". A missing '#',
            // type or field is refused.
            auto hash = key.find('#');
            auto dot = key.find('.', hash == std::string::npos ? 0 : hash);
            if (hash == std::string::npos || dot == std::string::npos || dot == hash + 1 ||
                dot + 1 == key.size())
                return fail(obj, key,
                            "expected \"childId#Type.field\" (\"#Type.field\" for the template's root)");
            SceneData::Override o;
            o.key = key;
            std::string target = key.substr(0, hash);
            o.type = key.substr(hash + 1, dot - hash - 1);
            o.field = key.substr(dot + 1);
            if (target.empty()) {
                o.target = td.root;
            } else {
                // Looked up among the template's ids, not this file's: the index stored is into
                // the template's objects.
                auto it = td.ids.find(target);
                if (it == td.ids.end()) return fail(obj, key, "the template has no object '" + target + "'");
                o.target = it->second;
            }
            // Type and field are checked against the registry alone; whether the target object
            // carries such a component is not looked at here.
            const TypeInfo* type = TypeRegistry::find(o.type);
            if (!type) return fail(obj, key, "unknown component type '" + o.type + "'");
            const FieldInfo* f = type->field(o.field);
            if (!f) return fail(obj, key, "'" + o.type + "' has no field '" + o.field + "'");
            if (!f->set) return fail(obj, key, "'" + o.type + "." + o.field + "' is read-only");
            o.value = std::move(value);
            d.overrides.push_back(std::move(o));
        }
        return true;
    }

    // Templates named in field values are loaded now, off the main thread, and refused early.
    bool prefetch(const Where& obj, const std::string& field, const FieldInfo& f, const json& v) {
        // True means there is nothing to load or the load worked, not that the value has the right
        // shape. Anything other than a table with a string under "template" passes straight
        // through.
        auto one = [&](const json& e) {
            const json::object_t* entry = e.get_ptr<const json::object_t*>();
            if (!entry) return true;
            auto t = entry->find(std::string_view("template"));
            if (t == entry->end() || !t->second.is_string()) return true;
            return loadTemplate(obj, field, t->second.get_ref<const std::string&>()) != nullptr;
        };
        // A list is searched one level deep, each element being tried as a template reference,
        // whatever the list holds. Lists inside lists are not entered.
        if (f.kind == std::string_view("template")) return one(v);
        if (f.kind == std::string_view("list") && v.is_array())
            for (auto& e : v)
                if (!one(e)) return false;
        return true;
    }

    // Checks each entry against its registered type, then turns the entry itself into the
    // component's field table. Afterwards `list` holds only moved-from values.
    bool components(const Where& obj, json& list, SceneData::ObjectDesc& d) {
        if (!list.is_array()) return fail(obj, "components", "expected a list of components");
        d.components.reserve(list.size());
        for (json& c : list) {
            json::object_t* entry = c.get_ptr<json::object_t*>();
            // By view: a literal would be measured at every comparison.
            const auto typeAt = entry ? entry->find(std::string_view("type")) : json::object_t::iterator();
            if (!entry || typeAt == entry->end() || !typeAt->second.is_string())
                return fail(obj, "type", "every component needs a \"type\" string");
            // A reference into the entry, so it dies with the erase of typeAt below; use typeName
            // only before that.
            const std::string& typeName = typeAt->second.get_ref<const std::string&>();
            const TypeInfo* type = TypeRegistry::find(typeName);
            if (!type) return fail(obj, "type", "unknown component type '" + typeName + "'");
            if (type->isA("Transform"))
                return fail(
                    obj, "type",
                    "'" + typeName + "' comes with every object; use position, rotation, scale or rect");
            if (!type->create) return fail(obj, "type", "'" + typeName + "' cannot be added to an object");
            SceneData::ComponentDesc desc;
            desc.type = type;
            // Noted here and erased after the loop: erasing it on the spot would invalidate the
            // very iterator the loop is about to advance.
            auto enabledAt = entry->end();
            for (auto at = entry->begin(); at != entry->end(); ++at) {
                if (at == typeAt) continue;
                const std::string& key = at->first;
                const json& value = at->second;
                if (key == std::string_view("enabled")) {
                    if (!value.is_boolean()) return fail(obj, key, "expected true or false");
                    desc.enabled = value.get<bool>();
                    enabledAt = at;
                    continue;
                }
                const FieldInfo* f = type->field(key);
                if (!f) return fail(obj, key, "'" + typeName + "' has no field '" + key + "'");
                if (!f->set) return fail(obj, key, "'" + typeName + "." + key + "' is read-only");
                if (!prefetch(obj, key, *f, value)) return false;
            }
            // The entry itself becomes the field table: cheaper than copying it key by key.
            if (enabledAt != entry->end()) entry->erase(enabledAt);
            // Last use of the entry before the move. By now {"type": "Light", "enabled": false,
            // "range": 5} is down to {"range": 5}, so the table holds just the names checked
            // above. Erasing "enabled" first leaves typeAt valid, as a map's other iterators
            // survive an erase.
            entry->erase(typeAt);
            desc.fields = std::move(c);
            d.components.push_back(std::move(desc));
        }
        return true;
    }

    // Turns parent ids into indices, then proves that each chain of parents ends at a root, so
    // later walks up the tree come to an end. Objects without a parent keep -1.
    bool linkParents(SceneData& scene, const std::vector<std::string>& parentIds) {
        const int n = int(scene.objects.size());
        for (int i = 0; i < n; ++i) {
            if (parentIds[i].empty()) continue;
            auto it = scene.ids.find(parentIds[i]);
            if (it == scene.ids.end())
                return fail(Where{std::size_t(i), &scene.objects[i].id}, "parent",
                            "unknown id '" + parentIds[i] + "'");
            scene.objects[i].parent = it->second;
        }
        // 0 unseen, 1 on the walk in hand, 2 known to reach a root.
        std::vector<char> state(n, 0);
        std::vector<int> walk;
        for (int i = 0; i < n; ++i) {
            walk.clear();
            int at = i;
            // Climbs until it passes a root (-1) or meets an object already marked. Each object is
            // put on a walk once, so the whole check takes time in proportion to the number of
            // objects.
            while (at >= 0 && state[at] == 0) {
                state[at] = 1;
                walk.push_back(at);
                at = scene.objects[at].parent;
            }
            // Earlier walks were all marked 2, so a 1 can only belong to this walk: the climb has
            // come back on itself. With d -> a -> b -> a it stops at a, and the message reads "a
            // -> b -> a", without d, which merely leads into the loop. An object that is its own
            // parent gives "a -> a".
            if (at >= 0 && state[at] == 1) {
                std::string cycle = scene.objects[at].id;
                for (int k = scene.objects[at].parent; k != at; k = scene.objects[k].parent)
                    cycle += " -> " + scene.objects[k].id;
                cycle += " -> " + scene.objects[at].id;
                return fail(Where{std::size_t(at), &scene.objects[at].id}, "parent", "parent cycle " + cycle);
            }
            for (int w : walk) state[w] = 2;
        }
        return true;
    }

    // Collects all the roots, not just the first, so the refusal can list them. As cycles are
    // already ruled out, finding none means the object list is empty.
    bool findRoot(SceneData& t) {
        std::vector<std::string> roots;
        for (std::size_t i = 0; i < t.objects.size(); ++i)
            if (t.objects[i].parent < 0) {
                if (t.root < 0) t.root = int(i);
                roots.push_back("'" + t.objects[i].id + "'");
            }
        if (roots.size() == 1) return true;
        std::string list;
        for (auto& r : roots) list += (list.empty() ? "" : ", ") + r;
        return failTop("objects", "a template has exactly one root object (one with no parent); found " +
                                      std::to_string(roots.size()) + (list.empty() ? "" : ": " + list));
    }

    std::string file_;
    SceneFile::Kind kind_;
};

// The library frees a list or table through a heap-allocated stack of its members; what a parse
// leaves of a scene is thousands of small ones. Emptied from the leaves up, each goes without.
void release(json& j, int depth = 0) {
    if (depth > JsonFile::kMaxDepth) return;  // the library's own way from here down
    if (json::array_t* a = j.get_ptr<json::array_t*>()) {
        for (json& e : *a) release(e, depth + 1);
        // The members were emptied just above, so this destroys only empty containers and plain
        // values.
        a->clear();
    } else if (json::object_t* o = j.get_ptr<json::object_t*>()) {
        for (auto& [key, value] : *o) release(value, depth + 1);
        o->clear();
    }
}

// Stops at the top-level "name" without building the document.
class NameFinder : public json::json_sax_t {
public:
    std::optional<std::string> name;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    // Returning false is how a handler tells the library to stop, so nothing after the name is
    // read. The depth test keeps out an object's own name, which sits deeper: in {"objects":
    // [{"name": "x"}]} it is met at depth 3.
    bool string(string_t& s) override {
        if (depth_ == 1 && nameNext_) {
            name = s;
            return false;
        }
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        ++depth_;
        nameNext_ = false;
        return true;
    }
    bool key(string_t& k) override {
        // Set again at each key, so it speaks only for the value that comes right after it.
        nameNext_ = depth_ == 1 && k == "name";
        return true;
    }
    bool end_object() override {
        --depth_;
        nameNext_ = false;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth_;
        nameNext_ = false;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    // Ends the parse quietly on malformed text; `name` is then still empty, since finding it would
    // have stopped the parse earlier.
    bool parse_error(std::size_t, const std::string&, const json::exception&) override { return false; }

private:
    // Any value other than the wanted string uses up the pending key, so {"name": 5, ...} yields
    // no name and the scan goes on.
    bool value() {
        nameNext_ = false;
        return true;
    }
    int depth_ = 0;
    bool nameNext_ = false;
};

}  // namespace

std::shared_ptr<const SceneData> SceneFile::parse(std::string_view contentPath, std::string& error,
                                                  const Progress& progress) {
    std::string label;
    // Produces the label that messages and SceneData::file use; the resolved path serves only for
    // reading. It has to come first, as resolve and its error prefix both need the label.
    if (!ContentPath::normalize(contentPath, label, error)) return nullptr;
    std::filesystem::path real;
    if (!ContentPath::resolve(AssetCache::instance().contentRoot(), label, real, error)) {
        error = label + ": " + error;
        return nullptr;
    }
    return parseFile(real, label, Kind::Scene, error, progress);
}

std::shared_ptr<const SceneData> SceneFile::parseFile(const std::filesystem::path& file,
                                                      const std::string& label, Kind kind, std::string& error,
                                                      const Progress& progress) {
    json j;
    if (!JsonFile::read(file, label, j, error)) return nullptr;
    // Reading counts as the first tenth; parseJson spreads the parser's own 0 to 1 over the rest.
    if (progress) progress(0.1f);
    return parseJson(std::move(j), label, kind, error, progress);
}

std::shared_ptr<const SceneData> SceneFile::parseText(std::string_view text, const std::string& label,
                                                      Kind kind, std::string& error,
                                                      const Progress& progress) {
    json j;
    if (!JsonFile::parse(text, label, j, error)) return nullptr;
    return parseJson(std::move(j), label, kind, error, progress);
}

// Takes the document by value because the parser consumes it. The leftovers are released on
// success and refusal alike, before the result is decided.
std::shared_ptr<const SceneData> SceneFile::parseJson(nlohmann::json j, const std::string& label, Kind kind,
                                                      std::string& error, const Progress& progress) {
    Parser p(label, kind);
    std::shared_ptr<SceneData> out;
    const bool ok = JsonFile::guard(label, error, [&] {
        // Maps the parser's progress f to 0.1 + 0.9 * f, so 0.9 becomes 0.91 and 1 stays 1. An
        // empty callback is passed on as empty: wrapped in the lambda it would test as set, and
        // run() would end up calling nothing.
        out = p.run(j, progress ? Progress([&progress](float f) { progress(0.1f + 0.9f * f); }) : Progress());
        if (!out) error = p.error;
        return out != nullptr;
    });
    // What is left once the parser took the component tables.
    release(j);
    if (!ok) return nullptr;
    return out;
}

// Builds the whole file in one go. `roots` is written only on success; on a refusal the builder
// has already destroyed what it made. The objects come back quiet, so the caller still has to
// finish them before their hooks run.
bool SceneFile::build(const SceneData& data, std::vector<SceneObject*>& roots, std::string& error) {
    SceneBuilder b(data);
    if (!b.build()) {
        error = b.error();
        return false;
    }
    roots = b.roots();
    return true;
}

// Returns nothing both for a file that can't be read and for one with no top-level string "name";
// the fallback to the file's stem is left to the caller.
std::optional<std::string> SceneFile::peekName(const std::filesystem::path& file) {
    // A folder would throw from the stream, a pipe would never end: the load reports those.
    std::string why;
    if (!ContentPath::checkReadable(file, ContentPath::kMaxTextBytes, why)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    NameFinder finder;
    try {
        // The result is ignored, since stopping at the name also counts as false. The last
        // argument turns off the check for text after the document's end.
        json::sax_parse(in, &finder, json::input_format_t::json, false);
    } catch (const std::exception&) {
        return std::nullopt;  // a read error under the parser
    }
    return finder.name;
}

}  // namespace engine
