// 猎人视角: hunters are read through their reflected fields by name, so a hunter whose class grows
// (or a new one with the same words) shows without this file knowing its type.
#include "game/ambience/ai_view.h"

#include <imgui.h>

#include <cmath>
#include <map>
#include <optional>
#include <variant>

#include "engine/app/app.h"
#include "engine/core/flags.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace game {

namespace {

// 猎人们() and 记录() both walk the tags in this order, and the tag is also the name drawn above the
// hunter.
constexpr const char* kHunterTags[] = {"奶奶", "爷爷", "spiderMom", "骷髅"};

// A component's top-level fields and state by name: flags, numbers and references.
class FieldReader final : public FieldVisitor {
public:
    // The maps are keyed by field name alone, so if a name is visited twice the later value wins.
    std::map<std::string, bool> bools;
    std::map<std::string, float> floats;
    std::map<std::string, Object*> objects;
    std::map<std::string, Component*> components;
    // Only depth 0 is kept, so a member of a nested struct can't overwrite a top-level field of
    // the same name.
    void field(const char* n, bool& v) override {
        if (depth_ == 0) bools[n] = v;
    }
    void field(const char* n, int& v) override {
        if (depth_ == 0) floats[n] = float(v);
    }
    void field(const char* n, float& v) override {
        if (depth_ == 0) floats[n] = v;
    }
    void field(const char* n, double& v) override {
        if (depth_ == 0) floats[n] = float(v);
    }
    void field(const char*, std::string&) override {}
    void field(const char*, vec2&) override {}
    void field(const char*, vec3&) override {}
    void field(const char*, vec4&) override {}
    void field(const char*, quat&) override {}
    // A reference is stored both as its object and as its component, so callers can ask for either
    // under the same name.
    void field(const char* n, RefSlot& v) override {
        if (depth_ != 0) return;
        objects[n] = v.target();
        components[n] = v.targetComponent();
    }
    void field(const char*, AssetSlot&) override {}
    void field(const char*, ListSlot&) override {}
    void field(const char*, EnumSlot&) override {}
    // A counter and not a flag, because structs can nest: reading resumes only when the outermost
    // one has closed.
    void beginStruct(const char*) override { ++depth_; }
    void endStruct() override { --depth_; }

    // An absent name reads as false, which lets one set of names serve hunters of different
    // classes.
    bool flag(const char* n) const {
        auto it = bools.find(n);
        return it != bools.end() && it->second;
    }
    float number(const char* n, float def = 0) const {
        auto it = floats.find(n);
        return it == floats.end() ? def : it->second;
    }
    Object* object(const char* n) const {
        auto it = objects.find(n);
        return it == objects.end() ? nullptr : it->second;
    }
    // The result is null both when the field is absent and when it refers to a component of
    // another type.
    template <class T> T* component(const char* n) const {
        auto it = components.find(n);
        return it == components.end() ? nullptr : dynamic_cast<T*>(it->second);
    }

private:
    int depth_ = 0;
};

// The hunter's brain on its object: the component whose type ends in "AI".
Component* brainOf(Object& o) {
    for (auto& c : o.components()) {
        const std::string t = c->typeName();
        // The size test must come first: for a one-letter name, size() - 2 would wrap round and
        // compare() would throw. The first live match wins.
        if (t.size() >= 2 && t.compare(t.size() - 2, 2, "AI") == 0 && !c->destroyed()) return c.get();
    }
    return nullptr;
}

// The result is a snapshot: flags and numbers are copies, but objects and components are raw
// pointers, so it should be used at once and not kept across frames. State is visited after the
// fields and wins on a shared name.
FieldReader read(Component& c) {
    FieldReader r;
    c.reflectFields(r);
    c.reflectState(r);
    return r;
}

// Names have the form class, dot, flag, as in 追击音.被敌人发现. An unknown name, or a flag that is not a
// bool, reads as false.
bool flagValue(const std::string& name) {
    for (auto& f : FlagRegistry::instance().entries())
        if (f.name == name)
            if (auto* b = std::get_if<bool*>(&f.value)) return **b;
    return false;
}

猎人视角::状态 stateFrom(const FieldReader& r) {
    using S = 猎人视角::状态;
    // The order of the tests is the priority, since several flags can be up together: any of these
    // outranks being pinned, blinded, chasing or listening.
    for (const char* k : {"死亡", "被枪杀", "被弩扎", "被冰冻陷阱杀", "被桑拿房杀", "受伤", "在桑拿房内"})
        if (r.flag(k)) return S::被击倒;
    if (r.flag("被固定")) return S::被固定;
    if (r.flag("正在捂眼")) return S::捂眼;
    // A chase whose time ran out is the search where it lost the player.
    if (r.flag("追击玩家")) return r.number("追击时间", 1) > 0 ? S::追击 : S::搜索;
    // Here the missing number defaults to 0, so a hunter with no search timer is shown as heading
    // for the noise.
    if (r.flag("听到声音")) return r.number("搜索时间") > 0 ? S::搜索 : S::去声音处;
    return S::巡逻;
}

双语 stateText(猎人视角::状态 s) {
    using S = 猎人视角::状态;
    switch (s) {
    case S::巡逻: return {"patrol", "巡逻"};
    case S::追击: return {"chase", "追击"};
    case S::搜索: return {"search", "搜索"};
    case S::去声音处: return {"going to a noise", "去听到的声音"};
    case S::被击倒: return {"knocked out", "被击倒"};
    case S::捂眼: return {"blinded", "捂眼"};
    case S::被固定: return {"pinned", "被固定"};
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new state lacks its text.
    return {"?", "?"};
}

ImU32 stateColour(猎人视角::状态 s) {
    using S = 猎人视角::状态;
    switch (s) {
    case S::追击: return IM_COL32(255, 60, 50, 255);
    case S::搜索: return IM_COL32(255, 170, 40, 255);
    case S::去声音处: return IM_COL32(255, 230, 60, 255);
    case S::被击倒: return IM_COL32(150, 150, 150, 255);
    // Patrolling, blinded and pinned hunters share this blue.
    default: return IM_COL32(120, 200, 255, 255);
    }
}

// The day controller's count of mornings.
std::optional<int> dayNumber(World& w) {
    // The first component of that type name gives the count. Without a scene or such a component
    // the result is empty, which the caller must tell apart from day 0.
    if (Scene* sc = w.scene())
        for (auto& o : sc->objects())
            for (auto& c : o->components())
                if (std::string_view(c->typeName()) == "开始新一天") return int(read(*c).number("天数"));
    return std::nullopt;
}

}  // namespace

const char* 猎人视角::状态名(状态 s) { return stateText(s).英文.data(); }

// The list is built anew from the live scene on each call and holds raw object pointers, so use it
// within the frame. A tagged object without a brain is left out.
std::vector<猎人视角::猎人> 猎人视角::猎人们() const {
    std::vector<猎人> out;
    for (const char* tag : kHunterTags)
        for (Object* o : world_.findAllWithTag(tag)) {
            Component* brain = brainOf(*o);
            if (!brain) continue;
            const FieldReader r = read(*brain);
            猎人 h;
            h.object = o;
            h.tag = tag;
            h.state = stateFrom(r);
            // Either name counts as sight; the one a hunter's class lacks reads as false.
            h.sees = r.flag("看见玩家") || r.flag("可以看到玩家");
            h.target = r.object("目标");
            out.push_back(h);
        }
    return out;
}

void 猎人视角::phase(Phase p) {
    // Recording runs even while the view is hidden, so places found earlier are there when it is
    // switched on.
    if (p == Phase::EndFrame) 记录();
    // After the UI opened the overlay frame (it comes earlier in the list), before it closes.
    if (p == Phase::OverlayBegin && 显示) 画();
}

void 猎人视角::记录() {
    for (const char* tag : kHunterTags)
        for (Object* o : world_.findAllWithTag(tag)) {
            Component* brain = brainOf(*o);
            // The flag can stay up for many frames, so this point is passed again and again for
            // one discovery; the distance test below keeps the list from growing.
            if (!brain || !read(*brain).flag("发现玩家躲藏")) continue;
            Object* player = world_.find("Player");
            if (!player) continue;
            const vec3 at = player->position();
            bool known = false;
            // A place is known if the same hunter has one less than 1.5 away: a player 1 unit off
            // adds nothing, 2 units off adds an entry. Another hunter gets an entry of its own.
            for (auto& k : 记住的躲藏) known = known || (k.hunter.get() == o && glm::distance(k.position, at) < 1.5f);
            if (known) continue;
            const char* kind = flagValue("躲藏模块.躲藏床")     ? "bed"
                               : flagValue("躲藏模块.躲藏车")   ? "car"
                               : flagValue("躲藏模块.躲藏箱子") ? "box"
                                                                : "hiding";
            // The hunter is held by Ref, not by pointer, because the entry stays until the scene
            // unloads and the hunter may be gone before then.
            记住的躲藏.push_back({Ref<Object>(o), at, kind});
        }
}

void 猎人视角::画() {
    auto* renderer = world_.subsystem<Renderer>();
    auto* ui = world_.subsystem<UiSystem>();
    // The camera may be null. The helpers below then draw nothing in the world, but the corner
    // text still appears.
    Camera* cam = renderer ? renderer->showingCamera() : nullptr;
    if (!ui || !ui->inOverlayPass()) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float h = ImGui::GetIO().DisplaySize.y;
    const Settings& settings = world_.settings();
    auto text = [&](ImVec2 at, ImU32 colour, const std::string& s) {
        // The labels mix Chinese and object names, so their characters are requested here; new
        // ones are in the atlas by the next frame.
        ui->useText(s);
        // The dark copy, one pixel off, goes first so that the coloured text lies over its own
        // shadow.
        dl->AddText(ImVec2(at.x + 1, at.y + 1), IM_COL32(0, 0, 0, 200), s.c_str());
        dl->AddText(at, colour, s.c_str());
    };
    // Screen points are bottom-left; ImGui's top-left. Lines behind the camera are cut at its near plane.
    auto screen = [&](vec3 p, ImVec2& out) {
        // The caller must have checked cam. The point is written even when the result is false;
        // with a height of 1080, a y of 1000 becomes 80.
        const vec3 s = cam->worldToScreenPoint(p);
        out = ImVec2(s.x, h - s.y);
        return s.z > cam->nearClip;
    };
    auto line = [&](vec3 a, vec3 b, ImU32 colour, float width) {
        if (!cam) return;
        const mat4 view = cam->worldToCameraMatrix();
        vec3 ea = vec3(view * vec4(a, 1)), eb = vec3(view * vec4(b, 1));
        // In view space the camera looks along -z, so a z greater than n is too close or behind.
        // The extra 1% puts cut ends just beyond the near plane, where they still project
        // properly.
        const float n = -cam->nearClip * 1.01f;
        if (ea.z > n && eb.z > n) return;
        // Slides the hidden end along the line to depth n. With ea.z 1, eb.z -3 and n -0.3 the
        // factor is 2.7 / 4 = 0.675. One end is past n and the other is not, so the divisor is
        // never zero.
        if (ea.z > n) ea = eb + (ea - eb) * ((n - eb.z) / (ea.z - eb.z));
        if (eb.z > n) eb = ea + (eb - ea) * ((n - ea.z) / (eb.z - ea.z));
        // screen() takes world points, so the cut ends go back through the inverse view.
        const mat4 back = glm::inverse(view);
        ImVec2 sa, sb;
        screen(vec3(back * vec4(ea, 1)), sa);
        screen(vec3(back * vec4(eb, 1)), sb);
        dl->AddLine(sa, sb, colour, width);
    };
    auto marker = [&](vec3 p, ImU32 colour, const std::string& label) {
        ImVec2 s;
        // Unlike a line, a marker is a single point: it is either in front of the near plane or
        // dropped whole.
        if (!cam || !screen(p, s)) return;
        dl->AddCircle(s, 7, colour, 12, 2.5f);
        dl->AddLine(ImVec2(s.x - 10, s.y), ImVec2(s.x + 10, s.y), colour, 1.5f);
        dl->AddLine(ImVec2(s.x, s.y - 10), ImVec2(s.x, s.y + 10), colour, 1.5f);
        if (!label.empty()) text(ImVec2(s.x + 10, s.y - 8), colour, label);
    };

    Object* player = world_.find("Player");
    const NavDebug* nav = nullptr;
    if (auto* n = world_.subsystem<Navigation>()) nav = &n->debug();

    for (const 猎人& hunter : 猎人们()) {
        Object& o = *hunter.object;
        // brainOf() can't be null here: 猎人们() has just listed only hunters that have a brain.
        const FieldReader r = read(*brainOf(o));
        const ImU32 colour = stateColour(hunter.state);
        // Her eyes: the projecting camera she sees through, out to her sight range.
        Camera* eyes = r.component<Camera>("摄像机");
        if (!eyes) eyes = o.getComponentInChildren<Camera>(true);
        // Without a camera the sight line starts 1.6 above the hunter's origin, and no frustum is
        // drawn.
        const vec3 eye = eyes ? eyes->object()->position() : o.position() + vec3(0, 1.6f, 0);
        if (eyes) {
            float range = r.number("发现距离", 100);
            // Above 40 the field is taken as a squared distance: 100 becomes 10, while 400 becomes
            // 20 and is cut to 12. The clamp keeps the frustum between 1 and 12 long.
            range = std::clamp(range > 40 ? std::sqrt(range) : range, 1.0f, 12.0f);
            vec3 far[4];
            // The corners run round the rectangle, so joining each to the next, with % 4 closing
            // the loop, outlines the far face.
            const vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const vec3 fwd = eyes->object()->forward();
            for (int i = 0; i < 4; ++i) {
                const Ray ray = eyes->viewportPointToRay(corners[i]);
                // Dividing by the cosine to the forward axis puts all four corners at the same
                // depth, which makes the far face flat: at 60 degrees off axis the edge is twice
                // the range. The floor of 0.05 limits the stretch to 20 times.
                const float along = std::max(glm::dot(ray.direction, fwd), 0.05f);
                far[i] = eye + ray.direction * (range / along);
            }
            const ImU32 fc = hunter.sees ? IM_COL32(60, 255, 90, 170) : IM_COL32(255, 255, 255, 110);
            for (int i = 0; i < 4; ++i) {
                line(eye, far[i], fc, 1.2f);
                line(far[i], far[(i + 1) % 4], fc, 1.2f);
            }
        }
        // The line to the player: green while it sees.
        Object* target = r.object("玩家相机") ? r.object("玩家相机") : (player ? world_.find("Main Camera") : nullptr);
        // The line aims at a camera first and at the player's own object only when none was found.
        if (!target) target = player;
        if (target && target->activeInHierarchy())
            line(eye, target->position(), hunter.sees ? IM_COL32(40, 255, 60, 255) : IM_COL32(255, 60, 60, 150),
                 hunter.sees ? 3.0f : 1.2f);
        // Its path and where it heads.
        if (nav)
            for (const auto& a : nav->agents)
                if (a.object.get() == &o)
                    for (size_t i = 0; i + 1 < a.corners.size(); ++i)
                        line(a.corners[i], a.corners[i + 1], IM_COL32(255, 200, 40, 230), 2.5f);
        if (auto* agent = o.getComponent<NavMeshAgent>(); agent && agent->hasPath())
            marker(agent->destination(), IM_COL32(255, 200, 40, 255), "");
        // The player and the end of the sight line are left out, as the line above already shows
        // them.
        if (hunter.target && hunter.target != player && hunter.target != target)
            marker(hunter.target->position(), IM_COL32(255, 200, 40, 255), hunter.target->name());
        // Its name and state above its head.
        ImVec2 s;
        // cam is tested first because screen() uses it unchecked.
        if (cam && screen(o.position() + vec3(0, 2.1f, 0), s)) {
            const std::string label =
                hunter.tag + ": " +
                std::string(按语言或英文(settings, stateText(hunter.state).英文, stateText(hunter.state).中文));
            text(ImVec2(s.x - 40, s.y - 16), colour, label);
        }
    }
    // An entry whose hunter no longer exists is skipped, since the label needs its tag.
    for (auto& k : 记住的躲藏)
        if (k.hunter) marker(k.position, IM_COL32(200, 110, 255, 255), k.hunter->tag() + " knows: " + k.kind);
    for (Object* n : world_.findAllWithTag("noiseobject")) marker(n->position(), IM_COL32(255, 240, 80, 255), "noise");
    for (Object* n : world_.findAllWithTag("Grandpanoiseobject"))
        marker(n->position(), IM_COL32(255, 150, 80, 255), "grandpa noise");

    // The day in the top-left corner.
    std::vector<std::string> lines;
    // 天数 counts the mornings gone by: 0 is the first morning.
    if (auto day = dayNumber(world_))
        lines.push_back("morning " + std::to_string(*day + 1) + " (天数 " + std::to_string(*day) + ")");
    {
        std::string present = "hunters:";
        // Only settings other than zero are listed. They may differ from the count that follows,
        // which is of tagged hunters with a brain in the scene now.
        for (const char* key : {设置::奶奶, 设置::爷爷, 设置::Morv妈, 设置::Morv姐, 设置::骷髅, 设置::老鼠})
            if (int v = settings.getInt(key)) present += std::string(" ") + key + "=" + std::to_string(v);
        lines.push_back(present + " (" + std::to_string(猎人们().size()) + " in play)");
        std::string locks = "locks undone:";
        bool any = false;
        for (auto& f : FlagRegistry::instance().entries())
            if (f.name.rfind("尝试通关.", 0) == 0)
                if (auto* b = std::get_if<bool*>(&f.value); b && **b) {
                    locks += " " + f.name.substr(std::string("尝试通关.").size());
                    any = true;
                }
        lines.push_back(any ? locks : locks + " none");
        std::string state;
        // These flags are listed only while raised, and with none up the whole line is left out.
        for (const char* f : {"躲藏模块.躲藏", "追击音.被敌人发现", "玩家死亡.玩家死亡判断"})
            if (flagValue(f)) state += std::string(state.empty() ? "" : ", ") + f;
        if (!state.empty()) lines.push_back(state);
    }
    float y = 8, w = 0;
    // The widest line is measured before any is drawn, because the backing box must go under the
    // text. Three lines give a box down to y 66, with the last text starting at 44.
    for (auto& l : lines) w = std::max(w, ImGui::CalcTextSize(l.c_str()).x);
    dl->AddRectFilled(ImVec2(4, 4), ImVec2(w + 16, 12 + 18 * float(lines.size())), IM_COL32(0, 0, 0, 150), 4);
    for (auto& l : lines) {
        text(ImVec2(10, y), IM_COL32(230, 230, 230, 255), l);
        y += 18;
    }
}

namespace {
// The subsystem is added whether or not the option is set; the option only decides if it starts
// visible, so the developer panel can still switch it on later.
const engine::GameInstallerRegistrar kAiView("ai view", [](engine::World& world, const engine::AppOptions& o) {
    auto view = std::make_unique<猎人视角>(world);
    view->显示 = o.aiView;
    world.addSubsystem(std::move(view));
});
}  // namespace

}  // namespace game
