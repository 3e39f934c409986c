// World: what components reach the platform through. It owns the loaded scene, time, the
// random source, settings, assets, sequences and the subsystems, and runs the frame.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"

namespace engine {

class Object;
class Component;
class Scene;

// The frame, in order: Input; per fixed step: components' fixed steps then FixedStep (physics and
// contacts); components' steps; sequences; Animate; Navigate then late steps; Render; the overlay
// pass between OverlayBegin and OverlayEnd; EndFrame.
enum class Phase { Input, FixedStep, Animate, Navigate, Render, OverlayBegin, OverlayEnd, EndFrame };

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual const char* name() const = 0;
    virtual void phase(Phase) {}
    // After the scene's creation steps, before its start steps (read settings, bake navigation).
    virtual void sceneLoaded(Scene&) {}
    // Before the scene's objects are destroyed.
    virtual void sceneUnloading(Scene&) {}
};

struct LocalDate {
    int year = 2000, month = 1, day = 1;
};

// How the program was started: the command-line switches the game itself reads.
struct LaunchOptions {
    bool touch = false;       // --touch: the touch controls, with the mouse as a finger
    bool devOverlay = false;  // --dev-overlay: the developer panel and the key panel
    bool aiView = false;      // --ai-view: what the hunters see and think, over the frame
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// What the game asks of the device's screen. Headless runs only record it; real runs hand each
// change to the handler (desktop: SDL hints and the screen saver).
struct ScreenPolicy {
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool autorotateToLandscapeLeft = true, autorotateToLandscapeRight = true;
    bool autorotateToPortrait = true, autorotateToPortraitUpsideDown = true;
    bool neverSleep = false;
    bool operator==(const ScreenPolicy&) const = default;
};

// Services of the device: the date, quitting, folders, the browser, the screen.
struct SystemServices {
    LaunchOptions launch;
    LocalDate date;
    bool quitRequested = false;
    std::string streamingAssetsDir;
    std::vector<std::string> openedUrls;  // what was asked of the browser (headless runs record only)
    bool (*openUrlHandler)(const std::string& url) = nullptr;
    // True when a browser took the address (false without one: headless runs, no opener).
    bool openUrl(const std::string& url);
    const ScreenPolicy& screen() const { return screen_; }
    // Records the policy; the handler hears of it only when it changed, so asking every frame is free.
    void setScreen(const ScreenPolicy& p);
    void (*screenHandler)(const ScreenPolicy& policy) = nullptr;

private:
    ScreenPolicy screen_;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Settings& settings() { return settings_; }
    Assets& assets() { return assets_; }
    SequenceScheduler& sequences() { return sequences_; }
    SystemServices& system() { return system_; }
    const std::string& assetsDir() const { return assetsDir_; }
    void setAssetsDir(std::string d) { assetsDir_ = std::move(d); }
    // More folders a scene is looked up in by name, after the assets' own scenes (the tests keep
    // their scenes outside the game's content). Includes and prefabs still come from the assets.
    const std::vector<std::string>& sceneDirs() const { return sceneDirs_; }
    void addSceneDir(std::string d) { sceneDirs_.push_back(std::move(d)); }

    // Subsystems, run in the order they were added in each phase.
    template <class T> T* subsystem() const {
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    Subsystem* addSubsystem(std::unique_ptr<Subsystem> s);

    // --- Objects ---------------------------------------------------------------------------
    Object* createObject(std::string name, Object* parent = nullptr);
    // Lookups see active objects only (active in hierarchy).
    Object* find(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
    // Deep copy of a template with its components; references inside the copied hierarchy point
    // into the copy. The copy is named "<name>(Clone)" and its creation steps run before this returns.
    Object* instantiate(const Object& tmpl, std::optional<vec3> position = std::nullopt,
                        std::optional<quat> rotation = std::nullopt, Object* parent = nullptr);
    // Destruction takes effect at the end of the frame.
    void destroy(Object* o);
    void destroy(Component* c);

    // --- Scenes ----------------------------------------------------------------------------
    Scene* scene() const { return scene_.get(); }
    std::string sceneName() const;
    // Switches at the end of this frame.
    void loadScene(const std::string& name);
    // Switches at the end of the next frame.
    void loadSceneAsync(const std::string& name);
    // Replaces the current scene now (start-up and tests). Throws SceneError; the old scene stays
    // if the new one fails to load.
    void loadSceneNow(const std::string& name);
    // How many heaps (malloc arenas) the process's threads share outside a scene load; 0 leaves
    // malloc's default. A load lifts the limit while its many short workers run. Process-wide.
    static void setHeapArenasBetweenLoads(int n);
    void enterScene(std::unique_ptr<Scene> s);
    // Frame index of the first frame of the current scene.
    uint64_t sceneStartFrame() const { return sceneStartFrame_; }
    // Set when a requested scene failed to load (shown by the app, cleared by it).
    std::string lastSceneError;

    // --- Frame -----------------------------------------------------------------------------
    void runFrame(double frameTime);
    bool insideFrame() const { return insideFrame_; }

    // Internal: component bookkeeping used by Object and Component.
    void registerComponent(Component* c);
    void activationChanged(Object& o, bool nowActive);
    void componentEnabledChanged(Component& c);

private:
    void runStarts();
    void flushDestroyed();
    void unloadScene();
    void forEachComponent(int stepIndex, void (Component::*step)());
    void runPhase(Phase p);

    Time time_;
    Random random_;
    Settings settings_;
    Assets assets_;
    SequenceScheduler sequences_{time_};
    SystemServices system_;
    std::string assetsDir_;
    std::vector<std::string> sceneDirs_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unique_ptr<Scene> scene_;
    std::vector<Component*> components_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::string pendingScene_;
    int pendingSceneDelay_ = -1;
    uint64_t sceneStartFrame_ = 0;
    double lastSettingsSave_ = 0;
    bool insideFrame_ = false;
    // Bumped whenever components_ gains or loses a member; the lists below are rebuilt from it.
    uint64_t componentsVersion_ = 1, unloads_ = 0;
    // Per requested type: the components of that type (or derived), in creation order.
    struct TypeList {
        uint64_t version = 0;
        std::vector<Component*> members;
    };
    mutable std::unordered_map<std::type_index, TypeList> typeLists_;
    // Per step: the components whose class has that step (the base one marks them idle).
    struct StepList {
        uint64_t version = 0;
        bool iterating = false;
        std::vector<Component*> members;
    };
    StepList stepLists_[4];
    friend class Component;
};

}  // namespace engine

#include "engine/core/object.h"

namespace engine {
template <class T> std::vector<T*> World::findComponents(bool includeInactive) const {
    TypeList& list = typeLists_[std::type_index(typeid(T))];
    if (list.version != componentsVersion_) {
        list.members.clear();
        for (auto* c : components_)
            if (dynamic_cast<T*>(c)) list.members.push_back(c);
        list.version = componentsVersion_;
    }
    std::vector<T*> out;
    for (auto* c : list.members)
        if (!c->destroyed() && (includeInactive || c->object()->activeInHierarchy())) out.push_back(static_cast<T*>(c));
    return out;
}
}  // namespace engine
