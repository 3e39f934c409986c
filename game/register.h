// The game's registration point: what the game adds to the engine before a run starts.
#pragma once

namespace game {
// Declares the settings keys and their kinds. Components and flags register themselves.
void install();
}  // namespace game
