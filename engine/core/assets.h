// Assets: shared content referenced by name from component fields (clips, sounds, materials...).
// Each kind registers a loader for its definitions in scene files and, optionally, a resolver
// that finds a name no scene defined (for example a sound recipe in the content library).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Assets {
public:
    using Loader = std::function<std::shared_ptr<void>(const nlohmann::json& def, const std::string& name)>;
    using Resolver = std::function<std::shared_ptr<void>(const std::string& name)>;

    // `kind` is the key under a scene file's "assets" section ("clip", "sound", "material"...).
    static void registerKind(std::string kind, std::type_index type, Loader loader, Resolver resolver = {});
    static bool knownKind(const std::string& kind);

    // Defines an asset from a scene file's section; throws std::runtime_error on a bad definition.
    void define(const std::string& kind, const std::string& name, const nlohmann::json& def);
    void put(std::type_index type, const std::string& name, std::shared_ptr<void> p);
    std::shared_ptr<void> find(std::type_index type, const std::string& name);
    template <class T> std::shared_ptr<T> find(const std::string& name) { return std::static_pointer_cast<T>(find(typeid(T), name)); }
    void clear() { items_.clear(); }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> items_;
};

}  // namespace engine
