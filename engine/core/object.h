// Object: a named, tagged node of a scene with a transform, children and components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

// Describes a node of the scene tree and the typed lookups over its components. A node owns its
// components through unique_ptr, but parent and children are plain pointers that it does not
// delete. Only the local pose is stored, and the world pose is worked out from the ancestors on
// request. Component lookups pass over those marked destroyed. The template bodies come after
// component.h is included, since their casts and calls need the complete Component type, which is
// only declared here.
class Component;
class World;
class Scene;

class Object {
public:
    Object(World& world, std::string name);
    ~Object();
    // No copies: children point back to this address through parent_, and components through
    // object_.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    // A shared flag that the destructor sets to false, so whoever keeps a copy can still ask after
    // the object itself is gone.
    const Lifetime& lifetime() const { return life_; }
    // Reports a pending removal on an object that still exists; once it may have been deleted,
    // only a kept lifetime() can be asked.
    bool destroyed() const { return destroyPending_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    // Activation. Deactivating hides the whole subtree: no steps, contacts, casts or sequences.
    bool activeSelf() const { return activeSelf_; }
    // True only if this object and all its ancestors are active, as of the last update in a live
    // scene; it starts false although activeSelf starts true.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    Object* parent() const { return parent_; }
    // The live list, not a copy: setParent on a child changes it, so copy it before a loop that
    // reparents.
    const std::vector<Object*>& children() const { return children_; }
    // Without keepWorldPose the local values stay and the object jumps to wherever they put it
    // under the new parent. A request that would form a loop is ignored without notice.
    void setParent(Object* parent, bool keepWorldPose = true);
    Object* findChild(std::string_view name) const;        // direct child by name
    Object* findDescendant(std::string_view name) const;   // depth-first, any depth
    Object* findInParentsWithTag(std::string_view tag) const;  // nearest ancestor, starting with the parent
    Object* root();
    bool isDescendantOf(const Object* o) const;
    std::string path() const;  // names from the root joined by "/", "[i]" after names shared by siblings
    int siblingIndex() const;

    // Local pose.
    vec3 localPosition() const { return localPosition_; }
    quat localRotation() const { return localRotation_; }
    vec3 localScale() const { return localScale_; }
    // Every local setter ends in touch(); a direct write to these fields would leave poseStamp and
    // poseEpoch unchanged.
    void setLocalPosition(vec3 p) { localPosition_ = p; touch(); }
    // Normalised on each write, so repeated small turns do not let the quaternion's length drift.
    void setLocalRotation(quat r) { localRotation_ = glm::normalize(r); touch(); }
    void setLocalScale(vec3 s) { localScale_ = s; touch(); }
    vec3 localEuler() const;
    void setLocalEuler(vec3 degrees);

    // World pose.
    vec3 position() const;
    quat rotation() const;
    // Multiplies the scales axis by axis and ignores rotations in between, so it is only
    // approximate when a turned child sits under an unevenly scaled parent.
    vec3 lossyScale() const;
    void setPosition(vec3 p);
    void setRotation(quat r);
    void setPose(vec3 p, quat r);
    vec3 euler() const;
    void setEuler(vec3 degrees);
    mat4 localToWorld() const;
    mat4 worldToLocal() const;
    vec3 forward() const { return rotation() * kForward; }
    vec3 right() const { return rotation() * kRight; }
    vec3 up() const { return rotation() * kUp; }
    vec3 transformPoint(vec3 local) const;
    vec3 inverseTransformPoint(vec3 world) const;
    // Rotation only: unlike transformPoint, neither position nor scale is applied, so the vector
    // keeps its length.
    vec3 transformDirection(vec3 local) const { return rotation() * local; }
    void rotate(vec3 axis, float degrees, bool worldSpace = false);
    void lookAt(vec3 target, vec3 up = kUp);
    void translate(vec3 delta, bool worldSpace = false);
    // Grows whenever this object's local pose is written (or any ancestor's).
    uint64_t poseStamp() const;
    // Grows whenever any object's local pose is written: unchanged means nothing has moved.
    static uint64_t poseEpoch();

    // Components.
    template <class T, class... A> T* addComponent(A&&... a);
    // Takes ownership; the returned pointer is valid only as long as this object keeps the
    // component.
    Component* addComponent(std::unique_ptr<Component> c);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // Compares the component's own typeName() exactly, so a base class name finds nothing unless a
    // component reports it; the template version also matches base classes.
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Calls a named operation on every component of this object; true if one had it.
    bool sendMessage(std::string_view operation);

private:
    friend class World;
    friend class Scene;
    void touch();
    void updateActiveInHierarchy(bool parentActive);
    void applyActivation(bool nowActive);

    World* world_;
    // Null while the object belongs to no scene, so it is checked before each use.
    Scene* scene_ = nullptr;
    Lifetime life_ = std::make_shared<bool>(true);
    std::string name_, tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true, activeInHierarchy_ = false, destroyPending_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    vec3 localPosition_{0}, localScale_{1};
    quat localRotation_{1, 0, 0, 0};
    // Zero until the first pose write, since the counter is raised before it is handed out.
    uint64_t stamp_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

template <class T, class... A> T* Object::addComponent(A&&... a) {
    // T cannot be deduced from the argument, so this call picks the unique_ptr overload instead of
    // itself. The static_cast holds because the component was just made as a T.
    return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<A>(a)...)));
}
template <class T> T* Object::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}
template <class T> std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
template <class T> T* Object::getComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole branch. Otherwise its own components come
    // first, then each child's subtree in order.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T> T* Object::getComponentInParent() const {
    // Starts with this object, unlike findInParentsWithTag, and does not look at activity.
    for (const Object* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}
template <class T> std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    // Parents come before their children in the result, in the same order that
    // getComponentInChildren searches, so its hit is the first entry here.
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (auto* ch : children_)
        for (auto* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

// Lets code without T at hand follow a reference to an object: a reference to a component leads to
// the object that carries it, and an empty one gives null.
template <class T> Object* RefAdapter<T>::target() const {
    if constexpr (std::is_same_v<T, Object>) return ref.get();
    else return ref ? ref->object() : nullptr;
}
template <class T> Component* RefAdapter<T>::targetComponent() const {
    if constexpr (std::is_same_v<T, Object>) return nullptr;
    else return ref.get();
}
template <class T> const char* RefAdapter<T>::componentType() const {
    // The name is taken from T::kTypeName where the class has one; other component types fall back
    // to "Component".
    if constexpr (std::is_same_v<T, Object>) return "";
    else if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else return "Component";
}
// Points the reference at an object or at a fitting component on it. For T = Object the type is
// ignored, and null is accepted as a valid way to clear.
template <class T> bool RefAdapter<T>::assign(Object* o, std::string_view type) {
    if constexpr (std::is_same_v<T, Object>) {
        ref.reset(o);
        return true;
    } else {
        if (!o) { ref.reset(); return true; }
        T* found = nullptr;
        // With no type the first T on the object is taken. With one, the first component of that
        // name must also be a T; if not, the reference is cleared and the result is false.
        if (type.empty()) found = o->getComponent<T>();
        else found = dynamic_cast<T*>(o->getComponent(type));
        ref.reset(found);
        return found != nullptr;
    }
}

using ObjectRef = Ref<Object>;

}  // namespace engine
