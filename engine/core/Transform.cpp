/*
 * Keeps each object's pose as local values under a parent pointer and works out world values on
 * demand by walking up the parents, with no cached world pose. The world setters convert into the
 * parent's space and store local values. Pose setters end in touched(), which stamps a new version
 * and puts the transform on a moved list shared by all transforms. takeMoved() hands that list
 * over and opens a new round.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(Transform);

void Transform::describe(TypeBuilder<Transform>& t) {
    t.property("position", &Transform::position, &Transform::setPosition)
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("rotation", &Transform::rotation, &Transform::setRotation)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale);
}

namespace {
// An axis with zero scale gives 0 instead of infinity: (4, 6, 8) by (2, 0, 4) is (2, 0, 2).
Vector3 safeDivide(Vector3 a, Vector3 s) {
    auto d = [](float v, float by) { return by == 0 ? 0.0f : v / by; };
    return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}
// One counter for all transforms, so stamps of different transforms can be compared and a later
// write has the higher number.
std::uint64_t g_globalVersion = 0;
}  // namespace

namespace {
std::vector<Ref<Transform>>& movedList() {
    static std::vector<Ref<Transform>> moved;
    return moved;
}
// Starts at 1 while a new transform's movedRound_ is 0, so its first write gets listed.
std::uint64_t g_movedRound = 1;
}  // namespace

void Transform::touched() {
    version_ = ++g_globalVersion;
    noteMoved();
}

void Transform::noteMoved() {
    // Equal rounds mean this transform is on the list already, which keeps entries unique without
    // a search.
    if (movedRound_ != g_movedRound) {
        movedRound_ = g_movedRound;
        movedList().push_back(Ref<Transform>(this));
    }
}

std::vector<Ref<Transform>> Transform::takeMoved() {
    // Raising the round makes the marks of all listed transforms stale at once, so their next
    // write lists them again.
    ++g_movedRound;
    return std::exchange(movedList(), {});
}

// The highest stamp on the way to the root wins, so a moved parent need not touch its children:
// own stamp 5 under a parent stamped 9 gives 9.
std::uint64_t Transform::version() const {
    std::uint64_t v = version_;
    for (Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    touched();
}

void Transform::setLocalRotation(Quaternion q) {
    // Kept at unit length, so rounding errors do not build up over repeated turns.
    localRotation_ = q.normalized();
    touched();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    touched();
}

// Recurses through the parent's transformPoint(), which asks for the parent's own position(),
// until a transform without a parent returns its local value.
Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

// Multiplies scales axis by axis, so the skew of a turned child under an unevenly scaled parent
// shows only in localToWorldMatrix().
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Vector3::scale(parent_->lossyScale(), localScale_);
}

Vector3 Transform::transformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::scale(lossyScale(), local);
}

// Undoes transformPoint() in reverse order. At position (1, 0, 0) with no rotation and scale 2,
// world x = 5 gives (5 - 1) / 2 = 2.
Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    return safeDivide(rotation().inverse() * (world - position()), lossyScale());
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touched();
}

void Transform::setRotation(Quaternion q) {
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    touched();
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(Vector3 delta) { setPosition(position() + rotation() * delta); }
void Transform::translateWorld(Vector3 delta) { setPosition(position() + delta); }
void Transform::rotate(Vector3 eulerDegrees) {
    setLocalRotation(localRotation_ * Quaternion::euler(eulerDegrees));
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    // Within about a millionth of a unit there is no usable direction, so the rotation stays as it
    // is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(dir, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // Read while the old parent is still linked; after the relinking the same calls would answer
    // for the new one.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = sceneObject().activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->inverseTransformPoint(worldPos) : worldPos;
        localRotation_ = (parent_ ? parent_->rotation().inverse() * worldRot : worldRot).normalized();
        localScale_ = parent_ ? safeDivide(worldScale, parent_->lossyScale()) : worldScale;
    }
    // The new stamp is the highest so far, so version() rises even if the new ancestors carry
    // older stamps than the former ones.
    touched();
    sceneObject().parentChanged(wasActive);
}

Transform* Transform::find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->sceneObject().name() == childName) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return int(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    // Clamped after the removal, so size() counts only the other siblings: among three children,
    // index 9 becomes 2, the last place.
    index = std::clamp(index, 0, int(c.size()));
    c.insert(c.begin() + index, this);
}

// The walk starts at this transform itself, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
