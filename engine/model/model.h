// ModelMesh, ModelLibrary: furniture models read from the catalogues, fitted to the unit box, optimised,
// with lower levels of detail and a point set for a convex collider, cached per user.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/model/catalogue.h"

namespace engine {

struct ModelPart {
    uint32_t firstIndex = 0, indexCount = 0;
    vec4 colour{1};
    int texture = -1;  // into ModelMesh::textures
};

struct ModelLod {
    std::vector<uint32_t> indices;
    std::vector<ModelPart> parts;
};

struct ModelTexture {
    std::string name;
    std::string encoded;  // the PNG or JPEG bytes as the catalogue holds them
};

// Fitted into the box [-0.5, 0.5]³, so a model drawn with an object's scale fills the box that
// object's size describes, whatever the catalogue's own units. Once a Model component has drawn
// it, the positions, normals, UVs and level indices are emptied (the drawn parts hold them);
// name, parts, textures and hull stay.
struct ModelMesh {
    std::string name;
    std::vector<vec3> positions, normals;
    std::vector<vec2> uvs;
    std::vector<ModelLod> lods;   // [0] is full detail; each further level has about half the triangles
    std::vector<ModelTexture> textures;
    std::vector<vec3> hull;       // at most kMaxHullPoints points of a coarse level, for a convex collider
    static constexpr size_t kMaxHullPoints = 64;

    size_t triangles(size_t lod = 0) const { return lod < lods.size() ? lods[lod].indices.size() / 3 : 0; }
    bool operator==(const ModelMesh&) const;
};

class ModelLibrary {
public:
    // `cacheDir` empty: the user's cache folder ($XDG_CACHE_HOME or ~/.cache)/five-mornings/models.
    explicit ModelLibrary(std::string cacheDir = {}, std::shared_ptr<Catalogues> catalogues = nullptr);

    // "<catalogue>/<model id>"; null with `error` naming the model and the package when it cannot be had.
    std::shared_ptr<const ModelMesh> load(std::string_view name, std::string& error);
    // What load() would return without reading or converting anything: null when not loaded yet.
    std::shared_ptr<const ModelMesh> findLoaded(std::string_view name) const;
    // Reads the cached entries of these models on several threads at once, so the loads that
    // follow find them made; entries missing or damaged are left to load() (which says why).
    void prefetch(const std::vector<std::string>& names);
    // Reads and converts without the cache (what the cache must equal).
    std::shared_ptr<ModelMesh> convert(std::string_view name, std::string& error);

    // Where `name`'s converted mesh is cached (named by its catalogue's fingerprint).
    std::string cacheFile(std::string_view name, std::string& error);
    Catalogues& catalogues() { return *catalogues_; }

    struct Stats { int converted = 0, fromCache = 0, rebuilt = 0; };
    const Stats& stats() const { return stats_; }

    static ModelLibrary& shared();

private:
    std::string cacheDir_;
    std::shared_ptr<Catalogues> catalogues_;
    std::map<std::string, std::shared_ptr<const ModelMesh>, std::less<>> loaded_;
    Stats stats_;
};

// The cache's file format, exposed for tests: false when the bytes are not a whole, intact entry.
std::string serialiseModel(const ModelMesh& m);
bool deserialiseModel(std::string_view bytes, ModelMesh& m);

}  // namespace engine
