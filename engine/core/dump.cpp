// Dump: references as paths, assets as "asset:NAME", Euler angles in [0, 360).
#include "engine/core/dump.h"

#include "engine/core/field_json.h"
#include "engine/core/flags.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

using nlohmann::json;

namespace engine {

namespace {
// Turns the world into one JSON object holding the scene and clock, the objects with their
// components, the registered flags and the settings. Each component describes itself by reflection
// into a JsonWriter, and PathRefs makes its references come out as object paths, with the type
// added for a component. Assets folder prefixes are then cut from the field strings, while what
// dumpState adds is kept as reported.
struct PathRefs final : RefCodec {
    json write(const RefSlot& slot) override {
        if (Component* c = slot.targetComponent()) return json{{"object", c->object()->path()}, {"type", c->typeName()}};
        if (Object* o = slot.target()) return o->path();
        return nullptr;
    }
    // Needed by the interface; this codec is handed to a JsonWriter, which calls write alone.
    void read(const json&, RefSlot&) override {}
};
json v3(vec3 v) { return json::array({v.x, v.y, v.z}); }

// Paths inside the assets folder are shown from it ("streaming/材质"), so dumps of two checkouts
// or installs compare equal.
void relativeToAssets(json& j, const std::string& assets) {
    if (j.is_string()) {
        // s refers into j itself; substr builds a separate string before j is overwritten.
        const std::string& s = j.get_ref<const std::string&>();
        // With the folder "/g/assets", the folder itself becomes "." and "/g/assets/a.png" becomes
        // "a.png", but "/g/assets2/a.png" stays, as the character after the prefix is not a slash.
        if (s == assets) j = ".";
        else if (s.size() > assets.size() && s.compare(0, assets.size(), assets) == 0 && s[assets.size()] == '/') j = s.substr(assets.size() + 1);
    } else if (j.is_structured()) {
        // Visits list elements and object values; object keys are left alone.
        for (auto& e : j) relativeToAssets(e, assets);
    }
}
}  // namespace

json dumpComponentFields(Component& c) {
    PathRefs refs;
    json fields = json::object();
    JsonWriter w(fields, refs, true);
    c.reflectFields(w);
    // State lands in the same object as the fields, so if both list a name, the value from
    // reflectState is the one kept.
    c.reflectState(w);
    return fields;
}

json dumpWorld(World& world) {
    json out;
    const Time& t = world.time();
    out["scene"] = world.sceneName();
    out["frame"] = t.frameCount();
    out["time"] = t.time();
    out["realTime"] = t.unscaledTime();
    out["timeScale"] = t.timeScale();
    json objects = json::array();
    // Without a scene, "objects" is still written, as an empty list.
    if (Scene* s = world.scene()) {
        for (auto& o : s->objects()) {
            json j;
            j["path"] = o->path();
            j["name"] = o->name();
            j["tag"] = o->tag();
            j["layer"] = o->layer();
            j["active"] = o->activeSelf();
            j["activeInHierarchy"] = o->activeInHierarchy();
            j["position"] = v3(o->position());
            j["localPosition"] = v3(o->localPosition());
            const quat r = o->rotation();
            j["rotation"] = json::array({r.x, r.y, r.z, r.w});
            j["euler"] = v3(o->euler());
            j["scale"] = v3(o->localScale());
            json comps = json::array();
            for (auto& c : o->components()) {
                json cj;
                cj["type"] = c->typeName();
                cj["enabled"] = c->enabled();
                cj["fields"] = dumpComponentFields(*c);
                // An empty folder must not get here: it would turn empty strings into "." and "/a"
                // into "a".
                if (!world.assetsDir().empty()) relativeToAssets(cj["fields"], world.assetsDir());
                json state = json::object();
                c->dumpState(state);
                // The "state" key appears just for components that reported something.
                if (!state.empty()) cj["state"] = std::move(state);
                comps.push_back(std::move(cj));
            }
            j["components"] = std::move(comps);
            objects.push_back(std::move(j));
        }
    }
    out["objects"] = std::move(objects);
    json flags = json::object();
    for (auto& f : FlagRegistry::instance().entries()) {
        // The pointer gives the flag's value at this moment, not its initial one. A vec2 is
        // written by hand as [x, y], while bool, int and float convert to JSON directly.
        std::visit([&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, vec2>) flags[f.name] = json::array({p->x, p->y});
            else flags[f.name] = *p;
        }, f.value);
    }
    out["flags"] = std::move(flags);
    json ints = json::object(), floats = json::object();
    for (auto& [k, v] : world.settings().ints()) ints[k] = v;
    for (auto& [k, v] : world.settings().floats()) floats[k] = v;
    out["settings"] = json{{"int", ints}, {"float", floats}};
    return out;
}

}  // namespace engine
