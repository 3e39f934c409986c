// Assets: kind table and per-world store.
#include "engine/core/assets.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

namespace {
// Keeps one process-wide table of asset kinds and, in each Assets object, a map of shared assets
// keyed by type and name. Definitions come in by kind string and go through that kind's loader,
// while lookups go by type: first the map, then the resolvers. What a resolver makes is stored, so
// later lookups share the same object.
struct KindInfo {
    std::type_index type;
    Assets::Loader loader;
    Assets::Resolver resolver;
};
// Built on first call, so a kind can be registered during static initialization whatever the order
// of source files.
std::map<std::string, KindInfo>& kinds() {
    static std::map<std::string, KindInfo> k;
    return k;
}
}  // namespace

void Assets::registerKind(std::string kind, std::type_index type, Loader loader, Resolver resolver) {
    kinds().insert_or_assign(std::move(kind), KindInfo{type, std::move(loader), std::move(resolver)});
}

bool Assets::knownKind(const std::string& kind) { return kinds().count(kind) != 0; }

void Assets::define(const std::string& kind, const std::string& name, const nlohmann::json& def) {
    auto it = kinds().find(kind);
    if (it == kinds().end()) throw std::runtime_error("unknown asset kind \"" + kind + "\"");
    auto p = it->second.loader(def, name);
    if (!p) throw std::runtime_error("asset \"" + name + "\" could not be made");
    // An earlier asset of the same type and name is replaced, even if another kind defined it;
    // holders of the old pointer keep the old object.
    items_[{it->second.type, name}] = std::move(p);
}

void Assets::put(std::type_index type, const std::string& name, std::shared_ptr<void> p) { items_[{type, name}] = std::move(p); }

std::shared_ptr<void> Assets::find(std::type_index type, const std::string& name) {
    if (auto it = items_.find({type, name}); it != items_.end()) return it->second;
    // Several kinds may share one type, so the search goes on, in order of kind name, until a
    // resolver returns something. A miss is not stored, so the resolvers run again on the next
    // call.
    for (auto& [k, info] : kinds()) {
        if (info.type != type || !info.resolver) continue;
        if (auto p = info.resolver(name)) {
            items_[{type, name}] = p;
            return p;
        }
    }
    return nullptr;
}

}  // namespace engine
