// Registries of component types and game-state flags.
#include "engine/core/reflect.h"

#include "engine/core/flags.h"
#include "engine/core/log.h"

namespace engine {

// The function-local static is built on the first call, so registrars that run during static
// initialisation can reach it whatever order the source files initialise in.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// The first registration of a name wins: a second is logged and dropped.
void TypeRegistry::add(ComponentType t) {
    for (auto& e : types_)
        if (e.name == t.name) {
            logError("component type ", t.name, " registered twice");
            return;
        }
    types_.push_back(std::move(t));
}

// The pointer refers into the vector, so a later add may invalidate it.
const ComponentType* TypeRegistry::find(std::string_view name) const {
    for (auto& e : types_)
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& e : types_) out.push_back(e.name);
    return out;
}

FlagRegistry& FlagRegistry::instance() {
    static FlagRegistry r;
    return r;
}

}  // namespace engine
