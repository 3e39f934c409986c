// The items of the real house: every kind of the hand slot (the broom and the grandfather's gun
// come with their hunters) has its hand object and drop template wired into the pickup
// controller, a world item lies somewhere in the house, and every world item stays where it was
// put once physics has run (none falls through a shelf or the floor).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/core/scene.h"
#include "game/items/pickup.h"
#include "support/house_support.h"

using namespace engine;

namespace {

class HouseItemsTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/items.json"}));
        fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
    }
    std::vector<Object*> worldItems() {
        std::vector<Object*> out;
        if (Object* group = world.scene()->findPath("/物品"))
            for (Object* c : group->children()) out.push_back(c);
        return out;
    }
};

TEST_F(HouseItemsTest, EveryKindHasItsHandObjectTemplateAndAWorldItem) {
    world.runFrame(1.0 / 60);
    Object* controllers = world.find("玩家交互");
    ASSERT_NE(controllers, nullptr);
    auto* pickup = controllers->getComponent<拾取>();
    ASSERT_NE(pickup, nullptr);
    std::map<std::string, int> lying;
    for (Object* o : worldItems()) ++lying[o->tag()];
    for (const auto& kind : 拾取::种类表()) {
        const std::string tag = kind.标签;
        if (tag == "扫帚" || tag == "双管猎枪") continue;
        SCOPED_TRACE(tag);
        Object* hand = (pickup->*kind.手上).get();
        ASSERT_NE(hand, nullptr) << "no hand object";
        EXPECT_FALSE(hand->activeSelf()) << "held from the start";
        EXPECT_NE(hand->getComponentInChildren<MeshRenderer>(true), nullptr) << "nothing to see in hand";
        Object* tmpl = (pickup->*kind.丢弃模板).get();
        ASSERT_NE(tmpl, nullptr) << "no drop template";
        EXPECT_EQ(tmpl->tag(), tag);
        EXPECT_NE(tmpl->getComponent<Rigidbody>(), nullptr);
        // The assembled gun is the gun panel's to show.
        if (tag != "shotgun") {
            EXPECT_GE(lying[tag], 1) << "no world item";
        }
    }
    EXPECT_NE(pickup->丢弃弩针.get(), nullptr);
    EXPECT_GE(lying["ammo"], 1);
    EXPECT_GE(lying["arrow"], 1);
}

TEST_F(HouseItemsTest, WorldItemsRestWhereTheyWerePut) {
    world.runFrame(1.0 / 60);
    std::map<Object*, vec3> start;
    for (Object* o : worldItems()) start[o] = o->position();
    ASSERT_GT(start.size(), 40u);
    for (int i = 0; i < 180; ++i) world.runFrame(1.0 / 60);
    for (auto& [o, p] : start) {
        if (o->destroyed()) continue;
        const vec3 now = o->position();
        EXPECT_LT(std::abs(now.y - p.y), fmtest::plan(0.25f)) << o->name() << " moved from " << p.y << " to " << now.y;
        EXPECT_LT(glm::distance(vec3(now.x, 0, now.z), vec3(p.x, 0, p.z)), fmtest::plan(0.3f)) << o->name();
    }
}

}  // namespace
