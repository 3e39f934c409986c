// The app's own links between subsystems, installed by the app's list (engine/app/install.cpp).
#pragma once

namespace engine {

class World;

// Pointer presses no UI element took, cast into the world (needs the UI before it in the list).
void installWorldPointer(World& w);
// Every playing particle system drawn as billboards (needs the renderer before it in the list).
void installParticleBillboards(World& w);

}  // namespace engine
