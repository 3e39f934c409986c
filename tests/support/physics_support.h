// Test support for physics: a world with the physics subsystem, one fixed step per frame, and
// helpers that place colliders, bodies and a contact recorder.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "support/world_fixture.h"

namespace fmtest {

// Records every contact call its object receives, as "kind other-object".
class ContactLog : public engine::Component {
public:
    // Trigger and collision entries share this list in call order, so a test can check the
    // sequence across kinds, for example "enter floor" before "exit floor".
    std::vector<std::string> log;
    // Holds copies, because the callback only gets a reference; each one matches a "collide" entry
    // in the log, in the same order.
    std::vector<engine::Collision> collisions;
    std::vector<engine::ControllerColliderHit> hits;
    FIELDS(ContactLog)
    void onTriggerEnter(engine::Collider& c) override { log.push_back("enter " + c.object()->name()); }
    // Adds an entry on every call, so the log keeps growing while an overlap is reported and its
    // length depends on how many frames were stepped.
    void onTriggerStay(engine::Collider& c) override { log.push_back("stay " + c.object()->name()); }
    void onTriggerExit(engine::Collider& c) override { log.push_back("exit " + c.object()->name()); }
    void onCollisionEnter(const engine::Collision& c) override {
        log.push_back("collide " + c.object->name());
        collisions.push_back(c);
    }
    // Controller hits go only into this list and leave no text in the log.
    void onControllerColliderHit(const engine::ControllerColliderHit& h) override { hits.push_back(h); }
    void clear() {
        log.clear();
        collisions.clear();
        hits.clear();
    }
};

class PhysicsTest : public WorldTest {
protected:
    engine::Physics* physics = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        // Replaces the 1/60 default that step() and runFor() pass to the world, so step(n)
        // advances n physics steps.
        dt = engine::Time::kFixedStep;  // one physics step a frame
        // The world takes ownership of the subsystem; the pointer kept here is only borrowed.
        physics = static_cast<engine::Physics*>(world.addSubsystem(std::make_unique<engine::Physics>(world)));
    }

    engine::Object* box(const std::string& name, engine::vec3 pos, engine::vec3 size = engine::vec3(1), int layer = 0,
                        bool trigger = false, engine::Object* parent = nullptr) {
        engine::Object* o = world.createObject(name, parent);
        o->setPosition(pos);
        o->setLayer(layer);
        auto* c = o->addComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    engine::Object* ball(const std::string& name, engine::vec3 pos, float radius = 0.5f, int layer = 0, bool trigger = false,
                         engine::Object* parent = nullptr) {
        engine::Object* o = world.createObject(name, parent);
        o->setPosition(pos);
        o->setLayer(layer);
        auto* c = o->addComponent<engine::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return o;
    }
    // Adds only the body; the shape comes from the collider that box() or ball() put on the
    // object.
    engine::Rigidbody* body(engine::Object* o, bool kinematic = false, bool gravity = true) {
        auto* b = o->addComponent<engine::Rigidbody>();
        b->isKinematic = kinematic;
        b->useGravity = gravity;
        return b;
    }
    // A floor whose top is at y = 0.
    engine::Object* floor(engine::vec3 size = engine::vec3(40, 1, 40), engine::vec3 at = engine::vec3(0)) {
        // The centre sits half a height below the wanted top: with size.y 1 and at.y 2 it is at
        // 1.5, so the top is at 2.
        return box("floor", at + engine::vec3(0, -0.5f * size.y, 0), size);
    }
};

}  // namespace fmtest
