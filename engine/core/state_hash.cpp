// State hash: entries in the scene's creation order, floats written so that equal text means
// equal bits.
#include "engine/core/state_hash.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/flags.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Nine significant digits are enough to tell any two finite floats apart, so a difference in the
// last bit shows: 0.1f is written as 0.100000001, and -0 keeps its sign.
std::string num(float f) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", double(f));
    return b;
}
std::string num(double d) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", d);
    return b;
}
// Reads n floats in a row from p, so callers that pass &v.x rely on the members lying next to each
// other in order. (1, 0.5, 0) becomes "1,0.5,0".
std::string vec(const float* p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + num(p[i]);
    return s;
}

// Writes each state field of a component as one entry named "Type.field" (nested: "Type.a.b",
// lists: "Type.list[i]", with "Type.list#" their length).
class EntryWriter final : public FieldVisitor {
public:
    // The object path is held by reference and must outlive the writer; stateBreakdown keeps it in
    // a local of the enclosing loop. The prefix stack starts with the component's type and name()
    // reads its top, so pushes and pops have to stay paired.
    EntryWriter(StateBreakdown& out, const std::string& object, std::string prefix) : out_(out), object_(object) {
        prefix_.push_back(std::move(prefix));
    }
    void field(const char* n, bool& v) override { put(n, v ? "true" : "false"); }
    void field(const char* n, int& v) override { put(n, std::to_string(v)); }
    void field(const char* n, float& v) override { put(n, num(v)); }
    void field(const char* n, double& v) override { put(n, num(v)); }
    void field(const char* n, std::string& v) override { put(n, "\"" + v + "\""); }
    void field(const char* n, vec2& v) override { put(n, vec(&v.x, 2)); }
    void field(const char* n, vec3& v) override { put(n, vec(&v.x, 3)); }
    void field(const char* n, vec4& v) override { put(n, vec(&v.x, 4)); }
    void field(const char* n, quat& v) override {
        const float q[4] = {v.x, v.y, v.z, v.w};
        put(n, vec(q, 4));
    }
    void field(const char* n, RefSlot& v) override {
        // References are written as paths because addresses differ from run to run. One to a
        // component names its type as well, and an empty one gives "null".
        if (Component* c = v.targetComponent()) put(n, c->object()->path() + ":" + c->typeName());
        else if (Object* o = v.target()) put(n, o->path());
        else put(n, "null");
    }
    void field(const char* n, AssetSlot& v) override { put(n, "asset:" + v.name()); }
    void field(const char* n, ListSlot& v) override {
        const std::string base = name(n);
        out_.push_back({object_, base + "#", std::to_string(v.size())});
        for (size_t i = 0; i < v.size(); ++i) {
            prefix_.push_back(base + "[" + std::to_string(i) + "]");
            v.visitElement(i, *this);
            prefix_.pop_back();
        }
    }
    void field(const char* n, EnumSlot& v) override { put(n, std::to_string(v.get())); }
    void beginStruct(const char* n) override { prefix_.push_back(name(n)); }
    void endStruct() override { prefix_.pop_back(); }

private:
    // An empty name stands for the prefix itself, so a list element visited without a name of its
    // own becomes "Type.list[2]", with no trailing dot.
    std::string name(const char* n) const { return *n ? prefix_.back() + "." + n : prefix_.back(); }
    void put(const char* n, std::string value) { out_.push_back({object_, name(n), std::move(value)}); }
    StateBreakdown& out_;
    const std::string& object_;
    std::vector<std::string> prefix_;
};

}  // namespace

// h is the running state: passing the previous result continues the hash as if the pieces had been
// one buffer, and a size of zero returns it unchanged. The multiplication wraps modulo 2^64.
uint64_t fnv1a(const void* data, size_t size, uint64_t h) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Padded with zeros to sixteen digits, so 255 gives "00000000000000ff"; with the terminator that
// fills the buffer exactly.
std::string hashHex(uint64_t h) {
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
    return b;
}

StateBreakdown stateBreakdown(World& world) {
    StateBreakdown out;
    // The objects first: where two runs part, a field of an object says more than the random source.
    Scene* s = world.scene();
    out.push_back({"(scene)", "name", s ? s->name() : ""});
    static const std::vector<std::unique_ptr<Object>> none;
    for (auto& o : s ? s->objects() : none) {
        const std::string path = o->path();
        out.push_back({path, "active", o->activeSelf() ? "true" : "false"});
        // Local values: a moved parent shows up in its own entry and not again in each descendant.
        const vec3 p = o->localPosition(), sc = o->localScale();
        const quat r = o->localRotation();
        const float q[4] = {r.x, r.y, r.z, r.w};
        out.push_back({path, "position", vec(&p.x, 3)});
        out.push_back({path, "rotation", vec(q, 4)});
        out.push_back({path, "scale", vec(&sc.x, 3)});
        std::map<std::string, int> seen;
        for (auto& c : o->components()) {
            std::string type = c->typeName();
            // n is the count before this component, so the first of a type keeps the plain name:
            // two of type "Light" become "Light" and "Light[1]".
            if (int n = seen[type]++; n > 0) type += "[" + std::to_string(n) + "]";
            out.push_back({path, type + ".enabled", c->enabled() ? "true" : "false"});
            EntryWriter w(out, path, type);
            // Configured fields too: some hold what a run changes (the day count, her sight by difficulty).
            c->reflectFields(w);
            // A field reported by both calls comes out twice under one name; the pass over twins
            // at the end renames the second.
            c->reflectState(w);
            nlohmann::json extra = nlohmann::json::object();
            // The json object iterates in key order, so the order in which a component adds its
            // values does not reach the hash.
            c->dumpState(extra);
            // What the engine's components show of themselves beyond their fields, apart from them.
            for (auto& [k, v] : extra.items()) out.push_back({path, type + ":" + k, v.dump()});
        }
    }
    const Time& t = world.time();
    out.push_back({"(time)", "frame", std::to_string(t.frameCount())});
    out.push_back({"(time)", "time", num(t.time())});
    out.push_back({"(time)", "timeScale", num(t.timeScale())});
    out.push_back({"(random)", "state", hashHex(world.random().stateWord())});
    out.push_back({"(random)", "stream", hashHex(world.random().streamWord())});
    for (auto& f : FlagRegistry::instance().entries()) {
        std::visit(
            [&](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, vec2>) out.push_back({"(flags)", f.name, vec(&p->x, 2)});
                else if constexpr (std::is_same_v<T, bool>) out.push_back({"(flags)", f.name, *p ? "true" : "false"});
                else if constexpr (std::is_same_v<T, int>) out.push_back({"(flags)", f.name, std::to_string(*p)});
                else out.push_back({"(flags)", f.name, num(*p)});
            },
            f.value);
    }
    // Every entry has its own name, so two breakdowns compare entry by entry (a field listed
    // twice by a class would otherwise hide behind its twin).
    std::set<std::pair<std::string_view, std::string_view>> names;
    // The set holds views into the strings of out, so no field may be renamed while it is being
    // filled. Positions are gathered first and renamed afterwards: a repeat at index 57 gets
    // "~57", and the first of the name stays as it is.
    std::vector<size_t> twins;
    for (size_t i = 0; i < out.size(); ++i)
        if (!names.emplace(out[i].object, out[i].field).second) twins.push_back(i);
    for (size_t i : twins) out[i].field += "~" + std::to_string(i);
    return out;
}

// The zero byte after each string keeps the boundaries in the hash: "ab" then "c" must not equal
// "a" then "bc". The order of the entries counts too.
uint64_t stateHash(const StateBreakdown& entries) {
    uint64_t h = 0xcbf29ce484222325ull;
    const char sep = '\0';
    for (auto& e : entries) {
        h = fnv1a(e.object.data(), e.object.size(), h);
        h = fnv1a(&sep, 1, h);
        h = fnv1a(e.field.data(), e.field.size(), h);
        h = fnv1a(&sep, 1, h);
        h = fnv1a(e.value.data(), e.value.size(), h);
        h = fnv1a(&sep, 1, h);
    }
    return h;
}

namespace {
// Every "include" and "prefab" a scene node names, at any depth, in order.
void contentFiles(const nlohmann::json& j, std::vector<std::string>& out) {
    // Files an object names itself are listed before those named deeper inside it. A value under
    // these keys that is not a string is not taken as a file, but is still searched.
    if (j.is_object()) {
        for (const char* k : {"include", "prefab"})
            if (auto it = j.find(k); it != j.end() && it->is_string()) out.push_back(it->get<std::string>());
        for (auto& [k, v] : j.items()) contentFiles(v, out);
    } else if (j.is_array()) {
        for (auto& v : j) contentFiles(v, out);
    }
}
bool readAll(const fs::path& p, std::string& out) {
    // Binary mode hashes the bytes as they are on disk. An empty file gives an empty text and
    // still counts as read.
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

std::string sceneContentHash(const World& world, const std::string& sceneName) {
    if (!SceneLoader::validSceneName(sceneName)) return {};
    const std::string file = sceneName + ".json";
    // The assets' own scenes folder wins; the extra scene folders are tried in order, and only
    // when the file is not there. The first match is used.
    fs::path path = fs::path(world.assetsDir()) / "scenes" / file;
    std::error_code ec;
    if (!fs::exists(path, ec))
        for (const std::string& dir : world.sceneDirs())
            if (fs::exists(fs::path(dir) / file, ec)) {
                path = fs::path(dir) / file;
                break;
            }
    std::string text;
    if (!readAll(path, text)) return {};
    uint64_t h = fnv1a(text.data(), text.size());
    std::set<std::string> done;
    std::vector<std::string> queue;
    auto scan = [&](const std::string& t) {
        try {
            contentFiles(nlohmann::json::parse(t, nullptr, true, true), queue);
        } catch (const std::exception&) {
            // A file the loader cannot read either: its bytes are in the hash, its includes are not.
        }
    };
    scan(text);
    // scan() appends to the queue while this loop runs, hence the index instead of an iterator,
    // and the copy of the name, which a reallocation would otherwise leave dangling.
    for (size_t i = 0; i < queue.size(); ++i) {
        const std::string rel = queue[i];
        // Each name is hashed once, which also ends cycles: if a.json includes b.json and b.json
        // includes a.json, the second visit to either stops here.
        if (!done.insert(rel).second) continue;
        // Only files inside the assets, as the loader allows.
        const fs::path p(rel);
        bool bad = rel.empty() || p.is_absolute();
        for (auto& part : p)
            if (part == "..") bad = true;
        std::string body;
        // A file that cannot be used still adds its name and this marker, so the hash changes once
        // the file becomes readable. The marker is not JSON, so scanning it adds nothing.
        if (bad || !readAll(fs::path(world.assetsDir()) / p, body)) body = "(missing)";
        // The extra byte is the string's terminator; it separates the name from the body that
        // follows.
        h = fnv1a(rel.data(), rel.size() + 1, h);
        h = fnv1a(body.data(), body.size(), h);
        scan(body);
    }
    return hashHex(h);
}

}  // namespace engine
