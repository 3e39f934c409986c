// Component: enable switch and sequence hosting.
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

// Implements the parts of Component that reach the world through its object, so time, world and
// sequence calls need a component that is already attached. Destruction clears the shared liveness
// flag, which makes each Ref to the component read as null.
Component::~Component() { *life_ = false; }

World& Component::world() const { return object_->world(); }
const Time& Component::time() const { return object_->world().time(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Without an object there is no world to tell, so only the flag is stored.
    if (object_) object_->world().componentEnabledChanged(*this);
}

// The bits are 1 for fixedUpdate, 2 for update, 4 for lateUpdate and 8 for onGUI. An override that
// calls its base version sets the bit too, and so marks the step as idle.
void Component::fixedUpdate() { idleSteps_ |= 1; }
void Component::update() { idleSteps_ |= 2; }
void Component::lateUpdate() { idleSteps_ |= 4; }
void Component::onGUI() { idleSteps_ |= 8; }

bool Component::isActiveAndEnabled() const { return enabled_ && awoken_ && object_ && object_->activeInHierarchy() && !destroyPending_; }

SequenceHandle Component::startSequence(Sequence s) { return world().sequences().start(this, std::move(s)); }

void Component::stopAllSequences() { world().sequences().stopHostedBy(this); }

}  // namespace engine
