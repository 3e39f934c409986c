// World: lifecycle bookkeeping, the frame loop, deferred destruction and scene switching.
#include "engine/core/world.h"

#include <malloc.h>

#include <algorithm>
#include <thread>
#include <typeinfo>
#include <nlohmann/json.hpp>

#include "engine/core/load_timer.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Tolerance for rounding in the accumulator: a sum that falls a hair short of a whole fixed step
// still runs it. The remainder can then dip below zero, which runFrame sets back to 0.
constexpr double kFixedEpsilon = 1e-9;
constexpr double kSettingsSaveInterval = 0.5;  // real seconds between writes while options change
}  // namespace

bool SystemServices::openUrl(const std::string& url) {
    // Recorded whether or not a handler is set; without one the call returns false.
    openedUrls.push_back(url);
    return openUrlHandler && openUrlHandler(url);
}

void SystemServices::setScreen(const ScreenPolicy& p) {
    if (p == screen_) return;
    // Stored before the handler runs, so a handler that sets the same policy again returns at the
    // check above instead of recursing.
    screen_ = p;
    if (screenHandler) screenHandler(screen_);
}

// A world begins with an empty, unnamed live scene, so objects can be created and looked up before
// the first load.
World::World() : scene_(std::make_unique<Scene>(*this, "")) { scene_->live_ = true; }

World::~World() {
    // The scene goes first, while the subsystems its components may use still exist. Sequences are
    // stopped once more in case the teardown callbacks began new ones.
    unloadScene();
    sequences_.stopAll();
    subsystems_.clear();
}

Subsystem* World::addSubsystem(std::unique_ptr<Subsystem> s) {
    subsystems_.push_back(std::move(s));
    return subsystems_.back().get();
}

std::string World::sceneName() const { return scene_ ? scene_->name() : std::string(); }

// --- Lifecycle ------------------------------------------------------------------------------

void World::registerComponent(Component* c) {
    c->order_ = components_.size();
    components_.push_back(c);
    // Marks the member lists cached by forEachComponent as out of date. Every change to
    // components_ has to do this, or a pass could visit a freed component or pass over a new one.
    ++componentsVersion_;
}

void World::activationChanged(Object& o, bool nowActive) {
    // Components may add components during their creation step: walk by index.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // Components waiting for destruction get their last callbacks from flushDestroyed, or from
        // unloadScene.
        if (c->destroyPending_) continue;
        if (nowActive) {
            if (!o.activeInHierarchy_) return;  // a creation step deactivated its own object
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            // Tested again because awake() may have disabled the component or deactivated its
            // object. The flag is set before onEnable() so that a nested change of activation does
            // not call it twice.
            if (c->enabled_ && !c->enabledCalled_ && o.activeInHierarchy_) {
                c->enabledCalled_ = true;
                c->onEnable();
                if (!c->started_) pendingStart_.emplace_back(c);
            }
        } else {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
            // Deactivating the object stops the sequences its components host; disabling just the
            // component, in componentEnabledChanged, leaves them running.
            if (c->sequenceCount_ > 0) sequences_.stopHostedBy(c);
        }
    }
}

void World::componentEnabledChanged(Component& c) {
    Object* o = c.object_;
    // On an inactive object, or before awake(), only the enabled flag counts for now:
    // activationChanged reads it when the object becomes active and calls onEnable() then.
    if (!o || !o->activeInHierarchy_ || !c.awoken_ || c.destroyPending_) return;
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.onEnable();
        if (!c.started_) pendingStart_.emplace_back(&c);
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void World::runStarts() {
    // Start steps may instantiate objects whose own starts join the queue.
    while (!pendingStart_.empty()) {
        // The queue is taken whole, so a start step can add to pendingStart_ without disturbing
        // the loop over the batch. What it adds is handled in the next round of this same call.
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        bool any = false;
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c || c->started_) continue;
            if (!c->isActiveAndEnabled()) continue;  // starts when it is next enabled
            // Set before start(), so a component that disables and re-enables itself there is not
            // queued a second time.
            c->started_ = true;
            c->start();
            any = true;
        }
        // If nothing started, no start step ran that could have queued more, so there is no reason
        // for another round.
        if (!any) break;
    }
}

// --- Objects --------------------------------------------------------------------------------

Object* World::createObject(std::string name, Object* parent) {
    auto o = std::make_unique<Object>(*this, std::move(name));
    Object* raw = scene_->adopt(std::move(o));
    if (parent) raw->setParent(parent, false);
    else raw->updateActiveInHierarchy(true);
    return raw;
}

Object* World::find(std::string_view name) const {
    // First match in scene order, active objects only. An object passed to destroy() can still be
    // found until flushDestroyed frees it, as destroying does not deactivate it.
    for (auto& o : scene_->objects_)
        if (o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

Object* World::findWithTag(std::string_view tag) const {
    for (auto& o : scene_->objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& o : scene_->objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

void World::destroy(Object* o) {
    if (!o || o->destroyPending_) return;
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        // The whole subtree is marked at once, so activationChanged leaves it alone from here on,
        // while callbacks and freeing wait for flushDestroyed. Only the top object is queued; the
        // flush walks down from it again.
        x->destroyPending_ = true;
        for (auto& c : x->components_) c->destroyPending_ = true;
        for (auto* ch : x->children_) stack.push_back(ch);
    }
    destroyObjects_.emplace_back(o);
}

void World::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    destroyComponents_.emplace_back(c);
}

void World::flushDestroyed() {
    if (destroyObjects_.empty() && destroyComponents_.empty()) return;
    // Components first: an object destroyed in the same frame takes its components along anyway.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        if (c->enabledCalled_) { c->enabledCalled_ = false; c->onDisable(); }
        if (c->awoken_) c->onDestroy();
        sequences_.stopHostedBy(c);
        Object* o = c->object_;
        auto& v = o->components_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
        if (it != v.end()) {
            // Has to leave the world's list before the erase below frees it, since
            // forEachComponent follows these raw pointers.
            components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
            ++componentsVersion_;
            v.erase(it);  // frees it; its lifetime token goes false in the destructor
        }
    }

    // Taken only now, so objects destroyed by the component callbacks above still go in this
    // flush; those destroyed by the callbacks below wait for the next one.
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    std::vector<Object*> doomed;
    for (auto& r : objs) {
        Object* o = r.get();
        if (!o) continue;
        std::vector<Object*> stack{o};
        while (!stack.empty()) {
            Object* x = stack.back();
            stack.pop_back();
            doomed.push_back(x);
            for (auto* ch : x->children_) stack.push_back(ch);
        }
    }
    // onDisable() runs for all doomed objects before the first onDestroy(), and nothing is freed
    // until both passes are over, so a callback can still reach the other objects of its subtree.
    for (Object* x : doomed) {
        for (auto& c : x->components_) {
            if (c->enabledCalled_) { c->enabledCalled_ = false; c->onDisable(); }
            if (c->sequenceCount_ > 0) sequences_.stopHostedBy(c.get());
        }
    }
    for (Object* x : doomed)
        for (auto& c : x->components_)
            if (c->awoken_) c->onDestroy();
    // The lifetime tokens turn false before anything is freed. The two removals below select by
    // them, one for the components and one for the objects.
    for (Object* x : doomed) {
        *x->life_ = false;
        for (auto& c : x->components_) *c->life_ = false;
    }
    components_.erase(std::remove_if(components_.begin(), components_.end(), [](Component* c) { return !*c->life_; }),
                      components_.end());
    ++componentsVersion_;
    // Detach roots of destroyed subtrees from surviving parents, then free.
    for (Object* x : doomed)
        if (x->parent_ && !x->parent_->destroyPending_) {
            auto& s = x->parent_->children_;
            s.erase(std::remove(s.begin(), s.end(), x), s.end());
        }
    auto& all = scene_->objects_;
    all.erase(std::remove_if(all.begin(), all.end(), [](auto& p) { return !*p->life_; }), all.end());
}

// --- Scenes ---------------------------------------------------------------------------------

void World::loadScene(const std::string& name) {
    // Only noted here: runFrame switches at its end, so the running step finishes in the old
    // scene. A later request before then replaces this one, and an empty name cancels it.
    pendingScene_ = name;
    pendingSceneDelay_ = 0;
}

void World::loadSceneAsync(const std::string& name) {
    pendingScene_ = name;
    // Waits one frame more than loadScene: asked for during frame 10, the end of frame 10 counts
    // the delay down to 0 and the end of frame 11 loads.
    pendingSceneDelay_ = 1;
}

void World::unloadScene() {
    if (!scene_) return;
    // Subsystems hear of it while the scene is still whole. Then sequences stop, every component
    // is disabled, and only after that does onDestroy() run, so no component is destroyed while
    // another is still enabled.
    for (auto& s : subsystems_) s->sceneUnloading(*scene_);
    sequences_.stopAll();
    for (auto& o : scene_->objects_)
        for (auto& c : o->components_)
            if (c->enabledCalled_) { c->enabledCalled_ = false; c->onDisable(); }
    for (auto& o : scene_->objects_)
        for (auto& c : o->components_)
            if (c->awoken_) c->onDestroy();
    components_.clear();
    ++componentsVersion_;
    // Tells a forEachComponent pass that is under way that its pointers are gone; it compares this
    // count before each member and stops.
    ++unloads_;
    pendingStart_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    scene_->objects_.clear();
    scene_.reset();
    // Clears whatever assets are current, which is why loadSceneNow and enterScene set a new
    // scene's assets aside around this call.
    assets_.clear();
}

namespace {
int heapArenasBetweenLoads = 0;

// Lifts the heap limit for a load's workers (on a couple of heaps they queue for each other) and
// sets it back after, so the threads that follow share the heaps the load left instead of
// keeping tens of megabytes of their own.
struct LoadHeaps {
    LoadHeaps() {
        // With 4 hardware threads the limit becomes 32. The count may be reported as 0, hence the
        // minimum of 1. When no limit was asked for, the allocator is left alone.
        if (heapArenasBetweenLoads > 0) mallopt(M_ARENA_MAX, 8 * int(std::max(1u, std::thread::hardware_concurrency())));
    }
    ~LoadHeaps() {
        if (heapArenasBetweenLoads > 0) mallopt(M_ARENA_MAX, heapArenasBetweenLoads);
    }
};
}  // namespace

void World::setHeapArenasBetweenLoads(int n) {
    heapArenasBetweenLoads = std::max(0, n);
    if (heapArenasBetweenLoads > 0) mallopt(M_ARENA_MAX, heapArenasBetweenLoads);
}

void World::loadSceneNow(const std::string& name) {
    // Being a scoped object, it puts the limit back when the load throws as well.
    LoadHeaps heaps;
    LoadTimer whole("whole load");
    SceneLoader loader(*this);
    // The old scene's assets stay until the new scene is known to be good.
    Assets previous = assets_;
    assets_.clear();
    std::unique_ptr<Scene> s;
    try {
        s = loader.loadByName(name);
    } catch (...) {
        // The loader filled a cleared assets_, so putting the copy back is enough for the old
        // scene to carry on; scene_ has not been touched yet.
        assets_ = std::move(previous);
        throw;
    }
    Assets fresh = std::move(assets_);
    // The old assets are current again while the old scene's callbacks run in unloadScene, which
    // then clears them; the new ones go in after that. enterScene finds no scene left and skips
    // its own unload.
    assets_ = std::move(previous);
    unloadScene();
    assets_ = std::move(fresh);
    enterScene(std::move(s));
    // The parse trees, file bytes and bake scratch of the load are free now: hand their pages back.
    LoadTimer trim("memory handed back");
    malloc_trim(0);
}

void World::enterScene(std::unique_ptr<Scene> s) {
    if (scene_) {
        // The new scene's assets were defined while it loaded: unloading the old one must not drop them.
        Assets loaded = std::move(assets_);
        unloadScene();
        assets_ = std::move(loaded);
    }
    scene_ = std::move(s);
    scene_->live_ = true;
    // The first frame the scene gets in full. Entered from inside frame 10, that is 11; at the end
    // of runFrame the counter already reads 11 and nothing is added.
    sceneStartFrame_ = time_.frameCount() + (insideFrame_ ? 1 : 0);
    // All components are registered before any creation step runs, so the update order follows the
    // scene's object order.
    for (auto& o : scene_->objects_)
        for (auto& c : o->components_) registerComponent(c.get());
    // Creation steps in file order, then the subsystems, then the start steps.
    {
        LoadTimer timer("creation steps");
        for (auto* r : scene_->roots()) r->updateActiveInHierarchy(true);
    }
    for (auto& sub : subsystems_) {
        const auto& s = *sub;  // its own type names the stage
        LoadTimer timer(typeid(s).name());
        sub->sceneLoaded(*scene_);
    }
    LoadTimer timer("start steps");
    runStarts();
}

// --- Frame ----------------------------------------------------------------------------------

void World::forEachComponent(int stepIndex, void (Component::*step)()) {
    StepList& list = stepLists_[stepIndex];
    // Each step has one bit in idleSteps_ (step 2 is bit value 4); a component with the bit set is
    // left out of that step's list and costs nothing per frame.
    const unsigned char bit = static_cast<unsigned char>(1u << stepIndex);
    // Components created during the pass wait for the next one. Only a scene replaced from inside
    // a step frees components mid-frame, and then the pass stops.
    if (list.version != componentsVersion_ && !list.iterating) {
        list.members.clear();
        for (Component* c : components_)
            if (!(c->idleSteps_ & bit)) list.members.push_back(c);
        list.version = componentsVersion_;
    }
    list.iterating = true;
    bool turnedIdle = false;
    const uint64_t unloads = unloads_;
    for (size_t i = 0, n = list.members.size(); i < n && unloads == unloads_; ++i) {
        Component* c = list.members[i];
        if (!c->isActiveAndEnabled() || !c->started_) continue;
        (c->*step)();
        turnedIdle |= (c->idleSteps_ & bit) != 0;
    }
    list.iterating = false;
    // Some component set its idle bit during this pass. Version 0 matches no world that has
    // registered a component, so the next pass rebuilds the list without it.
    if (turnedIdle) list.version = 0;
}

void World::runPhase(Phase p) {
    for (auto& s : subsystems_) s->phase(p);
}

void World::runFrame(double frameTime) {
    insideFrame_ = true;
    time_.inFrame_ = true;
    // A long stall counts as a third of a second at most: after a 2 s hitch game time moves on by
    // about 0.333 s, which also bounds the fixed steps below at a given time scale.
    const double unscaled = std::clamp(frameTime, 0.0, double(Time::kMaxDeltaTime));
    time_.unscaledDeltaTime_ = unscaled;
    time_.deltaTime_ = unscaled * double(time_.timeScale_);

    runPhase(Phase::Input);

    time_.fixedAccumulator_ += time_.deltaTime_;
    // Runs as many whole steps as have built up and carries the rest over: at 0.02 per step, a
    // frame of 0.05 s runs two and keeps about 0.01.
    while (time_.fixedAccumulator_ + kFixedEpsilon >= time_.fixedDeltaTime_) {
        time_.fixedAccumulator_ -= time_.fixedDeltaTime_;
        time_.inFixedStep_ = true;
        // forEachComponent passes over components that have not started, so starts come before
        // each fixed step, and again before update() for those that turned up since.
        runStarts();
        forEachComponent(0, &Component::fixedUpdate);
        runPhase(Phase::FixedStep);
        time_.inFixedStep_ = false;
    }
    if (time_.fixedAccumulator_ < 0) time_.fixedAccumulator_ = 0;

    runStarts();
    forEachComponent(1, &Component::update);
    sequences_.step();
    runPhase(Phase::Animate);
    runPhase(Phase::Navigate);
    forEachComponent(2, &Component::lateUpdate);
    runPhase(Phase::Render);
    runPhase(Phase::OverlayBegin);
    forEachComponent(3, &Component::onGUI);
    runPhase(Phase::OverlayEnd);
    runPhase(Phase::EndFrame);

    // Comes after every phase, so a pointer to something destroyed during this frame stays valid
    // until here, and no pass over components is running while they are freed.
    flushDestroyed();
    // Measured in unscaled time, so options are also written while the game is paused with a time
    // scale of 0. The moment is noted even if the write fails, which keeps a failing disk from
    // being tried every frame.
    if (settings_.dirty() && time_.unscaledTime_ - lastSettingsSave_ >= kSettingsSaveInterval) {
        settings_.save();
        lastSettingsSave_ = time_.unscaledTime_;
    }

    // Cleared before the scene switch below, where enterScene must not add a frame to a counter
    // that has already moved on.
    insideFrame_ = false;
    time_.inFrame_ = false;
    time_.frame_++;
    time_.time_ += time_.deltaTime_;
    time_.unscaledTime_ += unscaled;

    if (!pendingScene_.empty()) {
        if (pendingSceneDelay_ > 0) {
            --pendingSceneDelay_;
        } else {
            // The request is cleared before loading, so a start step of the new scene can ask for
            // another scene; that one waits for the end of the next runFrame.
            const std::string name = std::move(pendingScene_);
            pendingScene_.clear();
            settings_.save();
            try {
                loadSceneNow(name);
            } catch (const SceneError& e) {
                // The app ends the run with it; embedders and tests stay in the old scene and read it.
                lastSceneError = e.what();
                logDebug(e.what(), "; staying in scene \"", sceneName(), "\"");
            }
        }
    }
}

}  // namespace engine
