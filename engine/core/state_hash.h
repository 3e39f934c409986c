// State hash: one number for what a run has become (objects' poses and activity, components'
// state, the game's flags, the random source, the clock), and the same state as a list of named
// entries, so two runs that part ways can say where.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;

// One entry: the object's path (or "(flags)", "(random)", "(time)") and the field within it
// ("position", "奶奶AI.追击", ...), with the value as text.
struct StateEntry {
    std::string object, field, value;
};
using StateBreakdown = std::vector<StateEntry>;

StateBreakdown stateBreakdown(World& world);
uint64_t stateHash(const StateBreakdown& entries);
inline uint64_t stateHash(World& world) { return stateHash(stateBreakdown(world)); }
std::string hashHex(uint64_t h);

// FNV-1a, for the content hash and the state hash alike.
uint64_t fnv1a(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull);

// A hash of the scene's file and of every file it includes or builds on (includes and prefabs, at
// any depth), found as the loader finds them; empty when the scene file cannot be read.
std::string sceneContentHash(const World& world, const std::string& sceneName);

}  // namespace engine
