// The house's navigation mesh walked as the hunters and the scripted players use it: from the bed
// the player wakes in, a path reaches the middle of every room and area a player can reach on foot,
// and the walker follows such paths across every floor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/navigation.h"
#include "support/nav_walker.h"

namespace {

using fmtest::NavWalker;
using fmtest::plan;

struct Place {
    const char* name;
    float x, floor, z;  // plan metres
};
constexpr float G = 0, U = 3.2f, T = 6.4f, B = -3.2f, C = -4.0f;

const std::vector<Place>& everyPlace() {
    static const std::vector<Place> places = {
        {"bedroom", 16.0f, G, 10.0f},        {"study", 16.0f, G, 3.5f},         {"hall", 10.0f, G, 3.0f},
        {"kitchen", 3.0f, G, 5.0f},          {"living room", 4.0f, G, 10.0f},   {"garage", 28.0f, G, 7.5f},
        {"nursery", 4.0f, U, 4.5f},          {"upper corridor", 11.5f, U, 7.0f}, {"upper corridor south", 8.6f, U, 0.6f},
        {"bathroom", 16.0f, U, 8.0f},        {"third-floor landing", 11.0f, T, 8.0f}, {"playroom", 5.5f, T, 5.0f},
        {"attic", 5.5f, T, 12.0f},           {"basement", 8.0f, B, 8.0f},
        {"hidden room", 3.0f, B, 2.0f},      {"sauna", 13.0f, B, 2.0f},         {"basement east", 16.0f, B, 8.0f},
        {"tunnel", -5.0f, C, 7.4f},          {"spider cellar", -13.0f, C, 7.5f}, {"spider room", -14.0f, C, 12.5f},
        {"sewer", -30.0f, C, 4.6f},          {"sewer's far end", -47.0f, C, 7.4f}, {"back yard", 8.0f, G, 20.0f},
        {"elevator", -1.3f, G, 12.75f},
        // East of the third floor's gap (the surveillance room, the breaking floor) only over the laid plank.
    };
    return places;
}

TEST(HouseNav, APathLeadsFromTheBedToEveryRoom) {
    NavWalker w;
    w.world.settings().setInt("奶奶", 0);
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    auto* nav = w.world.subsystem<engine::Navigation>();
    ASSERT_NE(nav, nullptr);
    const engine::vec3 bed = w.player->position();
    for (const Place& p : everyPlace()) {
        SCOPED_TRACE(p.name);
        const engine::vec3 to = plan(p.x, p.floor, p.z);
        std::vector<engine::vec3> path;
        EXPECT_TRUE(nav->calculatePath(bed, to, path)) << "the path is cut short";
        ASSERT_FALSE(path.empty());
        EXPECT_LT(std::hypot(path.back().x - to.x, path.back().z - to.z), 1.0f)
            << "the path ends at " << path.back().x << ", " << path.back().y << ", " << path.back().z;
        EXPECT_NEAR(path.back().y, to.y, 1.0f);
    }
}

// The walker on foot over the upper floors: along the corridor past the third-floor stairs to the
// nursery and the bathroom, up to the third floor and round it.
TEST(HouseNav, TheWalkerCrossesTheUpperFloorsOnFoot) {
    NavWalker w;
    w.world.settings().setInt("奶奶", 0);
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    for (const char* name : {"upper corridor", "nursery", "upper corridor south", "bathroom", "third-floor landing", "playroom"}) {
        const Place* p = nullptr;
        for (const Place& q : everyPlace())
            if (std::string(q.name) == name) p = &q;
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(w.goNear(plan(p->x, p->floor + 0.6f, p->z), 1.5f)) << name << ": " << w.lastFailure << " (at " << w.where() << ")";
    }
}

}  // namespace
