// NavBake: rasterises the scene's triangles into the tile cache's layers (the slow half of a bake),
// and reads and writes those layers to a cache file keyed by a hash of geometry and settings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/navigation.h"

struct dtTileCacheCompressor;

namespace engine {

struct NavBake {
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int tilesX = 0, tilesZ = 0;
    int tileSize = 0;
    std::vector<std::vector<unsigned char>> layers;  // tile cache layers as dtBuildTileCacheLayer wrote them
};

// The tile cache layers store their data through a compressor; ours copies it as it is.
dtTileCacheCompressor& passThroughCompressor();

// The settings as they are used (clamped into what the libraries accept).
NavSettings sanitizedNavSettings(const NavSettings& s);
// `threads` 0: as many as help on this machine; the layers are the same for any number.
bool bakeNavLayers(const NavGeometry& geometry, const NavSettings& settings, NavBake& out, unsigned threads = 0);

uint64_t navBakeKey(const NavGeometry& geometry, const NavSettings& settings);
bool readNavBake(const std::string& file, uint64_t key, NavBake& out);
bool writeNavBake(const std::string& file, uint64_t key, const NavBake& bake);

}  // namespace engine
