// Object: hierarchy, activation and poses.
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Keeps the tree of objects consistent as nodes are moved, reparented, switched on or off and
// given components. World poses are not cached: getters work up through the parents, and setters
// convert a world value into the parent's space before storing it. Pose writes take a fresh number
// from this one counter, shared by all objects, so a reader can compare numbers to see whether
// something moved. Activation runs down the tree and reports each object whose state flips to the
// World, but setActive and setParent start that only in a live scene.
uint64_t gStamp = 0;
}

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() {
    *life_ = false;
    // Runs before the members are destroyed, so holders of these shared flags already see the
    // object and all its components as gone while the component destructors run.
    for (auto& c : components_) *c->life_ = false;
}

void Object::touch() { stamp_ = ++gStamp; }

uint64_t Object::poseEpoch() { return gStamp; }

uint64_t Object::poseStamp() const {
    // A parent's move changes this object's world pose without touching its own stamp, so the
    // largest on the way up counts: own 5 and parent 9 give 9.
    uint64_t s = stamp_;
    for (const Object* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
    return s;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Outside a live scene only the object's own flag changes, and activeInHierarchy_ keeps its
    // value.
    if (scene_ && scene_->live()) updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::updateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed && now) applyActivation(true);  // parents wake before their children
    // A copy, so the loop stays valid if an activation changes this object's children. Children go
    // to sleep before their parent, the reverse of waking.
    auto kids = children_;
    for (auto* c : kids) c->updateActiveInHierarchy(now);
    if (changed && !now) applyActivation(false);
}

void Object::applyActivation(bool nowActive) { world_->activationChanged(*this, nowActive); }

void Object::setParent(Object* parent, bool keepWorldPose) {
    // Parenting an object under itself or its own descendant would close a loop, and every walk up
    // the parents would then never end.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
    // The world pose must be read before parent_ changes, because these getters work through the
    // current parent.
    const vec3 wp = position();
    const quat wr = rotation();
    const vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        setPose(wp, wr);
        const vec3 ps = parent_ ? parent_->lossyScale() : vec3(1);
        // Divides out the new parent's scale per axis: a world scale of 6 under a parent of 2
        // becomes a local 3. An axis where the parent's scale is zero takes the world value as it
        // is.
        localScale_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed even when the local values stay as they were: the world pose has changed, and the new
    // ancestors may carry lower stamps than the old ones.
    touch();
    if (scene_ && scene_->live()) updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::findChild(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Object* Object::findDescendant(std::string_view name) const {
    for (auto* c : children_) {
        if (c->name_ == name) return c;
        // A child's whole subtree is searched before its next sibling, so a deep match under the
        // first child wins over a direct second child.
        if (auto* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

Object* Object::findInParentsWithTag(std::string_view tag) const {
    for (Object* p = parent_; p; p = p->parent_)
        if (p->tag_ == tag) return p;
    return nullptr;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool Object::isDescendantOf(const Object* o) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == o) return true;
    return false;
}

int Object::siblingIndex() const {
    if (parent_) {
        auto& s = parent_->children_;
        return int(std::find(s.begin(), s.end(), this) - s.begin());
    }
    if (!scene_) return 0;
    auto roots = scene_->roots();
    return int(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

std::string Object::path() const {
    // Siblings sharing a name get "[i]", i counting those siblings in order.
    std::vector<const Object*> chain;
    // Collected from leaf to root, then read backwards. Under Level with children Enemy, Enemy and
    // Door, the second Enemy gives "Level/Enemy[1]" and the door "Level/Door".
    for (const Object* o = this; o; o = o->parent_) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Object* o = *it;
        std::vector<Object*> sibs = o->parent_ ? o->parent_->children_ : (o->scene_ ? o->scene_->roots() : std::vector<Object*>{});
        int same = 0, index = 0;
        for (auto* s : sibs) {
            if (s->name_ != o->name_) continue;
            if (s == o) index = same;
            ++same;
        }
        if (!out.empty()) out += '/';
        out += o->name_;
        if (same > 1) out += "[" + std::to_string(index) + "]";
    }
    return out;
}

vec3 Object::localEuler() const { return quatToEuler(localRotation_); }
void Object::setLocalEuler(vec3 d) { setLocalRotation(eulerToQuat(d)); }

mat4 Object::localToWorld() const {
    const mat4 local = trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

mat4 Object::worldToLocal() const { return glm::inverse(localToWorld()); }

vec3 Object::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

quat Object::rotation() const { return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_; }

vec3 Object::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

vec3 Object::transformPoint(vec3 local) const { return vec3(localToWorld() * vec4(local, 1)); }

vec3 Object::inverseTransformPoint(vec3 world) const { return vec3(worldToLocal() * vec4(world, 1)); }

void Object::setPosition(vec3 p) {
    // Uses the parent's full matrix, so its scale counts as well as its position and rotation.
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

void Object::setRotation(quat r) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : glm::normalize(r);
    touch();
}

void Object::setPose(vec3 p, quat r) {
    setPosition(p);
    setRotation(r);
}

vec3 Object::euler() const { return quatToEuler(rotation()); }
void Object::setEuler(vec3 d) { setRotation(eulerToQuat(d)); }

void Object::rotate(vec3 axis, float degrees, bool worldSpace) {
    const quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Multiplying on the left turns about a world axis, on the right about the object's own. The
    // axis may have any length but zero.
    if (worldSpace) setRotation(q * rotation());
    else setLocalRotation(localRotation_ * q);
}

void Object::lookAt(vec3 target, vec3 up) {
    const vec3 d = target - position();
    if (glm::length(d) > 1e-6f) setRotation(lookRotation(d, up));
}

// A local delta is rotated but not scaled, so one unit is one world unit whatever the object's
// scale.
void Object::translate(vec3 delta, bool worldSpace) { setPosition(position() + (worldSpace ? delta : rotation() * delta)); }

Component* Object::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (scene_ && scene_->live()) {
        world_->registerComponent(raw);
        // Comes after registration and passes the whole object, so it also covers components that
        // were there before.
        if (activeInHierarchy_) world_->activationChanged(*this, true);
    }
    return raw;
}

Component* Object::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed() && typeName == c->typeName()) return c.get();
    return nullptr;
}

bool Object::sendMessage(std::string_view operation) {
    bool any = false;
    // The size is read again each round and the component is held by raw pointer, so an operation
    // may add components: the vector can reallocate, and the newcomers are called in the same
    // pass.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed() && c->invoke(operation)) any = true;
    }
    return any;
}

}  // namespace engine
