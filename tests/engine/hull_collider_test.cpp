// Convex hull colliders: rays, point tests, bounds and navigation faces follow the hull's points, not
// the box round them; points with no volume give no collider.
#include "support/physics_support.h"

using namespace engine;

namespace {

class HullColliderTest : public fmtest::PhysicsTest {
protected:
    // A square pyramid 1 high on a 1 × 1 base, in its object's frame, drawn twice its size.
    HullCollider* pyramid(vec3 at = vec3(0), std::vector<vec3> points = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f},
                                                                    {-0.5f, 0, 0.5f}, {0, 1, 0}}) {
        Object* o = world.createObject("金字塔");
        o->setPosition(at);
        o->setLocalScale(vec3(2));
        auto* c = o->addComponent<HullCollider>();
        c->points = std::move(points);
        c->setEnabled(false);
        c->setEnabled(true);
        return c;
    }
};

TEST_F(HullColliderTest, RaysMeetTheHullAndPassWhereOnlyItsBoxWouldBe) {
    pyramid();
    struct Case {
        vec3 from, dir;
        bool hits;
        float y;  // where a downward ray meets the surface
    };
    const Case cases[] = {
        {{0, 5, 0}, {0, -1, 0}, true, 2.0f},       // the apex
        {{0.8f, 5, 0.8f}, {0, -1, 0}, true, 0.4f},  // low on the slope near a corner
        {{-5, 1.8f, 0.9f}, {1, 0, 0}, false, 0},    // through the box's upper corner, beside the hull
        {{1.2f, 5, 0}, {0, -1, 0}, false, 0},       // outside the base
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = physics->raycast(c.from, c.dir, 20, &hit);
        EXPECT_EQ(got, c.hits) << c.from.x << " " << c.from.y << " " << c.from.z;
        if (got && c.hits && c.dir.y < 0) {
            EXPECT_NEAR(hit.point.y, c.y, 2e-2f) << c.from.x;
        }
    }
}

TEST_F(HullColliderTest, PointsBoundsAndNavigationFacesFollowTheHull) {
    HullCollider* c = pyramid({10, 0, 0});
    step();
    EXPECT_TRUE(c->containsPoint({10, 0.5f, 0}));
    EXPECT_FALSE(c->containsPoint({10.9f, 1.5f, 0.9f}));  // inside the box, outside the hull
    vec3 lo, hi;
    c->worldBounds(lo, hi);
    EXPECT_NEAR(lo.x, 9, 1e-4f);
    EXPECT_NEAR(lo.y, 0, 1e-4f);
    EXPECT_NEAR(hi.y, 2, 1e-4f);
    EXPECT_NEAR(hi.z, 1, 1e-4f);

    NavGeometry geo;
    physics->collectNavGeometry(*world.scene(), geo);
    ASSERT_EQ(geo.triangles.size(), 3u * 6) << "four sides and the base in two";
    float top = -1e9f;
    for (int i : geo.triangles) top = std::max(top, geo.vertices[size_t(i)].y);
    EXPECT_NEAR(top, 2, 1e-4f);
    // Wound like a box's faces: the base's triangles face down by the engine's winding.
    const BoxCollider* reference = box("参照", {20, 0, 0})->getComponent<BoxCollider>();
    NavGeometry both;
    physics->collectNavGeometry(*world.scene(), both);
    auto normalY = [&](const NavGeometry& g, size_t t) {
        const vec3 a = g.vertices[size_t(g.triangles[t])], b = g.vertices[size_t(g.triangles[t + 1])],
                   d = g.vertices[size_t(g.triangles[t + 2])];
        return glm::cross(b - a, d - a).y;
    };
    int hullUp = 0, boxUp = 0;
    for (size_t t = 0; t < both.triangles.size(); t += 3) {
        const vec3 a = both.vertices[size_t(both.triangles[t])];
        const float y = normalY(both, t);
        if (std::abs(y) < 1e-6f) continue;
        (a.x > 15 ? boxUp : hullUp) += y > 0 ? 1 : 0;
    }
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(hullUp, 2) << "the base's two triangles, like the box's bottom";
    EXPECT_EQ(boxUp, 2);
}

TEST_F(HullColliderTest, PointsWithNoVolumeGiveNoCollider) {
    pyramid({0, 0, 0}, {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}});
    pyramid({5, 0, 0}, {{0, 0, 0}, {0, 1, 0}});
    EXPECT_FALSE(physics->raycast({0, 5, 0}, {0, -1, 0}, 20));
    EXPECT_FALSE(physics->raycast({5, 5, 0}, {0, -1, 0}, 20));
    NavGeometry geo;
    physics->collectNavGeometry(*world.scene(), geo);
    EXPECT_TRUE(geo.triangles.empty());
}

}  // namespace
