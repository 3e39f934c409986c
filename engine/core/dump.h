// Dump: the world as JSON for outside checks (objects, components with fields, flags, settings).
#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class World;
class Component;
nlohmann::json dumpWorld(World& world);
nlohmann::json dumpComponentFields(Component& c);
}  // namespace engine
