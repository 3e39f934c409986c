// Model, wornColour, and the "model" asset kind.
#include "engine/model/model_component.h"

#include <stb_image.h>

#include <algorithm>
#include <thread>
#include <atomic>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/core/load_timer.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

const bool kModelKind = [] {
    Assets::registerKind(
        "model", typeid(ModelMesh),
        [](const nlohmann::json&, const std::string& name) -> std::shared_ptr<void> {
            throw std::runtime_error("model \"" + name + "\" is read from its catalogue; name it in a field instead");
        },
        [](const std::string& name) -> std::shared_ptr<void> {
            std::string error;
            auto m = ModelLibrary::shared().load(name, error);
            if (!m) throw std::runtime_error(error);
            return std::const_pointer_cast<ModelMesh>(m);
        });
    return true;
}();

void buildAhead(const std::vector<std::shared_ptr<ModelMesh>>& meshes);

// The furniture of a scene is read from the cache together, before its fields ask one by one, and
// its drawn parts made.
const bool kModelPrefetch = [] {
    registerScenePrefetch([](const std::vector<const nlohmann::json*>& components) {
        std::vector<std::string> names;
        for (const nlohmann::json* c : components) {
            const auto type = c->find("type");
            const auto model = c->find("model");
            if (type != c->end() && *type == "Model" && model != c->end() && model->is_string()) names.push_back(model->get<std::string>());
        }
        try {
            ModelLibrary& library = ModelLibrary::shared();
            library.prefetch(names);
            std::vector<std::shared_ptr<ModelMesh>> meshes;
            for (const std::string& n : names)
                if (auto m = library.findLoaded(n)) meshes.push_back(std::const_pointer_cast<ModelMesh>(m));
            buildAhead(meshes);
        } catch (const std::exception&) {
            // The fields read them again one by one and say what is wrong.
        }
    });
    return true;
}();

// A part's triangles of one level as a mesh of its own.
std::shared_ptr<const MeshData> partMesh(const ModelMesh& m, const ModelLod& lod, const ModelPart& p, std::vector<uint32_t>& remap) {
    auto out = std::make_shared<MeshData>();
    remap.assign(m.positions.size(), UINT32_MAX);
    out->boundsMin = vec3(1e30f);
    out->boundsMax = vec3(-1e30f);
    const size_t begin = std::min<size_t>(p.firstIndex, lod.indices.size());
    const size_t end = std::min<size_t>(size_t(p.firstIndex) + p.indexCount, lod.indices.size());
    if (begin == end) return nullptr;
    // Counted first, so each vector is made at its size: grown by pushing, a furnished house's
    // parts held 14 MB of spare room.
    std::vector<uint32_t> indices(end - begin), source;
    for (size_t i = begin; i < end; ++i) {
        const uint32_t v = lod.indices[i];
        if (remap[v] == UINT32_MAX) {
            remap[v] = uint32_t(source.size());
            source.push_back(v);
        }
        indices[i - begin] = remap[v];
    }
    out->vertices.reserve(source.size());
    for (const uint32_t v : source) {
        out->vertices.emplace_back(m.positions[v], m.normals[v], m.uvs[v]);
        out->boundsMin = glm::min(out->boundsMin, m.positions[v]);
        out->boundsMax = glm::max(out->boundsMax, m.positions[v]);
    }
    out->indices = MeshIndices(indices, source.size());
    return out;
}

struct Built {
    std::weak_ptr<const ModelMesh> source;
    std::vector<std::vector<std::shared_ptr<const MeshData>>> parts;  // [part][level]
    std::vector<std::shared_ptr<Texture>> textures;
};

// The drawn parts of a model, made from its geometry, which the model then lets go.
Built makeBuilt(const std::shared_ptr<ModelMesh>& m) {
    Built b{m, {}, {}};
    for (const ModelTexture& t : m->textures) {
        auto tex = std::make_shared<Texture>();
        tex->name = m->name + "#" + t.name;
        tex->decode = [source = std::weak_ptr<const ModelMesh>(m), &encoded = t.encoded](Texture& out) {
            auto keep = source.lock();  // the encoded bytes live in the model
            if (!keep) return;
            int w = 0, h = 0, n = 0;
            stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()), int(encoded.size()), &w, &h, &n, 4);
            if (!px) return;  // not a picture: drawn untextured
            out.width = w;
            out.height = h;
            out.pixels.assign(px, px + size_t(w) * size_t(h) * 4);
            stbi_image_free(px);
            // The version stays: decoding again (for another GL device) gives the same picture.
        };
        b.textures.push_back(std::move(tex));
    }
    const auto& full = m->lods.front();
    std::vector<uint32_t> remap;
    for (size_t p = 0; p < full.parts.size(); ++p) {
        std::vector<std::shared_ptr<const MeshData>> levels;
        for (const ModelLod& lod : m->lods) {
            if (p >= lod.parts.size()) continue;
            auto level = partMesh(*m, lod, lod.parts[p], remap);
            // A part simplified away keeps its coarsest level: an empty one would draw in full.
            levels.push_back(level || levels.empty() ? std::move(level) : levels.back());
        }
        if (!levels.empty() && levels.front()) b.parts.push_back(std::move(levels));
        else b.parts.push_back({});
    }
    // From here on every instance draws from these parts: the model's own copy of its vertices
    // and triangles is let go (a furnished house's is tens of megabytes). Part colours, pictures
    // and the hull stay, read by each new instance.
    // (Swapped with empty vectors: assigning `{}` would keep the capacity.)
    std::vector<vec3>().swap(m->positions);
    std::vector<vec3>().swap(m->normals);
    std::vector<vec2>().swap(m->uvs);
    for (ModelLod& lod : m->lods) std::vector<uint32_t>().swap(lod.indices);
    return b;
}

// Every instance of a model shares its meshes and pictures.
std::map<const ModelMesh*, Built>& builtCache() {
    static std::map<const ModelMesh*, Built> cache;
    return cache;
}

Built& built(const std::shared_ptr<ModelMesh>& m) {
    Built& b = builtCache()[m.get()];
    if (b.source.expired()) {
        LoadTimer timer("furniture parts");
        b = makeBuilt(m);
    }
    return b;
}

// The parts of these models made on several threads at once, before the objects that draw them
// wake (one by one they took a fifth of the house's load).
void buildAhead(const std::vector<std::shared_ptr<ModelMesh>>& meshes) {
    std::vector<std::shared_ptr<ModelMesh>> todo;
    for (const auto& m : meshes)
        if (m && !m->lods.empty() && builtCache()[m.get()].source.expired() &&
            std::find(todo.begin(), todo.end(), m) == todo.end())
            todo.push_back(m);
    if (todo.empty()) return;
    LoadTimer timer("furniture parts");
    std::vector<Built> made(todo.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < todo.size();) made[k] = makeBuilt(todo[k]);
    };
    const size_t threads = std::min<size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), todo.size());
    std::vector<std::thread> pool;
    for (size_t i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    for (size_t k = 0; k < todo.size(); ++k) builtCache()[todo[k].get()] = std::move(made[k]);
}

}  // namespace

Color wornColour(Color c, float wear) {
    wear = std::clamp(wear, 0.0f, 1.0f);
    const float grey = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
    vec3 dusty = glm::mix(vec3(c), vec3(grey) * vec3(1.0f, 0.95f, 0.85f), 0.45f * wear) * (1 - 0.5f * wear);
    // Catalogue whites read as lamps in a dark house: old paint and wood never get that bright.
    const float ceiling = 0.55f - 0.35f * wear, lum = 0.3f * dusty.x + 0.59f * dusty.y + 0.11f * dusty.z;
    if (lum > ceiling) dusty *= ceiling / lum;
    return Color(dusty, c.w);
}

void Model::awake() {
    std::shared_ptr<ModelMesh> mesh = model.ptr;
    if (!mesh || mesh->lods.empty()) return;

    // The model's proportions come from its catalogue box, whatever its own units.
    std::string error;
    vec3 dims{1};
    if (const ModelInfo* info = ModelLibrary::shared().catalogues().find(mesh->name, error))
        if (info->sizeCm.x > 0 && info->sizeCm.y > 0 && info->sizeCm.z > 0) dims = info->sizeCm / 100.0f;
    const int quarter = int(std::lround(yaw / 90.0f)) & 3;
    const bool sideways = quarter == 1 || quarter == 3;
    const vec3 box = object()->lossyScale();
    const vec3 safeBox = glm::max(glm::abs(box), vec3(1e-6f));
    vec3 metres;  // the model's size, along its own axes
    if (size != vec3(0)) metres = size;
    else if (stretch) metres = sideways ? vec3(box.z, box.y, box.x) : box;
    else {
        const vec3 room = sideways ? vec3(safeBox.z, safeBox.y, safeBox.x) : safeBox;
        const float k = std::min({room.x / dims.x, room.y / dims.y, room.z / dims.z});
        metres = dims * k;
    }
    // Child scale in the parent's axes: a quarter turn swaps which parent axis each side lies along.
    const vec3 local = sideways ? vec3(metres.x / safeBox.z, metres.y / safeBox.y, metres.z / safeBox.x) : metres / safeBox;
    const vec3 partAt(0, -0.5f + local.y * 0.5f, 0);  // standing on the box's floor
    const quat turn = glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0));
    addCollider(partAt, turn, local);

    // A copy of an object that already drew its model carries the parts with it.
    if (object()->findChild(kPartName)) return;
    if (auto* own = object()->getComponent<MeshRenderer>()) own->setEnabled(false);

    Built& b = built(mesh);
    const auto& parts = mesh->lods.front().parts;
    for (size_t p = 0; p < b.parts.size(); ++p) {
        if (b.parts[p].empty()) continue;
        Object* o = object()->world().createObject(kPartName, object());
        o->setLayer(object()->layer());
        o->setLocalPosition(partAt);
        o->setLocalRotation(turn);
        o->setLocalScale(local);
        auto* r = o->addComponent<MeshRenderer>();
        r->customMesh = b.parts[p];
        Material& mat = r->material();
        mat.color = wornColour(parts[p].colour, wear);
        mat.glossiness = 0.15f * (1 - wear);
        mat.transparent = parts[p].colour.w < 0.99f;
        if (parts[p].texture >= 0 && size_t(parts[p].texture) < b.textures.size())
            r->setTexture(b.textures[size_t(parts[p].texture)]);
    }
}

void Model::addCollider(vec3 at, quat turn, vec3 local) {
    if (collider.empty()) return;
    const ModelMesh& mesh = *model.ptr;
    if (collider == "hull" && !mesh.hull.empty()) {
        // A copy of the object carries the collider but not its points, which are no field.
        auto* c = object()->getComponent<HullCollider>();
        if (!c) c = object()->addComponent<HullCollider>();
        if (!c->points.empty()) return;
        std::vector<vec3> points;
        points.reserve(mesh.hull.size());
        for (vec3 p : mesh.hull) points.push_back(at + turn * (p * local));
        const bool on = c->enabled();
        c->setEnabled(false);  // registered again with its points
        c->points = std::move(points);
        c->setEnabled(on);
        return;
    }
    if (collider == "box" || collider == "hull") {  // a model without a hull point set gets its box
        if (object()->getComponent<BoxCollider>()) return;
        auto* c = object()->addComponent<BoxCollider>();
        c->center = at;
        c->size = glm::abs(turn * local);
        return;
    }
    logOnce(LogLevel::Error, "Model on ", object()->path(), ": collider \"", collider, "\" is none of \"hull\", \"box\" (left without one)");
}

REGISTER_COMPONENT(Model)

}  // namespace engine
