#include "game/bot/evade.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/skeleton_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/player/hiding.h"

namespace bot {

namespace {
// The player runs at about this (units a second) on the flat.
constexpr float kMySpeed = 5.5f;
// She catches at her reach (2.3) once she sees; the bot keeps this much more floor between them.
constexpr float kKeepOff = 3.2f;

template <class AI>
void addHunter(std::vector<Hunter>& out, engine::World& w, const char* name) {
    engine::Object* o = w.find(name);
    if (!o || !o->activeInHierarchy()) return;
    AI* ai = o->getComponent<AI>();
    if (!ai || !ai->enabled()) return;
    if constexpr (requires { ai->死亡; })
        if (ai->死亡) return;
    Hunter h;
    h.body = o;
    h.eye = ai->摄像机.get();
    h.playerCamera = ai->玩家相机.get();
    h.goal = ai->目标.get();
    h.range2 = ai->发现距离;
    h.speed = std::max(ai->追击速度, 1.0f);
    h.chasing = ai->追击玩家;
    h.sees = ai->看见玩家;
    if (h.eye && h.playerCamera) out.push_back(h);
}

float flat(engine::vec3 a, engine::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Distance from p to the polyline, on the flat, where the heights are near.
float offPath(engine::vec3 p, const std::vector<engine::vec3>& path) {
    float best = 1e9f;
    for (size_t i = 1; i < path.size(); ++i) {
        if (std::abs(path[i].y - p.y) > 2.5f && std::abs(path[i - 1].y - p.y) > 2.5f) continue;
        const engine::vec2 P(p.x, p.z), A(path[i - 1].x, path[i - 1].z), B(path[i].x, path[i].z), AB = B - A;
        const float len2 = glm::dot(AB, AB);
        const float t = len2 < 1e-6f ? 0 : std::clamp(glm::dot(P - A, AB) / len2, 0.f, 1.f);
        best = std::min(best, glm::length(P - (A + AB * t)));
    }
    return best;
}

}  // namespace

std::vector<Hunter> huntersIn(engine::World& world) {
    std::vector<Hunter> hs;
    addHunter<奶奶AI>(hs, world, "奶奶");
    addHunter<爷爷AI>(hs, world, "爷爷");
    addHunter<骷髅AI>(hs, world, "骷髅");
    addHunter<Morv妈AI>(hs, world, "Morv妈");
    return hs;
}

Evader::Evader(Walker& w, std::function<void(const std::string&)> note) : w_(w), note_(std::move(note)) {}

bool Evader::lineFrom(const Hunter& h, engine::vec3 to) const {
    auto* physics = w_.world.subsystem<engine::Physics>();
    if (!physics) return false;
    const engine::vec3 eye = h.eye->object()->position();
    engine::RaycastHit hit;
    if (!physics->linecast(eye, to, &hit) || !hit.object) return true;
    if (hit.object == h.playerCamera || hit.object->name() == h.playerCamera->name()) return true;
    for (const engine::Object* o = hit.object; o; o = o->parent())
        if (o == w_.player) return true;  // the player himself is no screen
    return glm::distance(hit.point, to) < 0.3f;
}

float Evader::pathLength(engine::vec3 a, engine::vec3 b, std::vector<engine::vec3>* corners) const {
    auto* nav = w_.world.subsystem<engine::Navigation>();
    std::vector<engine::vec3> local;
    std::vector<engine::vec3>& c = corners ? *corners : local;
    c.clear();
    if (!nav || !nav->calculatePath(a, b, c)) return 1e4f;
    float l = 0;
    for (size_t i = 1; i < c.size(); ++i) l += glm::distance(c[i - 1], c[i]);
    return l;
}

// Chasing, and near enough by the floor to be on him soon: farther off, the errand goes on.
bool Evader::chasesNear(const Hunter& h) {
    if (!h.chasing) return false;
    const engine::vec3 me = w_.player->position(), her = h.body->position();
    if (glm::distance(me, her) < 14.0f) return true;
    return pathLength(her, me) < 26.0f;
}

std::string Evader::danger() {
    if (!w_.player) return {};
    std::string why;
    for (const Hunter& h : huntersIn(w_.world)) {
        if (h.sees) return h.body->name() + " sees the player";
        if (chasesNear(h)) why = h.body->name() + " chases from near";
    }
    return why;
}

void Evader::watch() {
    if (!armed || busy_ || !w_.player || 躲藏模块::躲藏) return;
    // A chaser far off is looked at less often (her path is the dear part).
    if (++frame_ % 3 != 0) {
        bool sees = false;
        for (const Hunter& h : huntersIn(w_.world)) sees = sees || h.sees;
        if (!sees) return;
    }
    if (danger().empty()) return;
    w_.pad.release();
    throw Interrupt{Interrupt::Chased};
}

const Hunter* Evader::primary(const std::vector<Hunter>& hs) const {
    const Hunter* best = nullptr;
    float bestD = 1e9f;
    auto rank = [](const Hunter& h) { return h.sees ? 0 : (h.chasing ? 1 : 2); };
    for (const Hunter& h : hs) {
        const float d = glm::distance(h.body->position(), w_.player->position());
        if (!best || rank(h) < rank(*best) || (rank(h) == rank(*best) && d < bestD)) {
            best = &h;
            bestD = d;
        }
    }
    return best;
}

// He walks the path (stopping at each closed door to open it) while she walks straight at him:
// the least floor between them on the way, and where she stands when he arrives. A locked door
// on the path leaves no way.
float Evader::pursuit(const std::vector<engine::vec3>& path, const Hunter& h, engine::vec3 her, engine::vec3* herAtEnd, float* arrival) const {
    if (path.size() < 2) return 0;
    for (const engine::vec3& c : path)
        if (!insideTheHouse(c)) return 0;
    // The doors along the path, by how far along it they stand.
    std::vector<float> doorsAt;
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
    for (const char* tag : {"innerdoorClosed", "smalldoorClosed", "steeldoorClosed", "桑拿房关门", "garde1Closed", "innerdoorLocked",
                            "smalldoorLocked", "exitdoor"})
        for (engine::Object* d : w_.world.findAllWithTag(tag)) {
            const engine::vec3 at = Walker::aimPoint(*d);
            float s = 0;
            for (size_t i = 1; i < path.size(); ++i) {
                const float len = glm::distance(path[i - 1], path[i]);
                if (offPath(at, {path[i - 1], path[i]}) < 1.2f && std::abs(at.y - path[i].y) < 3.0f) {
                    // The mesh runs through every door; a locked one (the front door too) is no way.
                    if (std::string_view(tag).find("Locked") != std::string_view::npos || std::string_view(tag) == "exitdoor") return 0;
                    const engine::vec2 A(path[i - 1].x, path[i - 1].z), B(path[i].x, path[i].z), P(at.x, at.z);
                    const float t = len > 1e-3f ? std::clamp(glm::dot(P - A, B - A) / (len * len), 0.f, 1.f) : 0.f;
                    doorsAt.push_back(s + t * len);
                    break;
                }
                s += len;
            }
        }
    std::sort(doorsAt.begin(), doorsAt.end());
    const float dt = 0.1f, v = h.speed * 1.05f;
    // Turning round first costs him a moment.
    const engine::vec3 f = w_.camera->forward(), first = path[1] - path[0];
    float stall = glm::dot(engine::vec2(f.x, f.z), engine::vec2(first.x, first.z)) < 0 ? 0.3f : 0.0f;
    std::vector<engine::vec3> herPath;
    size_t herNext = 0;
    float replan = 0;
    constexpr float kReplan = 0.6f;
    size_t seg = 1, door = 0;
    float along = 0, s = 0, least = 1e9f;
    engine::vec3 me = path[0];
    int k = 0;
    for (; k < 600 && seg < path.size(); ++k) {
        if (stall > 0) {
            stall -= dt;
        } else {
            float step = kMySpeed * dt;
            while (step > 0 && seg < path.size()) {
                const float len = glm::distance(path[seg - 1], path[seg]);
                if (door < doorsAt.size() && doorsAt[door] <= s + along + step) {
                    step = std::max(0.f, doorsAt[door] - s - along);
                    stall = 1.8f;
                    ++door;
                }
                if (along + step < len) {
                    along += step;
                    step = 0;
                } else {
                    step -= len - along;
                    s += len;
                    along = 0;
                    ++seg;
                }
                if (stall > 0) break;
            }
            if (seg < path.size()) {
                const float len = glm::distance(path[seg - 1], path[seg]);
                me = path[seg - 1] + (path[seg] - path[seg - 1]) * (len > 1e-4f ? along / len : 0.f);
            } else {
                me = path.back();
            }
        }
        // She walks the floor to where he is (round the bed, up the stairs), her way looked up again
        // now and then as he moves on.
        if (replan <= 0 || herNext >= herPath.size()) {
            if (pathLength(her, me, &herPath) > 1e3f || herPath.size() < 2) herPath = {her, me};
            herNext = 1;
            replan = kReplan;
        }
        replan -= dt;
        for (float go = v * dt; go > 0 && herNext < herPath.size();) {
            const engine::vec3 to = herPath[herNext] - her;
            const float d = glm::length(to);
            if (d <= go) {
                her = herPath[herNext++];
                go -= d;
            } else {
                her += to / d * go;
                go = 0;
            }
        }
        if (std::abs(me.y - her.y) < 3.0f) least = std::min(least, flat(me, her));
    }
    if (herAtEnd) *herAtEnd = her;
    if (arrival) *arrival = float(k) * dt;
    (void)total;
    return least;
}

std::vector<Evader::Spot> Evader::spots(const Hunter& h) {
    std::vector<Spot> out, risky;
    auto* nav = w_.world.subsystem<engine::Navigation>();
    if (!nav) return out;
    const engine::vec3 me = w_.player->position(), her = h.body->position();
    const float eyeUp = w_.camera->position().y - me.y;
    const float ratio = (h.speed + 0.4f) / kMySpeed;
    for (float r : {3.0f, 5.0f, 8.0f, 12.0f, 17.0f, 23.0f, 30.0f})
        for (int i = 0; i < 16; ++i) {
            const float a = float(i) * 0.3926991f + (r > 10 ? 0.19f : 0.0f);
            engine::vec3 at;
            if (!nav->samplePosition(me + engine::vec3(std::cos(a) * r, 0, std::sin(a) * r), 1.5f, at)) continue;
            if (std::abs(at.y - me.y) > 2.5f || flat(at, me) < 1.5f) continue;
            if (std::any_of(out.begin(), out.end(), [&](const Spot& s) { return glm::distance(s.at, at) < 1.5f; })) continue;
            std::vector<engine::vec3> corners;
            Spot s;
            s.at = at;
            s.mine = pathLength(me, at, &corners);
            if (s.mine > 1e3f || corners.size() < 2) continue;
            engine::vec3 herThen;
            float arrival = 0;
            s.least = pursuit(corners, h, her, &herThen, &arrival);
            if (s.least < kKeepOff) {
                risky.push_back(s);
                continue;
            }
            // She follows him there by the floor: where she is on her way when he arrives.
            std::vector<engine::vec3> hersPath;
            s.hers = std::min(pathLength(her, at, &hersPath), 200.0f);
            if (s.hers < 200.0f) {
                float togo = h.speed * 1.05f * arrival;
                herThen = hersPath.back();
                for (size_t j = 1; j < hersPath.size(); ++j) {
                    const float len = glm::distance(hersPath[j - 1], hersPath[j]);
                    if (togo <= len) {
                        herThen = hersPath[j - 1] + (hersPath[j] - hersPath[j - 1]) * (len > 1e-4f ? togo / len : 0.f);
                        break;
                    }
                    togo -= len;
                }
            }
            s.herThen = herThen;
            s.outOfLine = !lineFrom(h, at + engine::vec3(0, eyeUp, 0));
            // Her floor still to go when he gets there, a spot she cannot see, and some way off.
            s.score = s.hers - ratio * s.mine + (s.outOfLine ? 8.0f : 0.0f) + 0.25f * std::min(s.mine, 20.0f);
            out.push_back(s);
        }
    // Nowhere safe: the way that keeps her farthest on the way there (a side door rather than the corner).
    if (out.empty() && !risky.empty()) {
        for (Spot& r : risky) r.score = r.least * 10.0f + (r.outOfLine ? 5.0f : 0.0f) + std::min(r.mine, 10.0f) * 0.2f;
        return risky;
    }
    // A spot is only as good as the way on from it: the best few are looked past once (a room
    // with one door is a trap once she stands in it).
    std::sort(out.begin(), out.end(), [](const Spot& a, const Spot& b) { return a.score > b.score; });
    for (size_t k = 0; k < out.size() && k < 6; ++k) {
        Spot& s = out[k];
        float onward = -1e9f;
        for (float r : {6.0f, 11.0f, 16.0f})
            for (int i = 0; i < 12; ++i) {
                const float a = float(i) * 0.5235988f;
                engine::vec3 at;
                if (!nav->samplePosition(s.at + engine::vec3(std::cos(a) * r, 0, std::sin(a) * r), 1.5f, at)) continue;
                if (std::abs(at.y - s.at.y) > 2.5f || flat(at, s.at) < 3.0f) continue;
                std::vector<engine::vec3> corners;
                const float mine = pathLength(s.at, at, &corners);
                if (mine > 1e3f || corners.size() < 2 || pursuit(corners, h, s.herThen, nullptr, nullptr) < kKeepOff) continue;
                onward = std::max(onward, std::min(pathLength(s.herThen, at), 200.0f) - ratio * mine);
            }
        s.score += onward < -1e8f ? -40.0f : 0.3f * std::min(onward, 40.0f);
    }
    return out;
}

bool Evader::flee(const Hunter& h) {
    std::vector<Spot> c = spots(h);
    if (c.empty()) {
        // Cornered: straight past her is no way; away from her as far as the floor goes.
        note_("chased: cornered");
        const engine::vec3 me = w_.player->position(), her = h.body->position();
        engine::vec3 away = me - her;
        away.y = 0;
        away = glm::length(away) > 1e-3f ? glm::normalize(away) : engine::vec3(1, 0, 0);
        w_.walkTo(me.x + away.x * 4, me.z + away.z * 4, 0.5f, 0.8, 0);
        return false;
    }
    const Spot& best = *std::max_element(c.begin(), c.end(), [](const Spot& a, const Spot& b) { return a.score < b.score; });
    note_("chased: run");
    w_.goNear(best.at, 1.2f, std::min(2.0, best.mine / kMySpeed + 0.5));
    return true;
}

bool Evader::tryHide(const Hunter& h) {
    auto* nav = w_.world.subsystem<engine::Navigation>();
    if (!nav) return false;
    const engine::vec3 me = w_.player->position(), her = h.body->position();
    const float ratio = (h.speed + 0.4f) / kMySpeed;
    躲藏模块* best = nullptr;
    float bestMine = 1e9f;
    for (躲藏模块* m : w_.world.findComponents<躲藏模块>()) {
        if (m->汽车 || !m->object()->activeInHierarchy()) continue;
        // Walked to where one stands getting out (the place itself is off the mesh, on the bed).
        engine::vec3 at = m->出来位置 ? m->出来位置->position() : m->object()->position();
        if (std::abs(at.y - me.y) > 3.5f || !nav->samplePosition(at, 2.5f, at)) continue;
        std::vector<engine::vec3> corners;
        const float mine = pathLength(me, at, &corners);
        if (mine > 30.0f || pursuit(corners, h, her, nullptr, nullptr) < kKeepOff) continue;
        // He must be in before she is near enough to see him go in: out of her sight now, a few
        // steps ahead of her will do; in it, out of her range.
        if (pathLength(her, at) - ratio * mine < (h.sees ? std::sqrt(h.range2) + 2.0f : 5.0f)) continue;
        if (mine < bestMine) {
            bestMine = mine;
            best = m;
        }
    }
    if (!best) return false;
    note_("chased: hide in " + best->object()->name());
    engine::vec3 at = best->出来位置 ? best->出来位置->position() : best->object()->position();
    nav->samplePosition(at, 2.5f, at);
    w_.goNear(at, 0.8f, bestMine / kMySpeed + 3.0);
    const engine::vec3 place = best->object()->position();
    for (int i = 0; i < 30 && !best->在当前位置; ++i) {
        w_.pad.forward = w_.aimStep(place, 20);
        w_.step();
    }
    w_.pad.forward = false;
    if (!best->在当前位置) return false;
    // In only unseen, and with no clear line from her (she would see him go in).
    for (const Hunter& o : huntersIn(w_.world))
        if (o.sees || (lineFrom(o, o.playerCamera->position()) && glm::distance(o.body->position(), w_.player->position()) < 16.0f)) return false;
    w_.pad.taps = {engine::Key::R};
    w_.step();
    w_.runFor(0.3);
    if (!躲藏模块::躲藏) return false;
    waitHidden();
    return true;
}

// Out again once nobody chases and every hunter is far or has no line to the way out.
void Evader::waitHidden() {
    const double since = w_.world.time().time();
    躲藏模块* place = nullptr;
    for (躲藏模块* m : w_.world.findComponents<躲藏模块>())
        if (m->在当前位置) place = m;
    while (躲藏模块::躲藏) {
        w_.step();
        const double t = w_.world.time().time() - since;
        if (t < 4) continue;
        const engine::vec3 exit = place && place->出来位置 ? place->出来位置->position() : w_.player->position();
        bool clear = true;
        for (const Hunter& h : huntersIn(w_.world)) {
            const float d = glm::distance(h.body->position(), exit);
            if (h.chasing || d < 8.0f || (d < 16.0f && lineFrom(h, exit + engine::vec3(0, 2.0f, 0)))) clear = false;
        }
        if (clear || t > 120) {
            note_("out of hiding");
            w_.pad.taps = {engine::Key::R};
            w_.step();
            w_.runFor(0.6);
            return;
        }
    }
}

void Evader::evade(double limit) {
    Busy busy(busy_);
    const double end = w_.world.time().time() + limit;
    double calmSince = w_.world.time().time();
    while (w_.world.time().time() < end) {
        if (躲藏模块::躲藏) {
            waitHidden();
            continue;
        }
        const std::string why = danger();
        if (why.empty()) {
            // A moment more: she may come round the corner she was lost at.
            if (w_.world.time().time() - calmSince > 1.0) return;
            w_.step();
            continue;
        }
        calmSince = w_.world.time().time();
        const std::vector<Hunter> hs = huntersIn(w_.world);
        const double before = w_.world.time().time();
        if (const Hunter* h = primary(hs); h && !tryHide(*h)) flee(*h);
        // At least a frame each turn: a flight to where he already stands plays none, and the
        // same world would ask the same again for ever.
        if (w_.world.time().time() == before) w_.step();
    }
}

}  // namespace bot
