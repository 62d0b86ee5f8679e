/*
 * Turns a SceneData into world objects in three passes over the whole file: make the objects and
 * their components, then parent and place them, then set fields and template overrides. phase_ and
 * next_ remember the position, so step() does one object of one pass and build() merely loops over
 * it. objects_, components_ and copies_ share the indices of data_.objects. A refusal keeps its
 * first message, destroys what was made and leaves the builder refused for good.
 */
#include "engine/data/SceneBuilder.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/Template.h"

namespace engine {

SceneBuilder::SceneBuilder(const SceneData& data) : data_(data) {}
// Goes straight to the outermost builder: for a copy inside a copy inside a scene, outer_ is the
// scene's builder, so resolveAsset() needs a single hop to the shared list.
SceneBuilder::SceneBuilder(const SceneData& data, SceneBuilder* outer)
    : data_(data), outer_(outer && outer->outer_ ? outer->outer_ : outer) {}
SceneBuilder::~SceneBuilder() = default;

bool SceneBuilder::build() {
    while (!finished())
        if (!step()) return false;
    return true;
}

// Runs on the first step, so until then objectCount() is 0 and object() has nothing to index. An
// empty file goes directly to Done, as create(0) would read past the end.
void SceneBuilder::begin() {
    const int n = int(data_.objects.size());
    objects_.assign(n, nullptr);
    components_.assign(n, {});
    copies_.resize(n);
    made_.reserve(n);
    phase_ = n ? Phase::Create : Phase::Done;
    next_ = 0;
}

bool SceneBuilder::step() {
    if (phase_ == Phase::NotStarted) begin();
    const int n = int(data_.objects.size());
    bool ok = true;
    switch (phase_) {
        case Phase::Create:
            ok = create(next_);
            break;
        case Phase::Place:
            place(next_);
            break;
        // Fields last: a ref may point at any object of the file, earlier or later.
        case Phase::Fill:
            ok = fill(next_);
            break;
        case Phase::Done:
            return true;
        case Phase::NotStarted:
        case Phase::Refused:
            return false;
    }
    if (!ok) {
        undo();
        phase_ = Phase::Refused;
        return false;
    }
    // The pass changes only after the last object, so a file of 3 objects takes 9 steps: 3 to
    // create, 3 to place, 3 to fill.
    if (++next_ == n) {
        next_ = 0;
        phase_ = phase_ == Phase::Create ? Phase::Place : phase_ == Phase::Place ? Phase::Fill : Phase::Done;
    }
    return true;
}

std::vector<SceneObject*> SceneBuilder::roots() const {
    std::vector<SceneObject*> out;
    // The null test leaves out objects not made yet, and gives an empty list after undo().
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (data_.objects[i].parent < 0 && objects_[i]) out.push_back(objects_[i]);
    return out;
}

bool SceneBuilder::create(int index) {
    const SceneData::ObjectDesc& d = data_.objects[index];
    objectId_ = d.id;
    field_ = {};
    SceneObject* o = nullptr;
    if (d.copyOf) {
        // The nested builder runs all its passes here, so the template's own fields are already
        // set when fill() applies this file's overrides.
        auto sub = std::make_unique<SceneBuilder>(d.copyOf->data(), this);
        if (!sub->build()) {
            field_ = "template";
            return fail(sub->error());
        }
        o = sub->object(d.copyOf->data().root);
        // Without a name in the file the copy keeps the one its template's root was given.
        if (d.hasName) o->setName(d.name);
        copies_[index] = std::move(sub);
    } else {
        o = World::current().createObject(d.name, nullptr, d.isRect, false);
    }
    objects_[index] = o;
    // Listed before components are added, so a refusal below still has this object destroyed by
    // undo().
    made_.emplace_back(o);
    if (d.tag) o->setTag(*d.tag);
    if (d.layer) o->setLayer(*d.layer);
    if (d.active) o->setActive(*d.active);
    auto& added = components_[index];
    added.reserve(d.components.size());
    for (const auto& c : d.components) {
        std::unique_ptr<Component> comp = TypeRegistry::create(*c.type);
        if (!comp) {
            field_ = "type";
            return fail("'" + c.type->name + "' cannot be added to an object");
        }
        // Before it is attached, so it never sees onEnable.
        if (!c.enabled) comp->setEnabled(false);
        // Kept in file order: fill() pairs components_[index][k] with d.components[k].
        added.push_back(o->addComponent(std::move(comp)));
    }
    return true;
}

// A pass of its own because a parent may stand later in the file than its child. Values the file
// leaves out are not touched, so a template copy keeps those of its root.
void SceneBuilder::place(int index) {
    const SceneData::ObjectDesc& d = data_.objects[index];
    Transform& t = objects_[index]->transform();
    if (d.parent >= 0) t.setParent(&objects_[d.parent]->transform(), false);
    if (d.position) t.setLocalPosition(*d.position);
    if (d.rotation) t.setLocalRotation(Quaternion::euler(d.rotation->x, d.rotation->y, d.rotation->z));
    if (d.scale) t.setLocalScale(*d.scale);
    if (d.rect) {
        // The parser only lets a rect through for objects made with a RectTransform.
        auto* r = static_cast<RectTransform*>(&t);
        if (d.rect->anchorMin) r->setAnchorMin(*d.rect->anchorMin);
        if (d.rect->anchorMax) r->setAnchorMax(*d.rect->anchorMax);
        if (d.rect->pivot) r->setPivot(*d.rect->pivot);
        if (d.rect->anchoredPosition) r->setAnchoredPosition(*d.rect->anchoredPosition);
        if (d.rect->sizeDelta) r->setSizeDelta(*d.rect->sizeDelta);
    }
}

bool SceneBuilder::fill(int index) {
    const SceneData::ObjectDesc& d = data_.objects[index];
    objectId_ = d.id;
    for (std::size_t k = 0; k < d.components.size(); ++k) {
        const SceneData::ComponentDesc& c = d.components[k];
        Component& comp = *components_[index][k];
        const TypeInfo& type = *c.type;
        // Registry order, not file order: base fields first, the same for every file.
        if (type.fieldsByName.size() != type.fields.size()) {
            // The name index and the field list differ in size here, so each field is looked up in
            // the file's table instead of using the walk below.
            for (const FieldInfo& f : type.fields) {
                auto v = c.fields.find(f.name);
                if (v == c.fields.end()) continue;
                field_ = f.name;
                if (!f.set(comp, *v, *this)) return fail("invalid value");
            }
            continue;
        }
        if (!c.fields.is_object() || c.fields.empty()) continue;
        // The file's names and the type's, both in name order, walked side by side.
        slots_.assign(type.fields.size(), nullptr);
        // Never moves back, since both sides ascend. With fields [speed, color] the name order is
        // [1, 0]: "color" fills slot 1, "speed" then fills slot 0, and the loop after sets speed
        // first.
        std::size_t at = 0;
        const std::size_t count = type.fieldsByName.size();
        for (auto v = c.fields.begin(); v != c.fields.end(); ++v) {
            const std::string& key = v.key();
            while (at < count && type.fields[type.fieldsByName[at]].name < key) ++at;
            // Starts at `at` without moving it, so fields sharing one name all get the value.
            for (std::size_t i = at; i < count && type.fields[type.fieldsByName[i]].name == key; ++i)
                slots_[type.fieldsByName[i]] = &*v;
        }
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i]) continue;
            const FieldInfo& f = type.fields[i];
            field_ = f.name;
            if (!f.set(comp, *slots_[i], *this)) return fail("invalid value");
        }
    }
    // Overrides come after the fields and are set with this builder, so a ref in one names an
    // object of this file, not of the template.
    for (const SceneData::Override& o : d.overrides) {
        field_ = o.key;
        SceneObject* target = copies_[index]->object(o.target);
        Component* comp = target->getComponentByTypeName(o.type);
        // The parser checked that the type exists and has the field, but not that this object
        // carries such a component.
        if (!comp || !comp->typeInfo())
            return fail("'" + data_.objects[index].copyOf->data().objects[o.target].id +
                        "' in the template has no " + o.type);
        const FieldInfo* f = comp->typeInfo()->field(o.field);
        if (!f || !f->set) return fail("'" + o.type + "' has no settable field '" + o.field + "'");
        if (!f->set(*comp, o.value, *this)) return fail("invalid value");
    }
    return true;
}

void SceneBuilder::undo() {
    // Children go with their parents; what is left of the list is already gone.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (SceneObject* o = it->get()) World::current().destroyNow(*o);
    made_.clear();
    // Cleared so that object() and roots() do not hand out pointers to destroyed objects.
    std::fill(objects_.begin(), objects_.end(), nullptr);
}

bool SceneBuilder::fail(std::string_view message) {
    // The first message wins: when resolveAsset() has recorded why a load failed, the "invalid
    // value" that fill() adds afterwards is dropped.
    if (error_.empty())
        error_ = data_.file + ": object '" + std::string(objectId_) + "', field '" + std::string(field_) +
                 "': " + std::string(message);
    return false;
}

SceneObject* SceneBuilder::resolveObject(std::string_view id) {
    auto it = data_.ids.find(id);
    // An unknown id gives null and records nothing, leaving the setter to decide. An id of a
    // template copy gives the copy's root.
    return it == data_.ids.end() ? nullptr : objects_[it->second];
}

std::shared_ptr<Asset> SceneBuilder::resolveAsset(std::string_view path, std::string_view kind) {
    std::vector<Looked>& looked = outer_ ? outer_->looked_ : looked_;
    for (const Looked& l : looked)
        if (l.path == path && l.kind == kind) return l.asset;
    std::string why;
    auto a = AssetCache::instance().load(path, kind, why);
    if (!a) {
        fail(why);
        return a;
    }
    // Only successes are remembered. A failure is recorded on the builder that asked, not on the
    // outermost one whose list is used.
    looked.push_back({std::string(kind), std::string(path), a});
    return a;
}

std::shared_ptr<Template> SceneBuilder::resolveTemplate(std::string_view path) {
    std::string why;
    auto t = AssetCache::instance().load<Template>(path, why);
    if (!t) fail(why);
    return t;
}

}  // namespace engine
