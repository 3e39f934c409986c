// Instantiate: deep copy of a template hierarchy. Fields are copied through reflection (as a
// scene file would set them), so what a component does not list is rebuilt by its creation step.
#include <functional>
#include <unordered_map>

#include "engine/core/field_json.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

using nlohmann::json;

namespace engine {

namespace {

// Copies an object tree in two passes. The first builds the objects and components and records
// which copy stands for which original; the second sends each component's fields through JSON into
// its copy. CloneRefs writes a reference as a pointer value and, on reading, swaps it for the copy
// when the target lies inside the tree, so references to things outside keep their target. The
// components are registered with the world last, once fields, parent and pose are set.
struct CloneRefs final : RefCodec {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    json write(const RefSlot& slot) override {
        if (Component* c = slot.targetComponent()) return json{{"c", reinterpret_cast<uintptr_t>(c)}};
        if (Object* o = slot.target()) return json{{"o", reinterpret_cast<uintptr_t>(o)}};
        return nullptr;
    }
    void read(const json& v, RefSlot& slot) override {
        if (v.is_null()) { slot.assign(nullptr, ""); return; }
        if (v.contains("c")) {
            auto* c = reinterpret_cast<Component*>(v["c"].get<uintptr_t>());
            if (auto it = components.find(c); it != components.end()) c = it->second;
            // The copy's object_ is already set by copyTree, so this works before the component is
            // registered.
            slot.assign(c->object(), c->typeName());
            return;
        }
        auto* o = reinterpret_cast<Object*>(v["o"].get<uintptr_t>());
        if (auto it = objects.find(o); it != objects.end()) o = it->second;
        slot.assign(o, "");
    }
};

}  // namespace

Object* World::instantiate(const Object& tmpl, std::optional<vec3> position, std::optional<quat> rotation, Object* parent) {
    CloneRefs refs;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // Friends of Object and Component: build the copy without running anything yet.
    std::function<Object*(const Object&)> copyTree = [&](const Object& src) -> Object* {
        Object* o = scene_->adopt(std::make_unique<Object>(*this, src.name()));
        o->tag_ = src.tag();
        o->layer_ = src.layer();
        o->localPosition_ = src.localPosition();
        o->localRotation_ = src.localRotation();
        o->localScale_ = src.localScale();
        o->activeSelf_ = src.activeSelf();
        refs.objects[&src] = o;
        for (auto& c : src.components()) {
            if (c->destroyed()) continue;
            const ComponentType* t = TypeRegistry::instance().find(c->typeName());
            if (!t) {
                logOnce(LogLevel::Error, std::string("cannot copy unregistered component type ") + c->typeName());
                continue;
            }
            auto copy = t->create();
            Component* raw = copy.get();
            raw->enabled_ = c->enabled();
            raw->object_ = o;
            o->components_.push_back(std::move(copy));
            refs.components[c.get()] = raw;
            // An object's own components come before those of its children, and the later loops
            // over pairs, registration included, follow this order.
            pairs.emplace_back(c.get(), raw);
        }
        for (auto* ch : src.children()) {
            Object* k = copyTree(*ch);
            k->parent_ = o;
            o->children_.push_back(k);
        }
        return o;
    };
    Object* root = copyTree(tmpl);
    root->setName(tmpl.name() + "(Clone)");
    // This waits for the whole tree, because a component on the root may refer to one on a child,
    // which has no entry in refs until copyTree has reached it.
    for (auto& [src, dst] : pairs) {
        json data = json::object();
        JsonWriter w(data, refs, false);
        // Reflection is non-const because the same methods also serve reading; JsonWriter leaves
        // the original's values as they are.
        const_cast<Component*>(src)->reflectFields(w);
        const_cast<Component*>(src)->reflectState(w);
        JsonReader r(data, refs, &assets_);
        // A field that fails ends the reading of this component, so the fields after it keep the
        // values create() gave them. The error is logged, afterClone still runs and the other
        // components are still copied.
        try {
            dst->reflectFields(r);
            dst->reflectState(r);
        } catch (const std::exception& e) {
            logError("copying ", src->typeName(), " of ", tmpl.name(), ": ", e.what());
        }
        dst->afterClone(*src);
    }
    // The parent is linked before the pose is set, since a world position means a different local
    // one under each parent.
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(root);
    }
    // With a parent and no position given, the copied local position stands, now relative to the
    // new parent. With neither, the copy takes the template's world position: a template at local
    // (1, 0, 0) under an unrotated, unscaled parent at (10, 0, 0) gives a root at (11, 0, 0).
    if (position) root->setPosition(*position);
    else if (!parent) root->setPosition(tmpl.position());
    if (rotation) root->setRotation(*rotation);
    else if (!parent) root->setRotation(tmpl.rotation());
    // Now the copy joins the world: its components in creation order, then its creation steps.
    for (auto& [src, dst] : pairs) registerComponent(dst);
    if (scene_->live()) root->updateActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
    return root;
}

}  // namespace engine
