// ModelMesh, ModelLibrary and the cache format.
#include "engine/model/model.h"

#include <meshoptimizer.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "engine/core/load_timer.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Turns a catalogue's OBJ model into an indexed mesh with several detail levels, and keeps the
// result in a checked binary cache on disk. A request goes from the library's memory to the cache
// entry, and then to the conversion, whose result is written back for the next run. The writer and
// the reader of the format mirror each other field by field, so a change to one needs the same
// change to the other and a new number here. Prefetching reads existing entries on several
// threads, while the library's own maps are touched by the calling thread.
constexpr char kMagic[8] = {'F', 'M', 'M', 'O', 'D', 'E', 'L', '3'};  // a new number rebuilds every cache entry

constexpr float kShade = 0.1f;  // colours closer than this in every channel draw as one part

// A material's picture. Some catalogues name it by the path it had on its author's machine
// ("/Users/.../TEXTURES/Living room rug.jpg") while the picture lies beside the model, under that
// file name or, when it is the folder's only picture, under another.
bool readPicture(const ZipArchive& zip, const std::string& dir, const std::string& name, std::string& out) {
    // A name containing ".." skips this direct try but still gets the two below, which use its
    // last component or the folder's lone picture.
    if (name.find("..") == std::string::npos && zip.read(dir + name, out)) return true;
    // Both separators count: "C:\maps\rug.jpg" is looked up as "rug.jpg" beside the model.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos && zip.read(dir + name.substr(slash + 1), out)) return true;
    const std::vector<std::string> pictures = zip.picturesIn(dir);
    return pictures.size() == 1 && zip.read(pictures.front(), out);
}

// The result is stored in the cache header and is part of the entries' file names, so changing
// this function makes existing entries unusable.
uint64_t fnv1a(std::string_view s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Reads the .mtl files an OBJ names from the same archive folder.
class ZipMaterialReader : public tinyobj::MaterialReader {
public:
    ZipMaterialReader(const ZipArchive& zip, std::string dir) : zip_(zip), dir_(std::move(dir)) {}
    bool operator()(const std::string& matId, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* matMap, std::string* warn, std::string* err) override {
        std::string text;
        // Returning false doesn't stop the OBJ parser: faces whose material stays unknown get the
        // id -1, which convert() draws in plain white.
        if (matId.find("..") != std::string::npos || !zip_.read(dir_ + matId, text)) {
            if (warn) *warn += "material library " + matId + " not found\n";
            return false;
        }
        std::istringstream in(text);
        tinyobj::LoadMtl(matMap, materials, &in, warn, err);
        return true;
    }

private:
    // Borrowed, so the archive has to outlive the reader; convert() keeps the reader as a local.
    const ZipArchive& zip_;
    std::string dir_;
};

// Vertices are welded by comparing their raw bytes, so a new field must not bring in padding,
// whose stray contents would keep equal corners apart.
struct Vertex {
    vec3 p, n;
    vec2 uv;
};

// Points of the mesh farthest along evenly spread directions: the extremes a convex hull is made of.
std::vector<vec3> hullPoints(const std::vector<vec3>& pts, size_t count) {
    std::vector<vec3> out;
    if (pts.empty()) return out;
    // The golden angle, about 2.4 radians: turning by it at each step spreads the directions over
    // the sphere without lining them up.
    const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
    for (size_t i = 0; i < count; ++i) {
        // The half step keeps the directions off the poles and spaces the heights evenly: for a
        // count of 4 they are 0.75, 0.25, -0.25 and -0.75.
        const float y = 1 - (float(i) + 0.5f) * 2 / float(count);
        const float r = std::sqrt(std::max(0.0f, 1 - y * y));
        const vec3 d{std::cos(golden * float(i)) * r, y, std::sin(golden * float(i)) * r};
        size_t best = 0;
        float bestDot = -1e30f;
        for (size_t k = 0; k < pts.size(); ++k)
            if (float t = glm::dot(pts[k], d); t > bestDot) bestDot = t, best = k;
        // Several directions can share one extreme, so the result may hold fewer than `count`
        // points. Exact comparison is enough, as equal corners are plain copies of the same
        // numbers.
        if (std::find(out.begin(), out.end(), pts[best]) == out.end()) out.push_back(pts[best]);
    }
    return out;
}

// --- cache format ---

struct Writer {
    // Values go out as they lie in memory, in this machine's byte order and struct layout. T must
    // therefore be trivially copyable, and a changed ModelPart makes old entries unreadable under
    // the same number.
    std::string out;
    template <class T> void pod(const T& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void str(const std::string& s) { pod(uint32_t(s.size())); out += s; }
    template <class T> void vec(const std::vector<T>& v) {
        pod(uint32_t(v.size()));
        if (!v.empty()) out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
};

// Failure sticks: once `ok` is false, later reads do nothing and leave their targets alone, so a
// caller can read a run of fields and test once at the end.
struct Reader {
    std::string_view in;
    bool ok = true;
    template <class T> void pod(T& v) {
        if (!ok || in.size() < sizeof v) { ok = false; return; }
        // Copied rather than cast, because a field that follows a string can start at an unaligned
        // address.
        std::memcpy(&v, in.data(), sizeof v);
        in.remove_prefix(sizeof v);
    }
    uint32_t count(size_t elem) {
        uint32_t n = 0;
        pod(n);
        // A count of 1000 vec3s needs 12000 bytes; with 200 left the read fails here instead of
        // resizing a vector to a damaged number.
        if (ok && size_t(n) * elem > in.size()) ok = false;  // checked before anything is allocated
        return ok ? n : 0;
    }
    void str(std::string& s) {
        const uint32_t n = count(1);
        if (!ok) return;
        s.assign(in.substr(0, n));
        in.remove_prefix(n);
    }
    template <class T> void vec(std::vector<T>& v) {
        const uint32_t n = count(sizeof(T));
        if (!ok) return;
        v.resize(n);
        if (n) std::memcpy(v.data(), in.data(), n * sizeof(T));
        in.remove_prefix(n * sizeof(T));
    }
};

// Used when the library is given no cache folder. An environment variable set to an empty string
// counts as unset.
std::string userCacheDir() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/five-mornings/models";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/five-mornings/models";
    return (fs::temp_directory_path() / "five-mornings-models").string();
}

// Different ids can become the same text ("a b" and "a/b" both give "a_b"), so 16 bits of the hash
// of the original id are added. Should two names still coincide, readEntry() notices the other
// model's name and the entry is rebuilt.
std::string safeFileName(std::string_view id) {
    std::string s;
    for (char c : id) s += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    // Keeps the name from being hidden or empty: ".x" becomes "m.x" before the suffix is added.
    if (s.empty() || s[0] == '.') s.insert(0, "m");
    return s + "-" + std::to_string(fnv1a(id) & 0xffff) + ".fmm";
}

}  // namespace

// Equality is that of the serialised bytes, so 0.0 and -0.0 differ while NaNs with the same bits
// match. Both meshes are written out in full, which is costly for large ones.
bool ModelMesh::operator==(const ModelMesh& o) const { return serialiseModel(*this) == serialiseModel(o); }

// The body is built first because the header carries its size and hash. The order of the fields
// here is the order deserialiseModel() reads them in.
std::string serialiseModel(const ModelMesh& m) {
    Writer p;
    p.str(m.name);
    p.vec(m.positions);
    p.vec(m.normals);
    p.vec(m.uvs);
    p.pod(uint32_t(m.lods.size()));
    for (const auto& l : m.lods) {
        p.vec(l.indices);
        p.vec(l.parts);
    }
    p.pod(uint32_t(m.textures.size()));
    for (const auto& t : m.textures) {
        p.str(t.name);
        p.str(t.encoded);
    }
    p.vec(m.hull);
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.pod(uint64_t(p.out.size()));
    w.pod(fnv1a(p.out));
    return w.out + p.out;
}

// Fills a local mesh and moves it into `m` at the very end, so `m` is unchanged when false is
// returned.
bool deserialiseModel(std::string_view bytes, ModelMesh& m) {
    Reader h{bytes};
    char magic[8];
    h.pod(magic);
    uint64_t size = 0, hash = 0;
    h.pod(size);
    h.pod(hash);
    // The header is 24 bytes: magic, size and hash. `ok` is tested first because `magic` is
    // uninitialised after a short read, and the exact size turns away cut or extended entries
    // before the hash is computed.
    if (!h.ok || std::memcmp(magic, kMagic, 8) != 0 || size != h.in.size() || fnv1a(h.in) != hash) return false;
    Reader r{h.in};
    ModelMesh out;
    r.str(out.name);
    r.vec(out.positions);
    r.vec(out.normals);
    r.vec(out.uvs);
    // Even an empty level takes two 4-byte counts, so 8 bytes is the least each can occupy; the
    // textures' two string lengths give the same bound.
    uint32_t lods = r.count(2 * sizeof(uint32_t));
    for (uint32_t i = 0; r.ok && i < lods; ++i) {
        ModelLod l;
        r.vec(l.indices);
        r.vec(l.parts);
        out.lods.push_back(std::move(l));
    }
    uint32_t textures = r.count(2 * sizeof(uint32_t));
    for (uint32_t i = 0; r.ok && i < textures; ++i) {
        ModelTexture t;
        r.str(t.name);
        r.str(t.encoded);
        out.textures.push_back(std::move(t));
    }
    r.vec(out.hull);
    if (!r.ok || !r.in.empty() || out.normals.size() != out.positions.size() || out.uvs.size() != out.positions.size())
        return false;
    // Every level indexes the same vertex arrays, so one index past their end would make a draw
    // read outside them.
    for (const auto& l : out.lods)
        for (uint32_t i : l.indices)
            if (i >= out.positions.size()) return false;
    m = std::move(out);
    return true;
}

// --- ModelLibrary ------------------------------------------------------------------------------

ModelLibrary::ModelLibrary(std::string cacheDir, std::shared_ptr<Catalogues> catalogues)
    : cacheDir_(cacheDir.empty() ? userCacheDir() : std::move(cacheDir)),
      catalogues_(catalogues ? std::move(catalogues) : std::make_shared<Catalogues>()) {}

// Built on the first call. The initialisation is thread-safe by the language, but load() and
// prefetch() change the library without a lock, so callers have to keep them from overlapping.
ModelLibrary& ModelLibrary::shared() {
    static ModelLibrary lib;
    return lib;
}

// Returns an empty string, with `error` left to the failing catalogue call, when the model or its
// archive can't be had. The archive's fingerprint is in the folder name, so a changed catalogue
// looks in a new folder and its models are converted afresh.
std::string ModelLibrary::cacheFile(std::string_view name, std::string& error) {
    const ModelInfo* info = catalogues_->find(name, error);
    if (!info) return {};
    const ZipArchive* zip = catalogues_->archive(info->catalogue, error);
    if (!zip) return {};
    // Sixteen hex digits for 64 bits, and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(zip->fingerprint()));
    return cacheDir_ + "/" + info->catalogue + "-" + hex + "/" + safeFileName(info->id);
}

// Works in stages that depend on their order: triangles are gathered by material, similar
// materials merged, corners fitted to a unit box, then welded and indexed, and finally simplified
// into lower levels. Null with `error` set means that the model can't be used; a missing picture
// or material file is not such a failure.
std::shared_ptr<ModelMesh> ModelLibrary::convert(std::string_view name, std::string& error) {
    const ModelInfo* info = catalogues_->find(name, error);
    if (!info) return nullptr;
    const ZipArchive* zip = catalogues_->archive(info->catalogue, error);
    if (!zip) return nullptr;
    std::string obj;
    if (!zip->read(info->path, obj)) {
        error = "model " + info->fullName() + ": " + info->path + " is missing from its catalogue";
        return nullptr;
    }
    const size_t slash = info->path.rfind('/');
    // Keeps the trailing slash because entry names are appended directly; it is empty for a model
    // at the archive's root.
    const std::string dir = slash == std::string::npos ? "" : info->path.substr(0, slash + 1);
    ZipMaterialReader mtl(*zip, dir);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    std::istringstream in(obj);
    // The last argument asks the parser to triangulate, which is why the loop below takes faces of
    // three corners.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, &mtl, true)) {
        error = "model " + info->fullName() + ": " + (err.empty() ? "not a readable OBJ" : err);
        return nullptr;
    }

    // Triangles grouped by material, one group a part.
    std::map<int, std::vector<Vertex>> groups;
    // Gives null for an absent index (-1) or one whose last component lies outside the array: i =
    // 2 with n = 3 needs at least 9 elements.
    auto at = [](const std::vector<tinyobj::real_t>& a, int i, int n) {
        return (i >= 0 && size_t(i) * n + n - 1 < a.size()) ? &a[size_t(i) * n] : nullptr;
    };
    for (const auto& s : shapes) {
        size_t off = 0;
        for (size_t f = 0; f < s.mesh.num_face_vertices.size(); ++f) {
            const size_t fv = s.mesh.num_face_vertices[f];
            // The offset still moves on by the face's own corner count, otherwise the faces after
            // it would read the wrong corners.
            if (fv != 3 || off + 3 > s.mesh.indices.size()) { off += fv; continue; }
            const int mat = f < s.mesh.material_ids.size() ? s.mesh.material_ids[f] : -1;
            Vertex v[3];
            bool ok = true, haveNormals = true;
            for (int k = 0; k < 3; ++k) {
                const auto& idx = s.mesh.indices[off + k];
                const auto* p = at(attrib.vertices, idx.vertex_index, 3);
                if (!p) { ok = false; break; }
                v[k].p = {p[0], p[1], p[2]};
                const auto* n = at(attrib.normals, idx.normal_index, 3);
                if (n) v[k].n = {n[0], n[1], n[2]};
                else haveNormals = false;
                const auto* t = at(attrib.texcoords, idx.texcoord_index, 2);
                // OBJ counts v upwards from the bottom of the picture; here it runs down from the
                // top, so 0.25 becomes 0.75.
                v[k].uv = t ? vec2{t[0], 1 - t[1]} : vec2{0};
            }
            // Advanced before the test below, so a triangle dropped for a bad position doesn't
            // shift its successors.
            off += 3;
            if (!ok) continue;
            // One missing normal gives all three corners the flat face normal. It is taken in the
            // OBJ's own axes and winding, and is rotated and mirrored later with the rest; a
            // triangle without area gets an upward one.
            if (!haveNormals) {
                vec3 n = glm::cross(v[1].p - v[0].p, v[2].p - v[0].p);
                n = glm::length(n) > 0 ? glm::normalize(n) : vec3{0, 1, 0};
                for (auto& x : v) x.n = n;
            }
            auto& g = groups[mat];
            g.insert(g.end(), v, v + 3);
        }
    }
    // Every part is a draw of its own: materials a shade apart (catalogues often carry a dozen near
    // copies) are drawn as one, in their colours' average by triangles.
    struct Group {
        vec4 colour{1};
        std::string texture;
        std::vector<Vertex> tris;
    };
    std::vector<Group> parts;
    for (auto& [mat, g] : groups) {
        Group n{vec4(1), {}, std::move(g)};
        if (mat >= 0 && size_t(mat) < materials.size()) {
            const auto& m = materials[size_t(mat)];
            n.colour = {m.diffuse[0], m.diffuse[1], m.diffuse[2], std::clamp(float(m.dissolve), 0.0f, 1.0f)};
            n.texture = m.diffuse_texname;
        }
        // Texture and transparency have to agree, with 0.99 alpha dividing opaque from
        // translucent, so a merge never mixes the two. The comparison is with the part's running
        // average, so the outcome depends on the order of the material ids.
        auto alike = std::find_if(parts.begin(), parts.end(), [&](const Group& q) {
            return q.texture == n.texture && (q.colour.w < 0.99f) == (n.colour.w < 0.99f) &&
                   glm::all(glm::lessThan(glm::abs(q.colour - n.colour), vec4(kShade)));
        });
        if (alike == parts.end()) {
            parts.push_back(std::move(n));
            continue;
        }
        const float a = float(alike->tris.size()), b = float(n.tris.size());
        // Weighted by corners, which gives the same ratio as triangles: 300 corners at 0.50 joined
        // by 900 at 0.58 give 0.56. Neither count can be zero, since a group exists once it has a
        // triangle.
        alike->colour = (alike->colour * a + n.colour * b) / (a + b);
        alike->tris.insert(alike->tris.end(), n.tris.begin(), n.tris.end());
    }
    std::vector<Vertex> all;
    // Each part becomes one unbroken run in the order of `parts`. The index ranges set further
    // down walk the same order, so nothing may reorder `parts` in between.
    for (const auto& g : parts) all.insert(all.end(), g.tris.begin(), g.tris.end());
    if (all.empty()) {
        error = "model " + info->fullName() + ": no triangles";
        return nullptr;
    }

    // Into our axes: the catalogue's rotation, then its right-handed z turned into our forward z.
    vec3 lo{1e30f}, hi{-1e30f};
    for (auto& v : all) {
        if (info->hasRotation) {
            v.p = info->rotation * v.p;
            v.n = info->rotation * v.n;
        }
        v.p.z = -v.p.z;
        v.n.z = -v.n.z;
        lo = glm::min(lo, v.p);
        hi = glm::max(hi, v.p);
    }
    // Corners end up between -0.5 and 0.5 on each axis: with x from 20 to 100 the centre is 60 and
    // 100 maps to 0.5. A flat axis has no extent to divide by, so its scale is 1 and its
    // coordinates become 0.
    const vec3 extent = hi - lo, centre = (lo + hi) * 0.5f;
    const vec3 scale{extent.x > 0 ? 1 / extent.x : 1, extent.y > 0 ? 1 / extent.y : 1, extent.z > 0 ? 1 / extent.z : 1};
    for (auto& v : all) {
        v.p = (v.p - centre) * scale;
        // Normals take the inverse of the positions' scale, or they would no longer stand at right
        // angles to a stretched surface.
        const vec3 n = v.n / scale;  // normals under a non-uniform scale
        v.n = glm::length(n) > 0 ? glm::normalize(n) : vec3{0, 1, 0};
    }

    // Mirroring z flipped the winding: each triangle's last two corners swap back.
    std::vector<uint32_t> unwelded(all.size());
    for (size_t i = 0; i < all.size(); i += 3) {
        unwelded[i] = uint32_t(i);
        unwelded[i + 1] = uint32_t(i + 2);
        unwelded[i + 2] = uint32_t(i + 1);
    }
    std::vector<unsigned int> remap(all.size());
    // Corners alike in position, normal and texture coordinates get one number. This changes the
    // values of the indices but not their places, so the parts' ranges stay valid.
    const size_t count = meshopt_generateVertexRemap(remap.data(), unwelded.data(), unwelded.size(), all.data(),
                                                     all.size(), sizeof(Vertex));
    std::vector<Vertex> verts(count);
    meshopt_remapVertexBuffer(verts.data(), all.data(), all.size(), sizeof(Vertex), remap.data());
    std::vector<uint32_t> indices(unwelded.size());
    meshopt_remapIndexBuffer(indices.data(), unwelded.data(), unwelded.size(), remap.data());

    auto mesh = std::make_shared<ModelMesh>();
    mesh->name = info->fullName();
    ModelLod full;
    size_t first = 0;
    std::map<std::string, int> textureIndex;
    for (const auto& g : parts) {
        ModelPart part;
        part.firstIndex = uint32_t(first);
        part.indexCount = uint32_t(g.tris.size());
        part.colour = g.colour;
        if (!g.texture.empty()) {
            // The index is that of the next free slot and holds if the picture is then added. A
            // failed read is remembered as -1, so other parts naming it don't search again and are
            // drawn in their colour alone.
            auto [it, fresh] = textureIndex.emplace(g.texture, int(mesh->textures.size()));
            if (fresh) {
                ModelTexture t{g.texture, {}};
                if (readPicture(*zip, dir, g.texture, t.encoded)) mesh->textures.push_back(std::move(t));
                else it->second = -1;
            }
            part.texture = it->second;
        }
        // Reorders triangles within this part's range only; a pass over the whole buffer would mix
        // the parts.
        meshopt_optimizeVertexCache(indices.data() + first, indices.data() + first, g.tris.size(), verts.size());
        full.parts.push_back(part);
        first += g.tris.size();
    }
    // Renumbers vertices in the order the indices first use them, so it has to follow the triangle
    // reordering above. The indices are rewritten in place to match.
    const size_t used = meshopt_optimizeVertexFetch(verts.data(), indices.data(), indices.size(), verts.data(),
                                                    verts.size(), sizeof(Vertex));
    verts.resize(used);
    full.indices = std::move(indices);
    mesh->positions.reserve(used);
    for (const auto& v : verts) {
        mesh->positions.push_back(v.p);
        mesh->normals.push_back(v.n);
        mesh->uvs.push_back(v.uv);
    }
    mesh->lods.push_back(std::move(full));

    // Lower levels: each part simplified to about half the last level, while that still pays. Seams of
    // normals and texture coordinates would read as borders the simplifier must keep, so it works on
    // corners welded by position alone.
    std::vector<uint32_t> shadow(mesh->lods[0].indices.size());
    meshopt_generateShadowIndexBuffer(shadow.data(), mesh->lods[0].indices.data(), shadow.size(),
                                      &mesh->positions[0].x, mesh->positions.size(), sizeof(vec3), sizeof(vec3));
    // Holds the indices that the previous level's part offsets refer to; it starts as the welded
    // copy of the full level, whose ranges are the same.
    std::vector<uint32_t> source = shadow;
    for (int level = 1; level < 4; ++level) {
        // A reference into `lods`, so it must not be used after the push_back at the end of the
        // loop, which may move the elements.
        const ModelLod& prev = mesh->lods.back();
        ModelLod next;
        for (const ModelPart& p : prev.parts) {
            // As large as the input, because the simplifier may need that much room whatever its
            // target.
            std::vector<uint32_t> out(p.indexCount);
            // Half the indices, rounded down to whole triangles: 300 give 150, and 21 give 9.
            const size_t target = std::max<size_t>(3, (p.indexCount / 2) / 3 * 3);
            const float maxError = 0.01f * float(1 << level);  // of the unit box: 2, 4, 8 %
            // The result can stay above the target when the error limit or the borders stop it
            // first.
            size_t n = meshopt_simplify(out.data(), source.data() + p.firstIndex, p.indexCount, &mesh->positions[0].x,
                                        mesh->positions.size(), sizeof(vec3), target, maxError, 0, nullptr);
            // Catalogue models are often loose shells whose every edge is a border the careful
            // simplifier keeps; far away, a coarser cut that ignores the topology reads the same.
            if (n * 10 > size_t(p.indexCount) * 9)
                n = meshopt_simplifySloppy(out.data(), source.data() + p.firstIndex, p.indexCount,
                                           &mesh->positions[0].x, mesh->positions.size(), sizeof(vec3), target,
                                           maxError, nullptr);
            ModelPart q = p;
            q.firstIndex = uint32_t(next.indices.size());
            q.indexCount = uint32_t(n);
            next.indices.insert(next.indices.end(), out.begin(), out.begin() + long(n));
            next.parts.push_back(q);  // kept even when empty, so parts line up across levels
        }
        // A level has to shed at least a tenth of the indices to be kept: after 1000, one with 901
        // ends the chain.
        if (next.indices.empty() || next.indices.size() * 10 > prev.indices.size() * 9) break;
        // Copied before the level is moved into the mesh, which leaves `next` without its indices.
        source = next.indices;
        mesh->lods.push_back(std::move(next));
    }
    mesh->hull = hullPoints(mesh->positions, ModelMesh::kMaxHullPoints);
    return mesh;
}

namespace {

// What a cache entry turned out to be. Stale: whole, but written by another version of the format
// or for another model; damaged: anything else that is not a good entry.
enum class Entry { Missing, Good, Stale, Damaged };

// A whole cache entry, checked; null unless it is good.
std::shared_ptr<ModelMesh> readEntry(const std::string& file, std::string_view name, Entry& state) {
    std::error_code ec;
    // Assumed damaged until the checks below show otherwise, so the early failures need no state
    // of their own.
    state = fs::is_regular_file(file, ec) ? Entry::Damaged : Entry::Missing;
    if (state == Entry::Missing) return nullptr;
    // One read of the whole entry (megabytes; a character at a time costs more than the parse).
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size_t(fs::file_size(file, ec)), '\0');
    // A failed or short read leaves an empty buffer, which the parser turns down like any other
    // broken entry.
    if (ec || !in.read(bytes.data(), std::streamsize(bytes.size()))) bytes.clear();
    auto m = std::make_shared<ModelMesh>();
    if (deserialiseModel(bytes, *m)) {
        // Catches an entry written for another model whose file name came out the same.
        state = m->name == name ? Entry::Good : Entry::Stale;
        return state == Entry::Good ? m : nullptr;
    }
    // The same header but another version number: an older build's entry, not a broken one.
    if (bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic - 1) == 0 &&
        bytes[sizeof kMagic - 1] != kMagic[sizeof kMagic - 1])
        state = Entry::Stale;
    return nullptr;
}

}  // namespace

// Loads the entries already in the cache, in parallel. Names without a good entry, or unknown to
// the catalogues, are passed over silently; a later load() converts them or reports the error.
void ModelLibrary::prefetch(const std::vector<std::string>& names) {
    struct Job {
        std::string name, file;
        std::shared_ptr<ModelMesh> mesh;
    };
    std::vector<Job> jobs;
    for (const std::string& n : names) {
        if (loaded_.count(n)) continue;
        bool seen = false;
        for (const Job& j : jobs) seen |= j.name == n;
        if (seen) continue;
        std::string error;
        // Done before the threads start, since it goes through the shared catalogues.
        std::string file = cacheFile(n, error);
        if (!file.empty()) jobs.push_back({n, std::move(file), nullptr});
    }
    if (jobs.empty()) return;
    LoadTimer timer("furniture models");
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each job to one thread, and `jobs` isn't resized meanwhile, so
        // the slots need no lock.
        for (size_t k; (k = next.fetch_add(1)) < jobs.size();) {
            Entry state = Entry::Missing;
            jobs[k].mesh = readEntry(jobs[k].file, jobs[k].name, state);
        }
    };
    // The hardware count may be 0 when unknown, hence the lower bound. With 12 cores and 5 jobs it
    // gives 5 threads, one of them the caller's, so the pool starts at 1.
    const size_t threads = std::min<size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), jobs.size());
    std::vector<std::thread> pool;
    for (size_t i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // In the order asked, on this thread: the library ends as the loads one by one would leave it.
    for (Job& j : jobs)
        if (j.mesh) {
            ++stats_.fromCache;
            loaded_[j.name] = std::move(j.mesh);
        }
}

// Looks in memory alone, so it neither touches the disk nor converts; null means that the model
// hasn't been loaded yet.
std::shared_ptr<const ModelMesh> ModelLibrary::findLoaded(std::string_view name) const {
    const auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second;
}

// Tries memory, then the cache entry, then the conversion. A failure isn't remembered, so the next
// call for the same name tries again.
std::shared_ptr<const ModelMesh> ModelLibrary::load(std::string_view name, std::string& error) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    LoadTimer timer("furniture models");
    const std::string file = cacheFile(name, error);
    if (file.empty()) return nullptr;
    std::error_code ec;
    Entry state = Entry::Missing;
    if (auto m = readEntry(file, name, state)) {
        ++stats_.fromCache;
        return loaded_[std::string(name)] = m;
    }
    auto m = convert(name, error);
    if (!m) return nullptr;
    ++stats_.converted;
    // A missing entry is an ordinary first conversion and doesn't count as rebuilt.
    if (state == Entry::Stale || state == Entry::Damaged) {
        ++stats_.rebuilt;
        if (state == Entry::Stale) logInfo("model cache entry ", file, " was stale, rebuilt");
        else logInfo("model cache entry ", file, " was damaged; rebuilt");
    }
    // Written beside and renamed, so a run stopped halfway never leaves half an entry.
    fs::create_directories(fs::path(file).parent_path(), ec);
    // The process id keeps two runs converting the same model from writing to one temporary file.
    // It lies in the entry's own folder, so the rename stays within one file system.
    const std::string tmp = file + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const std::string bytes = serialiseModel(*m);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(tmp, file, ec);
    // Failing to write costs a conversion next time but not this call: the mesh is still kept in
    // memory and returned.
    if (ec) {
        fs::remove(tmp, ec);
        logWarn("could not write the model cache entry ", file, "; the model is converted again next time");
    }
    return loaded_[std::string(name)] = m;
}

}  // namespace engine
