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

// Every fixture the pickup controller's rows show, hide or read is wired to an object of the house.
TEST_F(HouseItemsTest, EveryFixtureOfTheRowsIsWired) {
    world.runFrame(1.0 / 60);
    auto* pickup = world.scene()->findPath("/玩家交互")->getComponent<拾取>();
    ASSERT_NE(pickup, nullptr);
    const std::pair<const char*, Ref<Object> 拾取::*> fixtures[] = {
        {"上锁音频播放", &拾取::上锁音频播放}, {"上面的电灯", &拾取::上面的电灯}, {"上面的电灯1", &拾取::上面的电灯1},
        {"下面的电灯", &拾取::下面的电灯}, {"下面的电灯1", &拾取::下面的电灯1}, {"电匝电线", &拾取::电匝电线}, {"大门电线", &拾取::大门电线},
        {"监控室电线", &拾取::监控室电线}, {"风扇", &拾取::风扇}, {"风扇空气墙", &拾取::风扇空气墙}, {"挂锁", &拾取::挂锁},
        {"安装大门电池", &拾取::安装大门电池}, {"枪零件1", &拾取::枪零件1}, {"枪零件2", &拾取::枪零件2}, {"枪零件3", &拾取::枪零件3},
        {"枪", &拾取::枪}, {"拼画1", &拾取::拼画1}, {"拼画2", &拾取::拼画2}, {"拼画3", &拾取::拼画3}, {"拼画4", &拾取::拼画4},
        {"奶奶花瓶额外锁", &拾取::奶奶花瓶额外锁}, {"蓝色花瓶额外锁", &拾取::蓝色花瓶额外锁}, {"爷爷花瓶额外锁", &拾取::爷爷花瓶额外锁},
        {"隧道挡门石头", &拾取::隧道挡门石头}, {"齿轮1", &拾取::齿轮1}, {"齿轮2", &拾取::齿轮2}, {"齿轮触发器", &拾取::齿轮触发器},
        {"齿轮主物体", &拾取::齿轮主物体}, {"后院电匝盖板", &拾取::后院电匝盖板}, {"地下室铁板", &拾取::地下室铁板},
        {"下水道铁板", &拾取::下水道铁板}, {"下水道大门", &拾取::下水道大门}, {"车上的电池", &拾取::车上的电池},
        {"车上的火花塞", &拾取::车上的火花塞}, {"车上的引擎", &拾取::车上的引擎}, {"三楼木板", &拾取::三楼木板},
        {"书架上的书", &拾取::书架上的书}, {"墙上的旋轮", &拾取::墙上的旋轮}, {"断头台上的西瓜", &拾取::断头台上的西瓜},
        {"井把手", &拾取::井把手}, {"蜘蛛肉", &拾取::蜘蛛肉}, {"倒出来的饲料", &拾取::倒出来的饲料}, {"武器弩", &拾取::武器弩},
        {"正常监控", &拾取::正常监控}, {"损坏监控", &拾取::损坏监控}, {"检测触发器", &拾取::检测触发器}};
    for (const auto& [name, field] : fixtures) EXPECT_NE((pickup->*field).get(), nullptr) << name;
    // The placed gears are the gear socket's, not the world items of the same name.
    EXPECT_NE((pickup->齿轮1)->parent()->name(), "物品");
}

}  // namespace
