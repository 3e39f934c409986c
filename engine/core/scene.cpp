// Scene and SceneLoader: scene files to objects, with includes, prefabs, assets and clear errors.
#include "engine/core/scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "engine/core/field_json.h"
#include "engine/core/json_text.h"
#include "engine/core/load_timer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

namespace {
// A message quotes the value at fault; a whole damaged file is no use in a message.
std::string clipped(std::string d) {
    constexpr size_t kMost = 400;
    if (d.size() > kMost) {
        // Steps back while the first dropped byte is a UTF-8 continuation byte. If a two-byte
        // character occupies bytes 399 and 400, the cut moves from 400 to 399 and the whole
        // character goes, keeping the message valid text.
        size_t cut = kMost;
        while (cut > 0 && (static_cast<unsigned char>(d[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        d = d.substr(0, cut) + "...";
    }
    return d;
}
}  // namespace

// Shortens the detail, then delegates to the constructor below; the extra int only tells the two
// overloads apart.
SceneError::SceneError(std::string f, std::string o, std::string fld, std::string d0)
    : SceneError(std::move(f), std::move(o), std::move(fld), clipped(std::move(d0)), 0) {}

// The base class is initialised before the members, so the message is put together from the four
// strings while they are still intact; only then are they moved into the fields.
SceneError::SceneError(std::string f, std::string o, std::string fld, std::string d, int)
    : std::runtime_error("scene file " + f + (o.empty() ? "" : ": object \"" + o + "\"") + (fld.empty() ? "" : ", field \"" + fld + "\"") + ": " + d),
      file(std::move(f)), objectPath(std::move(o)), field(std::move(fld)), detail(std::move(d)) {}

Scene::Scene(World& world, std::string name) : world_(world), name_(std::move(name)), settings_(std::make_unique<json>(json::object())) {}
Scene::~Scene() = default;

// Builds a fresh list on each call, in the order the objects were adopted, which is what decides
// the "[i]" index of same-named roots in a path.
std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

// Takes ownership and ties the object to this scene. The returned pointer survives growth of the
// list, because only the unique_ptrs move. The object counts as a root until it is given a parent.
Object* Scene::adopt(std::unique_ptr<Object> o) {
    o->scene_ = this;
    objects_.push_back(std::move(o));
    return objects_.back().get();
}

namespace {
// One step of a path: a name and an optional "[i]" among siblings of that name.
bool splitStep(std::string_view step, std::string& name, int& index) {
    // An index of -1 means that the step gave none. "Lamp[2]" yields the name "Lamp" and index 2,
    // while "Lamp" keeps -1.
    index = -1;
    name = std::string(step);
    if (!step.empty() && step.back() == ']') {
        auto open = step.rfind('[');
        if (open == std::string_view::npos) return false;
        // stoi throws on text such as "[]" or "[x]" and on numbers too big for an int; each makes
        // the step malformed, which pick turns into "not found".
        try {
            index = std::stoi(std::string(step.substr(open + 1, step.size() - open - 2)));
        } catch (...) {
            return false;
        }
        name = std::string(step.substr(0, open));
    }
    return true;
}
// Without an index the first sibling of that name is returned. With one, only siblings of the same
// name are counted: among Lamp, Chair, Lamp the step "Lamp[1]" gives the third object.
Object* pick(const std::vector<Object*>& among, std::string_view step) {
    std::string name;
    int index;
    if (!splitStep(step, name, index)) return nullptr;
    int seen = 0;
    for (auto* o : among) {
        if (o->name() != name) continue;
        if (index < 0 || seen == index) return o;
        ++seen;
    }
    return nullptr;
}
// Empty pieces are dropped, so "/A//B/" gives A and B, and a leading slash makes no difference
// here. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> splitPath(std::string_view p) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        if (slash == std::string_view::npos) slash = p.size();
        if (slash > start) out.push_back(p.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}
}  // namespace

// Starts at the roots, then descends one level of children per step. An empty path, or a step that
// matches nothing, gives null.
Object* Scene::findPath(std::string_view path) const {
    auto steps = splitPath(path);
    if (steps.empty()) return nullptr;
    Object* cur = pick(roots(), steps[0]);
    for (size_t i = 1; cur && i < steps.size(); ++i) cur = pick(cur->children(), steps[i]);
    return cur;
}

// An empty path or "." gives the starting object itself. From a root object A, "../B" first moves
// to the roots and then picks the root named B.
Object* Scene::findRelative(Object* from, std::string_view path) {
    // ".." above a root object stands at the scene's roots.
    Object* cur = from;
    // Tells "standing at the roots", where there is no current object, from "nothing found"; cur
    // is null in both cases.
    bool atRoots = false;
    for (auto step : splitPath(path)) {
        if (step == ".") continue;
        if (step == "..") {
            // There is nothing above the roots, so a second ".." from there fails rather than
            // staying put.
            if (atRoots || !cur) return nullptr;
            if (cur->parent()) cur = cur->parent();
            else { atRoots = true; cur = nullptr; }
            continue;
        }
        if (atRoots) {
            cur = from && from->scene() ? pick(from->scene()->roots(), step) : nullptr;
            atRoots = false;
        } else {
            if (!cur) return nullptr;
            cur = pick(cur->children(), step);
        }
    }
    // A path that ends at the roots, such as ".." from a root object, names no object.
    return atRoots ? nullptr : cur;
}

// --- Field pieces that need the asset store -------------------------------------------------

void JsonReader::field(const char* n, quat& v) {
    // A missing key leaves the field at the value it already had.
    auto* j = get(n);
    if (!j) return;
    // Three numbers are read as Euler angles; any other value goes to the four-number form, where
    // nums is asked for exactly four.
    if (j->is_array() && j->size() == 3) {
        auto a = nums(j, n, 3);
        v = eulerToQuat({a[0], a[1], a[2]});
    } else {
        auto a = nums(j, n, 4);
        // The file lists x, y, z, w, but the glm constructor takes w first, hence a[3] in front.
        // Normalising lets a rounded quaternion in the file still act as a pure rotation.
        v = glm::normalize(quat(a[3], a[0], a[1], a[2]));
    }
}

void JsonReader::field(const char* n, AssetSlot& v) {
    auto* j = get(n);
    if (!j) return;
    // Null clears the name and the pointer together, so the slot doesn't keep the name of an asset
    // it no longer holds. An empty name does the same below.
    if (j->is_null()) { v.name().clear(); v.set(nullptr); return; }
    expect(j, n, j->is_string(), "an asset name");
    std::string name = j->get<std::string>();
    // The "asset:" prefix is optional: "asset:oak" and "oak" look up the same name, and the stored
    // name is the one without the prefix.
    if (name.rfind("asset:", 0) == 0) name = name.substr(6);
    if (name.empty()) { v.name().clear(); v.set(nullptr); return; }
    std::shared_ptr<void> p;
    try {
        p = assets_ ? assets_->find(v.type(), name) : nullptr;
    } catch (const std::exception& e) {
        fail(n, plainMessage(e));
    }
    // The slot is written only after this check, so a failed lookup leaves its earlier name and
    // pointer alone. A reader that has no asset store ends here for every non-empty name.
    if (!p) fail(n, "no asset named \"" + name + "\"");
    v.name() = name;
    v.set(p);
}

// --- Scene settings sections ------------------------------------------------------------------

namespace {
// Built on first use, so a section may be registered from another file's static initialiser. The
// map keeps sections sorted, which also orders the list in the unknown-section message.
std::map<std::string, SceneSettingsCheck>& sectionChecks() {
    static std::map<std::string, SceneSettingsCheck> m;
    return m;
}
}  // namespace

// Registering a section again replaces its earlier check.
void registerSceneSettings(std::string section, SceneSettingsCheck check) { sectionChecks()[std::move(section)] = std::move(check); }

namespace {
std::vector<ScenePrefetch>& prefetchers() {
    static std::vector<ScenePrefetch> p;
    return p;
}
}  // namespace

// Prefetchers accumulate and later run in the order they were registered.
void registerScenePrefetch(ScenePrefetch prefetch) { prefetchers().push_back(std::move(prefetch)); }

// Every section except "comment" must have a registered check, so a misspelt section is an error
// rather than ignored. The check reports by throwing, and the exception is rethrown here with the
// file and the full key.
void checkSceneSettings(const json& settings, const std::string& file) {
    for (auto& [k, v] : settings.items()) {
        if (k == "comment") continue;
        auto it = sectionChecks().find(k);
        if (it == sectionChecks().end()) {
            std::string known;
            for (auto& [name, c] : sectionChecks()) known += (known.empty() ? "" : ", ") + name;
            throw SceneError(file, "", "settings." + k, "unknown settings section (" + known + ")");
        }
        try {
            it->second(v);
        } catch (const FieldError& e) {
            // A check for section "fog" that fails on field "density" is reported as
            // "settings.fog.density"; with no field named, it is just "settings.fog".
            throw SceneError(file, "", "settings." + k + (e.field.empty() ? "" : "." + e.field), e.what());
        } catch (const json::exception& e) {
            throw SceneError(file, "", "settings." + k, "bad value: " + plainMessage(e));
        }
    }
}

// --- Loader ---------------------------------------------------------------------------------

namespace {

// References written in scene files: "/A/B" from the scene's roots, anything else relative to the
// object holding the component ("..", "." and child names). {"object": path, "type": T} names a
// component of another type than the field's.
struct SceneRefs final : RefCodec {
    Scene& scene;
    // Relative paths start here, so it has to be set to the owning object before each component's
    // fields are read; resolveFields does that.
    Object* holder = nullptr;
    explicit SceneRefs(Scene& s) : scene(s) {}
    // The loader only reads references, so writing yields null.
    json write(const RefSlot&) override { return nullptr; }
    // Looks the path up in the live scene, so every object must already exist. That is why fields
    // are read after the whole tree is built, and why a reference may name an object that appears
    // later in the file.
    void read(const json& v, RefSlot& slot) override {
        if (v.is_null()) { slot.assign(nullptr, ""); return; }
        std::string path, type;
        if (v.is_string()) path = v.get<std::string>();
        else if (v.is_object() && v.contains("object") && v["object"].is_string()) {
            path = v["object"].get<std::string>();
            if (v.contains("type")) {
                if (!v["type"].is_string()) throw std::runtime_error("\"type\" is a component type name, got " + v["type"].dump());
                type = v["type"].get<std::string>();
            }
        } else throw std::runtime_error("expected an object path, got " + v.dump());
        // An empty path clears the reference in the same way as null.
        if (path.empty()) { slot.assign(nullptr, ""); return; }
        Object* o = path[0] == '/' ? scene.findPath(path) : Scene::findRelative(holder, path);
        if (!o) throw std::runtime_error("no object at path \"" + path + "\"");
        // Assignment fails when the object lacks a suitable component. The message names the type
        // the file asked for or, failing that, the field's own type.
        if (!slot.assign(o, type)) {
            const char* want = type.empty() ? slot.componentType() : type.c_str();
            throw std::runtime_error("object \"" + path + "\" has no " + std::string(want) + " component");
        }
    }
};

json parseText(const std::string& text, const std::string& file) {
    json j;
    std::string error;
    if (!parseJsonText(text, j, error, /*comments=*/true)) throw SceneError(file, "", "", error);
    return j;
}

// A number of an object's own keys: finite and within a float.
float objectFloat(const json& v, const std::string& file, const std::string& path, const char* key) {
    if (!v.is_number()) throw SceneError(file, path, key, "expected numbers, got " + v.dump());
    const double d = v.get<double>();
    // Written as a negated "<=" so that NaN, for which every comparison is false, is refused as
    // well. A value such as 1e39 is finite as a double but would overflow the float.
    if (!(std::abs(d) <= double(std::numeric_limits<float>::max())))
        throw SceneError(file, path, key, v.dump() + " is out of range for a number");
    return float(d);
}

// Turns parsed JSON into objects in stages that must run in order: files are read ahead, nodes
// expanded, objects built, and component fields resolved last. The stages share the parsed files
// and the pending list, whose entries point into the expanded nodes; those nodes must stay
// unchanged and outlive the builder.
class Builder {
public:
    Builder(World& w, Scene& s) : world_(w), scene_(s), refs_(s) {}

    // Files named in includes and prefabs stay inside the assets folder.
    std::string resolveContentPath(const std::string& rel, const std::string& fromFile, const std::string& objectPath) {
        const fs::path p(rel);
        bool bad = rel.empty() || p.is_absolute();
        // Whole path parts are compared, so "../x" and "a/../b" are refused while a file called
        // "a..b" is allowed.
        for (auto& part : p) if (part == "..") bad = true;
        if (bad) throw SceneError(fromFile, objectPath, "", "\"" + rel + "\" must be a path inside the assets folder");
        // Paths count from the assets folder, not from the file that names them. An absolute path
        // would replace the folder in this join, which is why it was refused above.
        const fs::path full = fs::path(world_.assetsDir()) / p;
        if (!fs::exists(full)) throw SceneError(fromFile, objectPath, "", "file \"" + rel + "\" does not exist in " + world_.assetsDir());
        return full.string();
    }

    // Each file is read once per load however often it is included (the house's door file is
    // included by every floor).
    const json& readFile(const std::string& path, const std::string& fromFile, const std::string& objectPath) {
        // The key is the path string as joined, so two spellings of one file are cached
        // separately.
        if (auto it = files_.find(path); it != files_.end()) return it->second;
        LoadTimer timer("scene files");
        std::string text, error;
        if (!readTextFile(path, text, error)) throw SceneError(fromFile, objectPath, "", path + " " + error);
        // References into a std::map survive later insertions. expand depends on this: it keeps
        // walking an included file while deeper includes add more entries.
        return files_.emplace(path, parseText(text, path)).first->second;
    }

    // Reads and parses, on several threads, every file the tree includes or builds on (and those
    // files' own), so the walk that follows finds them parsed. A file that cannot be read or parsed
    // is left out: the walk reads it in its turn and reports it where it always did.
    void prefetchFiles(const json& root) {
        // Works in rounds: the first scans the scene itself, and each later one scans only the
        // files parsed in the round before. Files already cached are skipped, so files that
        // include each other don't keep the loop going.
        std::vector<const json*> trees{&root};
        while (!trees.empty()) {
            std::vector<std::string> wanted;
            for (const json* t : trees) namedFiles(*t, wanted);
            std::vector<std::string> todo;
            for (const std::string& rel : wanted) {
                std::string full;
                try {
                    full = resolveContentPath(rel, "", "");
                } catch (const SceneError&) {
                    // A bad path is passed over here, with the error discarded; expand resolves it
                    // again and throws with the right file and object.
                    continue;
                }
                if (!files_.count(full) && std::find(todo.begin(), todo.end(), full) == todo.end()) todo.push_back(std::move(full));
            }
            trees.clear();
            if (todo.empty()) break;
            LoadTimer timer("scene files");
            std::vector<std::optional<json>> parsed(todo.size());
            std::atomic<size_t> next{0};
            // Each thread claims the next unread index from the atomic counter and writes only its
            // own slot of parsed. The shared file map isn't touched until every thread has been
            // joined.
            auto work = [&] {
                for (size_t k; (k = next.fetch_add(1)) < todo.size();) {
                    std::string text, error;
                    json j;
                    if (readTextFile(todo[k], text, error) && parseJsonText(text, j, error, /*comments=*/true)) parsed[k] = std::move(j);
                }
            };
            // hardware_concurrency may return 0, which the clamp raises to 1. The calling thread
            // works too: three files on an eight-core machine use three threads, two of them from
            // the pool.
            const size_t threads = std::min<size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), todo.size());
            std::vector<std::thread> pool;
            for (size_t i = 1; i < threads; ++i) pool.emplace_back(work);
            work();
            for (auto& t : pool) t.join();
            for (size_t k = 0; k < todo.size(); ++k)
                if (parsed[k]) trees.push_back(&files_.emplace(todo[k], std::move(*parsed[k])).first->second);
        }
    }

    // The files a scene, include or prefab file names for its objects ("include" and "prefab").
    static void namedFiles(const json& file, std::vector<std::string>& out) {
        // Accepts the same three shapes as expand does for an include: a list of objects, an
        // object with an "objects" list, or a single object node.
        if (file.is_array()) namedInList(file, out);
        else if (file.is_object() && file.contains("objects")) namedInList(file["objects"], out);
        else if (file.is_object()) namedInNode(file, out);
    }
    static void namedInList(const json& list, std::vector<std::string>& out) {
        if (!list.is_array()) return;
        for (const json& node : list) namedInNode(node, out);
    }
    static void namedInNode(const json& node, std::vector<std::string>& out) {
        // Wrongly shaped nodes are skipped silently, since expand checks the same nodes and
        // reports them.
        if (!node.is_object()) return;
        for (const char* key : {"include", "prefab"})
            if (auto it = node.find(key); it != node.end() && it->is_string()) out.push_back(it->get<std::string>());
        if (auto it = node.find("children"); it != node.end()) namedInList(*it, out);
    }

    // Runs each time a file is included or used as a prefab, although the file is parsed only
    // once, so the same definitions can be passed to the asset store repeatedly.
    void loadAssets(const json& section, const std::string& file) {
        if (!section.is_object()) throw SceneError(file, "", "assets", "expected an object of asset kinds");
        for (auto& [kind, items] : section.items()) {
            if (!Assets::knownKind(kind)) throw SceneError(file, "", "assets." + kind, "unknown asset kind");
            if (!items.is_object()) throw SceneError(file, "", "assets." + kind, "expected an object of named assets");
            for (auto& [name, def] : items.items()) {
                try {
                    world_.assets().define(kind, name, def);
                } catch (const std::exception& e) {
                    throw SceneError(file, "", "assets." + kind + "." + name, plainMessage(e));
                }
            }
        }
    }

    // Prefab merge: the instance's keys win; components merge by type (in order of occurrence),
    // children by name.
    static void merge(json& base, const json& over, const std::string& file, const std::string& path) {
        // Both lists are checked before merging, because the loops below use contains and indexing
        // on the entries as objects.
        auto objects = [&](const json& list, const char* key) {
            if (!list.is_array()) throw SceneError(file, path, key, "expected a list of objects");
            for (auto& e : list)
                if (!e.is_object()) throw SceneError(file, path, key, "expected an object, got " + e.dump());
        };
        for (auto& [k, v] : over.items()) {
            if (k == "components" && base.contains("components")) {
                objects(v, "components");
                objects(base["components"], "components");
                std::map<std::string, int> seen;
                for (auto& c : v) {
                    const std::string type = c.contains("type") && c["type"].is_string() ? c["type"].get<std::string>() : "";
                    // Counts the instance's components of each type, so its second Light overrides
                    // the prefab's second Light. If the prefab has only one, the second is
                    // appended.
                    int nth = seen[type]++;
                    json* target = nullptr;
                    int count = 0;
                    for (auto& bc : base["components"])
                        if (bc.contains("type") && bc["type"] == type && count++ == nth) { target = &bc; break; }
                    // Keys are replaced whole: an overriding list takes the place of the prefab's
                    // list, and keys the instance doesn't mention keep the prefab's value.
                    if (target) for (auto& [fk, fv] : c.items()) (*target)[fk] = fv;
                    else base["components"].push_back(c);
                }
            } else if (k == "children" && base.contains("children")) {
                objects(v, "children");
                objects(base["children"], "children");
                for (auto& ch : v) {
                    json* target = nullptr;
                    // The first prefab child with the same name is merged recursively. A child
                    // without a name, or with a new one, is added at the end.
                    if (ch.contains("name"))
                        for (auto& bc : base["children"])
                            if (bc.contains("name") && bc["name"] == ch["name"]) { target = &bc; break; }
                    if (target) merge(*target, ch, file, path + "/" + (ch["name"].is_string() ? ch["name"].get<std::string>() : ""));
                    else base["children"].push_back(ch);
                }
            } else {
                // Also handles "components" or "children" when the prefab has none: the instance's
                // list is taken as it is.
                base[k] = v;
            }
        }
    }

    // Expands includes and prefabs into plain object nodes, remembering each node's file.
    void expand(const json& list, const std::string& file, const std::string& parentPath, std::vector<json>& out, int depth) {
        // The depth grows with child lists as well as with includes and stacked prefabs, so the
        // limit covers them together and stops a file that includes itself.
        if (depth > 32) throw SceneError(file, parentPath, "", "includes nest too deeply (a file includes itself?)");
        if (!list.is_array()) throw SceneError(file, parentPath, "children", "expected a list of objects");
        for (auto& node : list) {
            if (!node.is_object()) throw SceneError(file, parentPath, "", "expected an object, got " + node.dump());
            // The included objects take this node's place among its siblings, under the same
            // parent path. The node's other keys are not read.
            if (node.contains("include")) {
                if (!node["include"].is_string()) throw SceneError(file, parentPath, "include", "expected a file name");
                const std::string rel = node["include"].get<std::string>();
                const std::string path = resolveContentPath(rel, file, parentPath);
                const json& inc = readFile(path, file, parentPath);
                // Assets are defined now, long before component fields look them up by name in
                // resolveFields.
                if (inc.is_object() && inc.contains("assets")) loadAssets(inc["assets"], path);
                if (inc.is_array()) expand(inc, path, parentPath, out, depth + 1);
                else if (inc.is_object() && inc.contains("objects")) expand(inc["objects"], path, parentPath, out, depth + 1);
                else expand(json::array({inc}), path, parentPath, out, depth + 1);
                continue;
            }
            // The node's own keys; its children are expanded from where they are, not copied first.
            json n = json::object();
            // Points into the source tree, so a large subtree isn't copied at each level on the
            // way down.
            const json* children = nullptr;
            for (auto& [k, v] : node.items())
                if (k == "children") children = &v;
                else n[k] = v;
            std::string nodeFile = file;
            if (node.contains("prefab")) {
                if (!node["prefab"].is_string()) throw SceneError(file, parentPath, "prefab", "expected a file name");
                const std::string path = resolveContentPath(node["prefab"].get<std::string>(), file, parentPath);
                json base = readFile(path, file, parentPath);  // a copy: merged into below
                if (!base.is_object()) throw SceneError(path, parentPath, "", "a prefab file holds one object, got " + std::string(base.type_name()));
                if (base.contains("assets")) { loadAssets(base["assets"], path); base.erase("assets"); }
                json over = node;
                // With the instance's own "prefab" key gone, one that is still present after the
                // merge can only come from the prefab file, which is what the check for stacked
                // prefabs relies on.
                over.erase("prefab");
                const std::string ownName = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
                merge(base, over, file, (parentPath.empty() ? "" : parentPath + "/") + ownName);
                n = std::move(base);
                children = nullptr;  // the merged ones, in n
                if (n.contains("prefab")) {  // prefabs built on prefabs
                    std::vector<json> inner;
                    // The merged node goes through expand again as an instance of the inner
                    // prefab. Its keys already hold the outer overrides, so the outermost instance
                    // wins over every prefab beneath it.
                    expand(json::array({n}), path, parentPath, inner, depth + 1);
                    for (auto& i : inner) out.push_back(std::move(i));
                    continue;
                }
                // Errors in a merged node, and in children expanded from it, are reported against
                // the prefab's file.
                nodeFile = path;
            }
            // Carried along inside the node, since build sees only the expanded tree and needs the
            // file name for its messages.
            n["$file"] = nodeFile;
            if (n.contains("name") && !n["name"].is_string())
                throw SceneError(nodeFile, parentPath, "name", "expected a string, got " + n["name"].dump());
            const std::string myPath = (parentPath.empty() ? "" : parentPath + "/") + n.value("name", "");
            if (children || n.contains("children")) {
                std::vector<json> kids;
                expand(children ? *children : n["children"], nodeFile, myPath, kids, depth + 1);
                // Moves the finished subtrees into the array; an initialiser list or a plain range
                // would copy them at every level.
                json::array_t list(std::make_move_iterator(kids.begin()), std::make_move_iterator(kids.end()));
                n["children"] = json(std::move(list));
            }
            out.push_back(std::move(n));
        }
    }

    // A component that exists but whose fields are still unread. def points into the expanded
    // nodes, while the file and object path are kept for error messages.
    struct Pending {
        Component* component;
        const json* def;
        std::string file, objectPath;
    };

    // Creates one object with its own settings and components, then recurses into its children.
    // Component fields are only queued, because a reference may name an object not built yet.
    Object* build(const json& n, Object* parent) {
        const std::string file = n.value("$file", scene_.file());
        const std::string name = n.contains("name") && n["name"].is_string() ? n["name"].get<std::string>() : "";
        const std::string path = (parent ? parent->path() + "/" : "") + name;
        if (name.empty()) throw SceneError(file, path, "name", "every object needs a name");
        // "include" and "prefab" are absent because expand has already consumed them. An unknown
        // key is an error, so a misspelling such as "postion" doesn't pass unnoticed.
        static const std::set<std::string> known{"name", "tag", "layer", "active", "position", "rotation", "quat", "scale",
                                                 "components", "children", "$file", "comment"};
        for (auto& [k, v] : n.items())
            if (!known.count(k)) throw SceneError(file, path, k, "unknown object key");

        auto obj = std::make_unique<Object>(world_, name);
        // The scene owns the object from here on, so an exception further down frees it along with
        // the scene.
        Object* o = scene_.adopt(std::move(obj));
        if (parent) o->setParent(parent, false);
        if (n.contains("tag")) {
            if (!n["tag"].is_string()) throw SceneError(file, path, "tag", "expected a string, got " + n["tag"].dump());
            o->setTag(n["tag"].get<std::string>());
        }
        if (n.contains("layer")) {
            const json& l = n["layer"];
            // Each value is tested in the integer type it is stored as, before any narrowing to
            // int. So 0 and 31 pass, while -1, 32 and 3.0 (stored as a floating-point number) are
            // refused.
            const bool ok = l.is_number_integer() &&
                            (l.is_number_unsigned() ? l.get<uint64_t>() <= 31 : l.get<int64_t>() >= 0 && l.get<int64_t>() <= 31);
            if (!ok) throw SceneError(file, path, "layer", "expected a whole number from 0 to 31, got " + l.dump());
            o->setLayer(int(l.get<int64_t>()));
        }
        if (n.contains("active")) {
            if (!n["active"].is_boolean()) throw SceneError(file, path, "active", "expected true or false, got " + n["active"].dump());
            o->setActive(n["active"].get<bool>());
        }
        // An absent key gives the default, so position and rotation fall back to zero and scale to
        // one.
        auto vec = [&](const char* key, vec3 def) {
            if (!n.contains(key)) return def;
            const json& a = n[key];
            if (!a.is_array() || a.size() != 3) throw SceneError(file, path, key, "expected [x, y, z]");
            return vec3(objectFloat(a[0], file, path, key), objectFloat(a[1], file, path, key), objectFloat(a[2], file, path, key));
        };
        o->setLocalPosition(vec("position", vec3(0)));
        o->setLocalEuler(vec("rotation", vec3(0)));
        // Applied after "rotation", so the quaternion wins when a node has both.
        if (n.contains("quat")) {
            const json& q = n["quat"];
            if (!q.is_array() || q.size() != 4) throw SceneError(file, path, "quat", "expected [x, y, z, w]");
            const quat r(objectFloat(q[3], file, path, "quat"), objectFloat(q[0], file, path, "quat"), objectFloat(q[1], file, path, "quat"),
                         objectFloat(q[2], file, path, "quat"));
            // An all-zero quaternion has length 0 and describes no rotation. Very large parts can
            // each fit a float and still give an infinite length, so that is tested too.
            if (!(glm::length(r) > 1e-6f) || !std::isfinite(glm::length(r))) throw SceneError(file, path, "quat", "expected a rotation, got " + q.dump());
            o->setLocalRotation(r);
        }
        o->setLocalScale(vec("scale", vec3(1)));
        if (n.contains("components")) {
            if (!n["components"].is_array()) throw SceneError(file, path, "components", "expected a list");
            for (auto& c : n["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    throw SceneError(file, path, "components", "each component needs a \"type\"");
                const std::string type = c["type"].get<std::string>();
                const ComponentType* t = TypeRegistry::instance().find(type);
                if (!t) throw SceneError(file, path, type, "unknown component type");
                if (c.contains("enabled") && !c["enabled"].is_boolean())
                    throw SceneError(file, path, type + ".enabled", "expected true or false, got " + c["enabled"].dump());
                Component* comp = o->addComponent(t->create());
                if (c.contains("enabled")) comp->setEnabled(c["enabled"].get<bool>());
                // The address of c stays valid only while the node tree is left alone. Entries are
                // queued parent first, then children, which is also the order their fields are
                // read in.
                pending_.push_back({comp, &c, file, path});
            }
        }
        if (n.contains("children"))
            for (auto& ch : n["children"]) build(ch, o);
        return o;
    }

    // The prefetchers see every component definition while the objects are built, on a thread of
    // their own: the furniture's cache is read in the time the object tree takes. Nothing else
    // touches the definitions until the fields are read, and then only to read them.
    void startPrefetch(const std::vector<json>& nodes) {
        if (prefetchers().empty()) return;
        std::vector<const json*> defs;
        // A std::function, because the lambda has to call itself for nested children.
        const std::function<void(const json&)> collect = [&](const json& n) {
            if (!n.is_object()) return;
            if (auto c = n.find("components"); c != n.end() && c->is_array())
                for (const json& d : *c)
                    if (d.is_object()) defs.push_back(&d);
            if (auto ch = n.find("children"); ch != n.end() && ch->is_array())
                for (const json& k : *ch) collect(k);
        };
        for (const json& n : nodes) collect(n);
        if (defs.empty()) return;
        // The thread owns the list of pointers, but not the definitions they point to. If building
        // throws, the jthread's destructor joins before the nodes are destroyed.
        prefetching_ = std::jthread([defs = std::move(defs)] {
            for (auto& prefetch : prefetchers()) {
                // Caught per prefetcher, so one that fails doesn't keep the rest from running; an
                // exception leaving the thread would end the program.
                try {
                    prefetch(defs);
                } catch (const std::exception&) {
                    // The fields read what they need one by one and say what is wrong.
                }
            }
        });
    }

    void resolveFields() {
        LoadTimer timer("component fields");
        // Waits for the prefetchers, so whatever they prepare is complete before the first field
        // is read.
        if (prefetching_.joinable()) prefetching_.join();
        for (auto& p : pending_) {
            // A first pass over the component only collects its field names, so an unknown key is
            // reported before any value of that component is read. State names count too: a scene
            // file may set state as well as configured fields.
            FieldNames names;
            p.component->reflectFields(names);
            p.component->reflectState(names);
            const std::string type = p.component->typeName();
            for (auto& [k, v] : p.def->items())
                if (k != "type" && k != "enabled" && k != "comment" && !names.names.count(k))
                    throw SceneError(p.file, p.objectPath, type + "." + k, "unknown field of " + type);
            // All components share one reference codec, so its holder must be switched to the
            // current object before the reader runs.
            refs_.holder = p.component->object();
            JsonReader reader(*p.def, refs_, &world_.assets());
            try {
                p.component->reflectFields(reader);
                p.component->reflectState(reader);
            } catch (const FieldError& e) {
                throw SceneError(p.file, p.objectPath, type + "." + e.field, e.what());
            } catch (const json::exception& e) {
                throw SceneError(p.file, p.objectPath, type, "bad value: " + plainMessage(e));
            }
        }
    }

private:
    World& world_;
    Scene& scene_;
    SceneRefs refs_;
    std::vector<Pending> pending_;
    std::map<std::string, json> files_;
    std::jthread prefetching_;  // last: joined before the definitions it reads go
};

}  // namespace

// With 1 to 64 characters and no dots or slashes, the name can't lead out of the folder it is
// joined to in loadByName.
bool SceneLoader::validSceneName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Looks in the "scenes" folder of the assets first, then in the extra folders in their order; the
// first file found wins. The final error names the path in the assets folder.
std::unique_ptr<Scene> SceneLoader::loadByName(const std::string& name) {
    if (!validSceneName(name)) throw SceneError("<" + name + ">", "", "", "scene names are letters, digits, '_' and '-'");
    const std::string file = name + ".json";
    const std::string path = (fs::path(world_.assetsDir()) / "scenes" / file).string();
    if (fs::exists(path)) return loadFile(path, name);
    for (const std::string& dir : world_.sceneDirs())
        if (const std::string other = (fs::path(dir) / file).string(); fs::exists(other)) return loadFile(other, name);
    throw SceneError(path, "", "", "there is no scene \"" + name + "\"");
}

std::unique_ptr<Scene> SceneLoader::loadFile(const std::string& path, const std::string& name) {
    std::string text, error;
    if (!readTextFile(path, text, error)) throw SceneError(path, "", "", "the file " + error);
    return loadText(text, name, path);
}

std::unique_ptr<Scene> SceneLoader::loadText(const std::string& text, const std::string& name, const std::string& file) {
    try {
        return build(text, name, file);
    } catch (const SceneError&) {
        // Already carries its file, object and field, so it passes unchanged.
        throw;
    } catch (const json::exception& e) {
        // Every value is checked where it is read; this is the net under a check that was missed.
        throw SceneError(file, "", "", "bad value: " + plainMessage(e));
    }
}

// Runs the stages in the order they depend on one another. An exception at any point discards the
// half-built scene, so the caller gets either a complete scene or an error.
std::unique_ptr<Scene> SceneLoader::build(const std::string& text, const std::string& name, const std::string& file) {
    // Held in an optional so that reset can end this timing right after the parse, without a block
    // that would also limit the life of root.
    std::optional<LoadTimer> parsing(std::in_place, "scene files");
    json root = parseText(text, file);
    parsing.reset();
    if (!root.is_object()) throw SceneError(file, "", "", "a scene file is an object with \"objects\"");
    auto scene = std::make_unique<Scene>(world_, name);
    // Set before building, as build falls back to the scene's file for a node that has no "$file".
    scene->setFile(file);
    for (auto& [k, v] : root.items())
        if (k != "name" && k != "settings" && k != "assets" && k != "objects" && k != "comment")
            throw SceneError(file, "", k, "unknown scene key");
    if (root.contains("settings")) {
        if (!root["settings"].is_object()) throw SceneError(file, "", "settings", "expected an object");
        scene->settings() = root["settings"];
        // Settings are checked before any included file is read or any asset is defined.
        checkSceneSettings(scene->settings(), file);
    }
    std::vector<json> nodes;  // before the builder, whose prefetch reads them until it is gone
    Builder b(world_, *scene);
    // Only fills the file cache; the walk in expand gives the same result without it, reading the
    // files one at a time.
    b.prefetchFiles(root);
    if (root.contains("assets")) b.loadAssets(root["assets"], file);
    std::optional<LoadTimer> expanding(std::in_place, "includes and prefabs");
    b.expand(root.value("objects", json::array()), file, "", nodes, 0);
    expanding.reset();
    b.startPrefetch(nodes);
    {
        LoadTimer timer("objects");
        // Needs the complete node list: Pending entries and the prefetch thread hold pointers into
        // it, so nodes must not grow or change from here on.
        for (auto& n : nodes) b.build(n, nullptr);
    }
    // Comes last, when every object and component exists and references can be looked up in either
    // direction.
    b.resolveFields();
    return scene;
}

}  // namespace engine
