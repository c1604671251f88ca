/*
 * Computes world position, rotation and scale on demand from the local values, and keeps the
 * parent and child links that those computations follow. Nothing is cached, so a change to a
 * parent shows in its descendants at the next read, and a read costs one step per ancestor. World
 * setters convert their argument into the parent's space and store only local values. Each link is
 * held twice, as parent_ here and as an entry in the parent's children_, and both sides must
 * change together.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// localPosition is a point in the parent's space, so this object's own rotation and scale play no
// part in it.
Vec3 Transform::position() const {
    if (!parent_) return localPosition;
    return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(const Vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation;
    // Order matters: the local rotation applies first, then the parent's.
    return parent_->rotation() * localRotation;
}

// Solves parent * local = world for local. Normalizing stops rounding errors from building up over
// repeated sets.
void Transform::SetRotation(const Quat& world) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world)
                            : glm::normalize(world);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
    SetPosition(p);
    SetRotation(r);
}

// Multiplies scales axis by axis and ignores rotations between levels, so a rotated child under an
// unevenly scaled parent gets only an approximation.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
    return s;
}

void Transform::Translate(const Vec3& delta, Space space) {
    // The delta is turned to the object's axes but not scaled, so its length is in world units.
    if (space == Space::Self) SetPosition(position() + rotation() * delta);
    else SetPosition(position() + delta);
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    Quat q = Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; the World case multiplies on the
    // left to turn about the world's.
    if (space == Space::Self) localRotation = glm::normalize(localRotation * q);
    else SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
             glm::scale(Mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

// Scale, then rotate, then translate, and on up the chain. With localPosition x = 10, scale 2 and
// no rotation or parent, local x = 1 gives 12.
Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 p = localPosition + localRotation * (localScale * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // The outermost ancestor is undone first, then each level down to this one, in the reverse
    // order of TransformPoint.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 d = glm::inverse(localRotation) * (p - localPosition);
    // An axis scaled to almost nothing can't be inverted; it yields 0 instead of infinity.
    auto safe = [](float s) { return std::fabs(s) < 1e-8f ? 0.0f : 1.0f / s; };
    return {d.x * safe(localScale.x), d.y * safe(localScale.y), d.z * safe(localScale.z)};
}

// Leaves the local values alone, so the world pose may jump; SetParent reads the pose before
// calling this.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    owner_->RefreshActiveInHierarchy();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would keep the loops and recursions that climb parent_ from ever ending.
    if (newParent == this || (newParent && newParent->IsChildOf(this))) return;   // no cycles
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    owner_->RefreshActiveInHierarchy();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        // Divides the old world scale by the new parent's: 6 under a parent of 2 becomes a local
        // 3.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        auto div = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
        localScale = {div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)};
    }
    // Told last, once links and pose are settled, with the activity from before the move.
    owner_->HierarchyActiveChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// For "a/b", a child "a" without a "b" below it doesn't end the search; the next sibling named "a"
// is tried too.
Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name == head) {
            if (slash == std::string_view::npos) return c;
            if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, and a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts the siblings left after removal: in A B C D, moving A to 2 gives B C A D.
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(s.size())));
    s.insert(s.begin() + at, this);
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.insert(s.begin(), this);
}

} // namespace engine
