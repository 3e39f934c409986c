#include "game/bot/walker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/skeleton_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/fixtures/door_controller.h"
#include "game/items/pickup.h"
#include "game/player/player_death.h"

namespace bot {

namespace {
float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
std::string point(engine::vec3 p) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return b;
}
// The layers the interaction ray ignores (the player, triggers, the hunters' own).
const auto kRayMask = [] { return engine::everyLayerExcept({3, 5, 7, 9, 10, 11, 13}); };
}  // namespace

Walker::Walker(engine::World& w, Pad& p, std::function<bool()> frame) : world(w), pad(p), frame_(std::move(frame)) {}

void Walker::refresh() {
    // The walker's paths keep the player's width (the mesh for it is baked once a scene is in).
    if (auto* nav = world.subsystem<engine::Navigation>(); nav && nav->hasMesh() && !nav->hasPlayerMesh()) nav->preparePlayerMesh();
    player = world.find("Player");
    camera = world.find("Main Camera");
    pickup = nullptr;
    doors = nullptr;
    if (engine::Object* c = world.find("玩家交互")) {
        pickup = c->getComponent<拾取>();
        doors = c->getComponent<玩家开关门>();
    }
}

bool Walker::awaken(double limit) {
    const double end = world.time().time() + limit;
    for (;;) {
        refresh();
        if (player && camera && pickup && doors && !玩家死亡::玩家死亡判断) break;
        if (world.time().time() > end) return fail("the player never woke up");
        // The last catch's ending returns to the menu: nobody wakes there, so no use waiting out the limit.
        if (world.sceneName() == "Menu1") return fail("the game went back to the menu");
        if (!frame_()) throw Interrupt{Interrupt::RunOver};
    }
    runFor(0.5);
    return true;
}

void Walker::step() {
    if (!frame_()) throw Interrupt{Interrupt::RunOver};
    refresh();
    if (afterFrame) afterFrame();
    // Climbing a window hands the player to its own rig for a moment: wait for him to come back.
    for (const double back = world.time().time() + 10; !玩家死亡::玩家死亡判断 && !(player && camera && pickup) && world.time().time() < back;) {
        if (!frame_()) throw Interrupt{Interrupt::RunOver};
        refresh();
        if (afterFrame) afterFrame();
    }
    if (玩家死亡::玩家死亡判断 || !player || !camera || !pickup) {
        pad.release();
        throw Interrupt{Interrupt::Caught};
    }
    if (watchHunters && chased()) {
        pad.release();
        throw Interrupt{Interrupt::Chased};
    }
}

void Walker::tick() {
    if (!frame_()) throw Interrupt{Interrupt::RunOver};
    refresh();  // a scene change takes the player away
    if (afterFrame) afterFrame();
}

void Walker::runFor(double s) {
    const double end = world.time().time() + s;
    while (world.time().time() < end) step();
}

bool Walker::fail(std::string why) {
    lastFailure = std::move(why);
    return false;
}

engine::Object* Walker::chaser() const {
    if (engine::Object* o = world.find("奶奶"))
        if (auto* ai = o->getComponent<奶奶AI>(); ai && ai->enabled() && ai->追击玩家) return o;
    if (engine::Object* o = world.find("爷爷"))
        if (auto* ai = o->getComponent<爷爷AI>(); ai && ai->enabled() && ai->追击玩家) return o;
    if (engine::Object* o = world.find("骷髅"))
        if (auto* ai = o->getComponent<骷髅AI>(); ai && ai->enabled() && ai->追击玩家) return o;
    if (engine::Object* o = world.find("Morv妈"))
        if (auto* ai = o->getComponent<Morv妈AI>(); ai && ai->enabled() && ai->追击玩家) return o;
    return nullptr;
}

bool Walker::chased() const { return chaser() != nullptr; }

bool Walker::seen() const {
    if (engine::Object* o = world.find("奶奶"))
        if (auto* ai = o->getComponent<奶奶AI>(); ai && ai->enabled() && ai->看见玩家) return true;
    if (engine::Object* o = world.find("爷爷"))
        if (auto* ai = o->getComponent<爷爷AI>(); ai && ai->enabled() && ai->看见玩家) return true;
    if (engine::Object* o = world.find("骷髅"))
        if (auto* ai = o->getComponent<骷髅AI>(); ai && ai->enabled() && ai->看见玩家) return true;
    if (engine::Object* o = world.find("Morv妈"))
        if (auto* ai = o->getComponent<Morv妈AI>(); ai && ai->enabled() && ai->看见玩家) return true;
    return false;
}

bool Walker::walkTo(float x, float z, float within, double limit, int detours) {
    const double end = world.time().time() + limit;
    engine::vec3 last = player->position();
    double since = world.time().time();
    int side = 1;
    while (world.time().time() < end) {
        const engine::vec3 p = player->position();
        if (std::hypot(x - p.x, z - p.z) < within) break;
        pad.forward = aimStep(engine::vec3(x, camera->position().y, z), 15);
        step();
        if (glm::distance(player->position(), last) > 0.3f) {
            last = player->position();
            since = world.time().time();
        } else if (world.time().time() - since > 0.6) {
            pad.forward = false;
            // A closed door is opened; anything else (an open door's leaf, a chair) is stepped round.
            if (!openDoorAhead(x, z)) {
                if (detours <= 0) break;  // no way on from here
                const engine::vec3 q = player->position();
                const engine::vec3 to = glm::normalize(engine::vec3(x - q.x, 0, z - q.z));
                const engine::vec3 aside = engine::vec3(-to.z, 0, to.x) * (1.4f * side) - to * 0.6f;
                walkTo(q.x + aside.x, q.z + aside.z, 0.4f, 3, 0);
                --detours;
                side = -side;
            }
            last = player->position();
            since = world.time().time();
        }
    }
    pad.forward = false;
    step();
    const engine::vec3 p = player->position();
    if (std::hypot(x - p.x, z - p.z) < within + 0.3f) return true;
    return fail("stuck at " + point(p) + " on the way to (" + std::to_string(x) + ", " + std::to_string(z) + ")");
}

bool Walker::openDoorAhead(float x, float z, float reach) {
    auto* physics = world.subsystem<engine::Physics>();
    if (!physics) return false;
    const engine::vec3 c = camera->position();
    const engine::vec3 dir = glm::normalize(engine::vec3(x - c.x, 0, z - c.z));
    engine::RaycastHit hit;
    if (!physics->raycast(c - dir * 0.2f, dir, reach, &hit, kRayMask()) || !hit.object) return false;
    const std::string tag = hit.object->tag();
    if (tag.find("Closed") == std::string::npos && tag.find("closed") == std::string::npos) return false;
    if (!look(hit.point)) return false;
    pressE();
    runFor(1.2);
    return true;
}

bool Walker::goNear(engine::vec3 target, float within, double limit) {
    if (!world.subsystem<engine::Navigation>()) return fail("no navigation in the house");
    // A slip down a stairwell's edge lands on another storey: the stairs are taken again.
    for (int tries = 0; tries < 3; ++tries) {
        while (storeyOf(player->position().y) != storeyOf(target.y)) {
            const int from = storeyOf(player->position().y), to = storeyOf(target.y);
            if (from == 2 || (from == 1 && to == 2)) {
                // The third floor's stairs (the upper corridor, plan x 9.2–10.8, rising north from
                // z 1.0 to 5.6): the mesh runs over them, so the path leads up or down itself.
                const engine::vec3 foot = plan(10.0f, 3.2f, 0.4f) + engine::vec3(0, 0.65f, 0), top = plan(10.0f, 6.4f, 6.4f) + engine::vec3(0, 0.65f, 0);
                if (!goNearSameStorey(from == 2 ? foot : top, 1.0f, limit)) return false;
                if (storeyOf(player->position().y) == from) return fail("the third floor's stairs did not lead on");
                continue;
            }
            if (!takeStairs(to > from ? 1 : -1)) return false;
        }
        if (goNearSameStorey(target, within, limit)) return true;
        if (storeyOf(player->position().y) == storeyOf(target.y)) return false;
    }
    return false;
}

namespace {
// Whether the path comes within 0.9 of a spot, leaving out where it starts (the walk away from
// where the player stuck).
bool passesNear(const std::vector<engine::vec3>& path, const std::vector<engine::vec3>& spots) {
    if (path.empty()) return false;
    const engine::vec2 start(path[0].x, path[0].z);
    for (const engine::vec3& s : spots)
        for (size_t i = 1; i < path.size(); ++i) {
            const engine::vec2 P(s.x, s.z), A(path[i - 1].x, path[i - 1].z), B(path[i].x, path[i].z), AB = B - A;
            const float len2 = glm::dot(AB, AB);
            const float t = len2 < 1e-6f ? 0 : std::clamp(glm::dot(P - A, AB) / len2, 0.f, 1.f);
            const engine::vec2 closest = A + AB * t;
            if (glm::length(P - closest) < 0.9f && glm::length(closest - start) > 0.4f && std::abs(s.y - path[i].y) < 2.5f) return true;
        }
    return false;
}
float length(const std::vector<engine::vec3>& path) {
    float l = 0;
    for (size_t i = 1; i < path.size(); ++i) l += glm::distance(path[i - 1], path[i]);
    return l;
}
}  // namespace

// Paths keep the player's own clearance; a gap he still sticks in (a chair, an open leaf the mesh
// does not know) is avoided from then on, by a way round through a point beside it.
bool Walker::pathAvoiding(engine::vec3 target, const std::vector<engine::vec3>& spots, std::vector<engine::vec3>& corners) {
    auto* nav = world.subsystem<engine::Navigation>();
    const engine::vec3 from = player->position();
    bool whole = nav->calculatePath(from, target, corners, engine::Clearance::Player);
    if (spots.empty() || !passesNear(corners, spots)) return whole;
    float best = 1e9f;
    std::vector<engine::vec3> bestPath;
    bool bestWhole = false;
    for (const engine::vec3& s : spots)
        for (float r : {2.5f, 4.5f})
            for (int i = 0; i < 16; ++i) {
                const float a = float(i) * 0.3926991f;
                engine::vec3 wp;
                if (!nav->samplePosition(s + engine::vec3(std::cos(a) * r, 0, std::sin(a) * r), 1.5f, wp, engine::Clearance::Player)) continue;
                std::vector<engine::vec3> one, two;
                if (!nav->calculatePath(from, wp, one, engine::Clearance::Player) || passesNear(one, spots)) continue;
                const bool w2 = nav->calculatePath(wp, target, two, engine::Clearance::Player);
                if (two.empty() || passesNear(two, spots)) continue;
                const float l = length(one) + length(two);
                if (l < best) {
                    best = l;
                    bestPath = one;
                    bestPath.insert(bestPath.end(), two.begin() + 1, two.end());
                    bestWhole = w2;
                }
            }
    if (bestPath.empty()) return whole;
    corners = bestPath;
    return bestWhole;
}

// A path cut short (by a closed door's hole in the mesh) is walked to its end, then straight on
// toward the target (opening the door), and planned again from there.
bool Walker::goNearSameStorey(engine::vec3 target, float within, double limit) {
    const double end = world.time().time() + limit;
    bool anyPath = false;
    std::vector<engine::vec3> stuckAt;
    // Storeys apart at the start: the third floor's stairs lie on the mesh, so a path may climb.
    const int gap = std::abs(storeyOf(player->position().y) - storeyOf(target.y));
    for (int attempt = 0; attempt < 6 && world.time().time() < end; ++attempt) {
        std::vector<engine::vec3> corners;
        const bool whole = pathAvoiding(target, stuckAt, corners);
        anyPath = anyPath || corners.size() > 1 || whole;
        // The corners hug what the path turns round, and the walk cuts them a little: each is
        // moved out of the turn (where the mesh goes on there).
        if (auto* nav = world.subsystem<engine::Navigation>())
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                const engine::vec3 a = corners[i] - corners[i - 1], b = corners[i + 1] - corners[i];
                if (glm::length(engine::vec2(a.x, a.z)) < 1e-3f || glm::length(engine::vec2(b.x, b.z)) < 1e-3f) continue;
                const engine::vec2 in = glm::normalize(engine::vec2(a.x, a.z)), out = glm::normalize(engine::vec2(b.x, b.z));
                if (glm::length(out - in) < 0.2f) continue;  // nearly straight on
                const engine::vec2 inside = glm::normalize(out - in);
                const engine::vec3 moved = corners[i] - engine::vec3(inside.x, 0, inside.y) * 0.3f;
                engine::vec3 onMesh;
                if (nav->samplePosition(moved, 0.5f, onMesh, engine::Clearance::Player) && std::hypot(onMesh.x - moved.x, onMesh.z - moved.z) < 0.1f) corners[i] = onMesh;
            }
        bool stuck = false;
        for (size_t i = 1; i < corners.size(); ++i) {
            const engine::vec3 p = player->position();
            engine::vec3 c = corners[i];
            const float d = std::hypot(c.x - p.x, c.z - p.z);
            // Corners are met closely: cutting one beside a stairwell's rail drops the player in.
            float near = 0.3f;
            if (i + 1 == corners.size() && whole) {
                if (d <= within && sameStorey(target)) return true;
                // Stop short of the target itself (it may stand on a table or in a wall).
                const float t = (d - within * 0.5f) / d;
                c = engine::vec3(p.x + (c.x - p.x) * t, c.y, p.z + (c.z - p.z) * t);
                near = within * 0.4f;
            }
            // The mesh runs through closed doors (the hunters open them): one on this leg is opened first.
            if (std::hypot(c.x - p.x, c.z - p.z) > 0.3f) openDoorAhead(c.x, c.z, std::min(4.5f, std::hypot(c.x - p.x, c.z - p.z) + 0.5f));
            const bool there = walkTo(c.x, c.z, near, std::min(20.0, end - world.time().time()));
            if (std::abs(storeyOf(player->position().y) - storeyOf(target.y)) > gap) return fail("fell off the storey at " + where());
            if (!there) {
                // Stuck on the way: a closed door the mesh did not know about, or a gap too narrow.
                if (!openNearestDoor(6.0f, &c)) {
                    const engine::vec3 q = player->position();
                    const engine::vec3 ahead = glm::normalize(engine::vec3(c.x - q.x, 0, c.z - q.z) + engine::vec3(1e-4f, 0, 0));
                    stuckAt.push_back(q + ahead * 0.6f);
                }
                stuck = true;
                break;
            }
        }
        const engine::vec3 p = player->position();
        if (std::hypot(target.x - p.x, target.z - p.z) <= within + 0.3f && sameStorey(target)) return true;
        if (!whole && !stuck && !openNearestDoor(6.0f)) {
            const engine::vec3 to = glm::normalize(engine::vec3(target.x - p.x, 0, target.z - p.z));
            walkTo(p.x + to.x * 2.5f, p.z + to.z * 2.5f, 0.5f, 4);
        }
    }
    if (!stuckAt.empty() && anyPath) return fail("stuck at " + point(stuckAt.back()) + " on the way to " + point(target) + ": " + lastFailure);
    return fail(std::string(anyPath ? "could not reach " : "no path to ") + point(target));
}

int Walker::storeyOf(float y) { return y < plan(-0.9f) ? -1 : (y < plan(2.9f) ? 0 : (y < plan(6.0f) ? 1 : 2)); }

// One storey up or down by the hall's stairs (the up stairs at plan x 10.4–12 and the basement
// stairs at x 8–9.6, both between z 8.2 and 12.8, rising and falling northwards).
bool Walker::takeStairs(int dir) {
    const int from = storeyOf(player->position().y);
    const bool basement = (from == 0 && dir < 0) || (from == -1 && dir > 0);
    const float x = plan(basement ? 8.8f : 11.2f);
    const float south = plan(7.4f), north = plan(13.5f);
    const bool goingNorth = from == 0;
    const float start = goingNorth ? south : north, finish = goingNorth ? north : south;
    // Someone on the stairs (she comes up as he goes down) stops the walk: from the foot again.
    for (int tries = 0;; ++tries) {
        if (!goNearSameStorey(engine::vec3(x, player->position().y, start), 0.6f)) return false;
        const bool there = walkTo(x, finish, 0.5f, 20);
        runFor(0.3);
        if (storeyOf(player->position().y) == from + dir) return true;
        if (tries == 2 || storeyOf(player->position().y) != from) return there ? fail("the stairs did not lead to the next storey") : false;
    }
}

bool Walker::openNearestDoor(float reach, const engine::vec3* towards) {
    engine::Object* best = nullptr;
    float bestD = reach;
    const engine::vec3 p = player->position();
    for (const char* tag : {"innerdoorClosed", "smalldoorClosed", "steeldoorClosed", "桑拿房关门"})
        for (engine::Object* d : world.findAllWithTag(tag)) {
            const engine::vec3 at = aimPoint(*d);
            const float dist = std::hypot(at.x - p.x, at.z - p.z);
            // Only a door on the way counts (not one behind or beside the player).
            if (towards && glm::dot(engine::vec2(at.x - p.x, at.z - p.z), engine::vec2(towards->x - p.x, towards->z - p.z)) <= 0) continue;
            if (dist < bestD && std::abs(at.y - p.y) < 3.0f) {
                best = d;
                bestD = dist;
            }
        }
    if (!best) return false;
    const engine::vec3 at = aimPoint(*best);
    if (bestD > 2.5f) {
        const float t = (bestD - 2.0f) / bestD;
        walkTo(p.x + (at.x - p.x) * t, p.z + (at.z - p.z) * t, 0.5f, 6);
    }
    if (!look(at)) return false;
    pressE();
    runFor(1.2);
    return true;
}

bool Walker::sameStorey(engine::vec3 p) const { return std::abs(p.y - player->position().y) < 3.5f; }

bool Walker::approachPoint(engine::vec3 at, float reach, engine::vec3& out, engine::Object* target) {
    auto* nav = world.subsystem<engine::Navigation>();
    auto* physics = world.subsystem<engine::Physics>();
    if (!nav) return false;
    const float eye = camera->position().y - player->position().y + 0.6f;
    float best = 1e9f;
    const bool indoors = insideTheHouse(player->position());
    for (int i = 0; i < 24; ++i) {
        const float a = float(i % 8) * 0.785398f, r = reach * (1.0f + 0.6f * float(i / 8));
        engine::vec3 c(at.x + std::cos(a) * r, at.y - 1.5f, at.z + std::sin(a) * r), onMesh;
        if (!nav->samplePosition(c, 2.0f, onMesh, engine::Clearance::Player)) continue;
        if (std::hypot(onMesh.x - c.x, onMesh.z - c.z) > 0.6f || std::abs(onMesh.y - at.y) > 4.0f) continue;
        if (target && physics) {
            // Only where the ray from eye height meets the target first, and still does a step to
            // either side (the player stops near the point, not on it; a ray grazing past a
            // cabinet's front to its door's edge is no place to stand).
            // The player himself (standing where he is now) is no screen: the ray goes on past him.
            auto mine = [&](const engine::Object* o) {
                for (; o; o = o->parent())
                    if (o == player) return true;
                return false;
            };
            auto sees = [&](engine::vec3 from) {
                engine::RaycastHit hit;
                const engine::vec3 dir = glm::normalize(at - from);
                for (int past = 0; past < 3; ++past) {
                    if (!physics->raycast(from, dir, glm::distance(at, from) + 0.5f, &hit, kRayMask())) return false;
                    if (!mine(hit.object)) break;
                    from = hit.point + dir * 0.05f;
                }
                return hit.object == target || glm::distance(hit.point, at) <= 0.15f;
            };
            const engine::vec3 from = onMesh + engine::vec3(0, eye, 0);
            const engine::vec3 flat = engine::vec3(at.x - from.x, 0, at.z - from.z);
            const engine::vec3 side = glm::length(flat) > 1e-3f ? glm::normalize(engine::vec3(-flat.z, 0, flat.x)) * 0.3f : engine::vec3(0);
            if (!sees(from) || !sees(from + side) || !sees(from - side)) continue;
        }
        std::vector<engine::vec3> corners;
        if (!nav->calculatePath(player->position(), onMesh, corners, engine::Clearance::Player)) continue;
        float len = 0;
        for (size_t k = 1; k < corners.size(); ++k) len += glm::distance(corners[k - 1], corners[k]);
        // From inside, a place out in the yard only where there is none indoors: the mesh leads
        // there through the shut garage door or round by the front door.
        if (indoors && !insideTheHouse(onMesh)) len += 1e5f;
        if (len < best) {
            best = len;
            out = onMesh;
        }
    }
    return best < 1e9f;
}

bool aimMouse(engine::vec2& mouse, const engine::Object& camera, engine::vec3 target, float tolerance) {
    const engine::vec3 c = camera.position(), f = camera.forward();
    const engine::vec3 to = target - c;
    const float yawErr = wrap180(glm::degrees(std::atan2(to.x, to.z)) - glm::degrees(std::atan2(f.x, f.z)));
    const float horiz = std::sqrt(to.x * to.x + to.z * to.z);
    const float pitchErr = glm::degrees(std::atan2(-to.y, horiz)) - glm::degrees(std::asin(std::clamp(-f.y, -1.f, 1.f)));
    mouse = engine::vec2(std::clamp(yawErr * 5, -250.f, 250.f), std::clamp(pitchErr * 5, -250.f, 250.f));
    return std::abs(yawErr) < tolerance && std::abs(pitchErr) < tolerance;
}

bool Walker::aimStep(engine::vec3 target, float tolerance) { return aimMouse(pad.mouse, *camera, target, tolerance); }

bool Walker::look(engine::vec3 target) {
    for (int i = 0; i < 300; ++i) {
        if (aimStep(target, 1.5f)) {
            pad.mouse = engine::vec2(0);
            step();
            return true;
        }
        step();
    }
    return fail("could not aim at " + point(target));
}

engine::vec3 Walker::aimPoint(const engine::Object& o) {
    if (auto* b = o.getComponent<engine::BoxCollider>()) return o.transformPoint(b->center);
    return o.position();
}

void Walker::pressE() {
    pad.taps = {engine::Key::E};
    step();
    step();
}

bool Walker::use(engine::Object* o, float within) {
    if (!o) return fail("nothing to use");
    const engine::vec3 at = aimPoint(*o);
    // A fixture (not a loose item) is approached at arm's length from the side the shortest walk
    // reaches: the mesh point nearest the fixture itself may lie behind its wall.
    const bool item = o->parent() && o->parent()->name() == "物品";
    engine::vec3 goal(at.x, o->position().y, at.z);
    if (!item) {
        // Where no standing place is found, the floor under the fixture: a point up a wall lies
        // as near the floor above as its own, and a path there may climb the stairs.
        float floor = -4.0f;
        for (float f : {-3.2f, 0.0f, 3.2f, 6.4f})
            if (plan(f) <= at.y + 0.3f) floor = f;
        goal.y = plan(floor) + 0.65f;
    }
    float near = within;
    if (!item && approachPoint(at, within * 0.8f, goal, o)) {
        near = 0.5f;
    } else if (!item && storeyOf(player->position().y) != storeyOf(o->position().y)) {
        // The mesh does not join every storey: on the fixture's own storey first, then its side.
        if (!goNear(goal, 3.0f)) return false;
        if (approachPoint(at, within * 0.8f, goal, o)) near = 0.5f;
    }
    if (!goNear(goal, near)) return false;
    if (!look(aimPoint(*o))) return false;
    pressE();
    return true;
}

bool Walker::useTagged(const char* tag, float within) {
    engine::Object* o = world.findWithTag(tag);
    return o ? use(o, within) : fail(std::string("nothing tagged ") + tag + " in the house");
}

bool Walker::useNamed(const char* name, float within) {
    engine::Object* o = world.find(name);
    return o ? use(o, within) : fail(std::string("nothing named ") + name + " in the house");
}

bool Walker::pickUp(const char* name, bool 拾取::*flag) {
    if (!useNamed(name)) return false;
    return pickup->*flag ? true
                         : fail(std::string("pressed E at ") + name + " but it is not in hand; the ray meets " + underCrosshair() +
                                (pickup->准备拾取物品 ? ", prompt up" : ", no prompt"));
}

engine::Object* Walker::objectUnderCrosshair() {
    auto* physics = world.subsystem<engine::Physics>();
    engine::RaycastHit hit;
    if (!physics || !camera || !physics->raycast(camera->position(), camera->forward(), 5.0f, &hit, kRayMask())) return nullptr;
    return hit.object;
}

std::string Walker::underCrosshair() {
    engine::Object* o = objectUnderCrosshair();
    return o ? o->path() + " (tag " + o->tag() + ")" : "nothing";
}

std::string Walker::message() {
    engine::Object* line = world.scene() ? world.scene()->findPath("/物品界面/需求") : nullptr;
    auto* t = line ? line->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "";
}

std::string Walker::where() const { return player ? point(player->position()) : "(no player)"; }

std::string runErrands(Walker& w, const Errands& route) {
    for (const Errand& s : route)
        if (!s.run(w)) return "step \"" + s.what + "\": " + w.lastFailure + " (at " + w.where() + ")";
    return {};
}

Errand pickUpStep(const char* name, bool 拾取::*flag) {
    return {std::string("pick up ") + name, [=](Walker& w) { return w.pickUp(name, flag); }};
}

Errand useTaggedStep(const char* tag, std::function<bool(Walker&)> done) {
    return {std::string("use ") + tag, [=](Walker& w) {
                if (!w.useTagged(tag)) return false;
                w.runFor(0.2);
                return done(w) ? true
                               : w.fail(std::string("used ") + tag + " but nothing came of it; the ray meets " + w.underCrosshair() +
                                        ", the message line reads \"" + w.message() + "\"");
            }};
}

Errand openDoorStep(const char* name) {
    return {std::string("open ") + name, [=](Walker& w) {
                engine::Object* door = w.world.find(name);
                if (!door) return w.fail(std::string("no door named ") + name);
                if (door->tag().find("Closed") == std::string::npos) return true;  // already open
                if (!w.use(door, 2.5f)) return false;
                w.runFor(1.2);
                return door->tag().find("Open") != std::string::npos ? true : w.fail(std::string(name) + " did not open");
            }};
}

Errand screwsStep(const char* tag, int count) {
    return {std::string("turn the ") + tag + " screws", [=](Walker& w) {
                // One turn a screw; a turn that misses (the ray on its neighbour's plate) is tried again.
                for (int i = 0; i < count * 2 && w.world.findWithTag(tag); ++i) {
                    if (!w.useTagged(tag, 1.8f)) return false;
                    w.runFor(1.1);
                }
                engine::Object* left = w.world.findWithTag(tag);
                return left ? w.fail(left->path() + " is left; the ray meets " + w.underCrosshair()) : true;
            }};
}

}  // namespace bot
