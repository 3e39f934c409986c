// Scene: the objects of one loaded scene file, in creation order, with the file's settings.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;
class World;

// A scene file that could not be loaded: which file, which object, which field, and why.
struct SceneError : std::runtime_error {
    std::string file, objectPath, field, detail;
    SceneError(std::string file, std::string objectPath, std::string field, std::string detail);

private:
    SceneError(std::string file, std::string objectPath, std::string field, std::string detail, int);
};

// A section of a scene file's "settings" ("physics", "navigation", "render"), checked by the
// subsystem that reads it while the scene loads: `check` throws FieldError naming the field inside
// the section, so a bad value stops the load like any other.
using SceneSettingsCheck = std::function<void(const nlohmann::json& section)>;
void registerSceneSettings(std::string section, SceneSettingsCheck check);

// Shown every component definition of a scene before any field is read, so a kind of slow asset
// can be made for all of them at once; must not throw (the fields report what is wrong).
using ScenePrefetch = std::function<void(const std::vector<const nlohmann::json*>& components)>;
void registerScenePrefetch(ScenePrefetch prefetch);
// Runs every registered check on the sections present. Throws SceneError ("settings.physics.gravity").
void checkSceneSettings(const nlohmann::json& settings, const std::string& file);

class Scene {
public:
    Scene(World& world, std::string name);
    ~Scene();
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    void setFile(std::string f) { file_ = std::move(f); }
    // The file's "settings" section (gravity, layer table, navigation, lighting...), an object.
    const nlohmann::json& settings() const { return *settings_; }
    nlohmann::json& settings() { return *settings_; }
    bool live() const { return live_; }

    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    std::vector<Object*> roots() const;
    Object* adopt(std::unique_ptr<Object> o);  // takes ownership, appends in creation order
    // Looks up "/A/B[1]/C" from the roots, including inactive objects; null if absent.
    Object* findPath(std::string_view path) const;
    static Object* findRelative(Object* from, std::string_view path);

private:
    friend class World;
    World& world_;
    std::string name_, file_;
    std::unique_ptr<nlohmann::json> settings_;
    std::vector<std::unique_ptr<Object>> objects_;
    bool live_ = false;
};

// Reads scene files: objects, components and fields, includes, prefabs with overrides, assets.
class SceneLoader {
public:
    explicit SceneLoader(World& world) : world_(world) {}
    // Loads "<assets>/scenes/<name>.json". Throws SceneError.
    std::unique_ptr<Scene> loadByName(const std::string& name);
    std::unique_ptr<Scene> loadFile(const std::string& path, const std::string& name);
    // Loads scene text that is not in a file (tests); `file` is the name used in errors.
    std::unique_ptr<Scene> loadText(const std::string& text, const std::string& name, const std::string& file = "<text>");
    static bool validSceneName(const std::string& name);

private:
    std::unique_ptr<Scene> build(const std::string& text, const std::string& name, const std::string& file);
    World& world_;
};

}  // namespace engine
