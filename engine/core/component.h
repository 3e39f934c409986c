// Component: a behaviour or facility attached to one object, with the lifecycle the frame drives.
#pragma once
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {

class Object;
class World;
class Time;
class Sequence;
class SequenceHandle;
// Contact and event payloads belong to their subsystems; the handlers are declared here so that
// any component can receive them.
class Collider;
struct Collision;
struct ControllerColliderHit;
struct PointerEvent;
class Camera;

class Component {
public:
    using Base = Component;
    static constexpr const char* kTypeName = "Component";
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual const char* typeName() const { return kTypeName; }
    virtual void reflectFields(FieldVisitor&) {}
    virtual void reflectState(FieldVisitor&) {}
    virtual bool invoke(std::string_view) { return false; }
    // After a copy's fields were set from its template: copy what reflection does not carry.
    virtual void afterClone(const Component& original) {}
    // What an engine component shows of itself in the dump beyond its fields (a text's string,
    // the clips playing, an agent's velocity...).
    virtual void dumpState(nlohmann::json& out) const {}

    Object* object() const { return object_; }
    World& world() const;
    const Time& time() const;
    const Lifetime& lifetime() const { return life_; }
    bool destroyed() const { return destroyPending_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled, awake and its object active in the hierarchy: what the per-frame steps require.
    bool isActiveAndEnabled() const;

    // Sequences hosted by this component: they stop when its object is deactivated or destroyed.
    SequenceHandle startSequence(Sequence s);
    void stopAllSequences();

    // Lifecycle, called by the world.
    virtual void awake() {}       // creation step: once, when the object is first active
    virtual void start() {}       // before the first step
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // The base steps only note that the class has none, so the frame stops visiting it.
    virtual void update();
    virtual void fixedUpdate();
    virtual void lateUpdate();
    virtual void onGUI();         // the immediate-mode overlay pass, every frame

    // Contacts (physics) and pointer events (UI and world presses).
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onControllerColliderHit(const ControllerColliderHit&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onMouseDown() {}  // pointer pressed on this object's collider in the world

    // Camera hooks, for components on a camera's object.
    virtual void onPreCull(Camera&) {}
    virtual void onPreRender(Camera&) {}
    virtual void onPostRender(Camera&) {}

private:
    friend class Object;
    friend class World;
    friend class SequenceScheduler;
    Object* object_ = nullptr;
    Lifetime life_ = std::make_shared<bool>(true);
    bool enabled_ = true, awoken_ = false, started_ = false, enabledCalled_ = false, destroyPending_ = false;
    unsigned char idleSteps_ = 0;  // bit per step the class leaves to the base
    int sequenceCount_ = 0;
    uint64_t order_ = 0;
};

}  // namespace engine
