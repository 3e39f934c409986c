// 手上的物品, 销毁物品, 箱子物品, 物品选项应用: the hand rig follower and the small item helpers.
#include "game/house/day_controller.h"
#include "game/items/chest_item.h"
#include "game/items/hand_item.h"
#include "game/items/item_option.h"
#include "game/items/timed_removal.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// One small scene serves the hand, removal and chest tests, each using its own objects in it; the
// option test loads scenes of its own.
class ItemHelpersTest : public fmtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadText(R"({"name": "test", "objects": [
            {"name": "相机", "position": [1, 2, 3], "rotation": [0, 90, 0]},
            {"name": "手", "components": [{"type": "手上的物品", "摄像机": "/相机", "跟随位置": [0, -0.5, 0], "跟随速度": 6}]},
            {"name": "陷阱", "components": [{"type": "销毁物品", "消失时间": 0.5}]},
            {"name": "箱子", "children": [{"name": "道具", "active": false, "position": [5, 5, 5]}],
             "components": [{"type": "箱子物品", "物品": "/箱子/道具", "箱子1位置": [0, 0.2, 0]}]}
        ]})");
    }
};

TEST_F(ItemHelpersTest, TheHandRigFollowsTheCameraAndMirrorsWithThePicture) {
    Object* hand = world.find("手");
    Object* cam = world.find("相机");
    step();
    // The position is taken over in the first frame: camera (1, 2, 3) plus offset (0, -0.5, 0)
    // gives (1, 1.5, 3).
    EXPECT_NEAR(glm::distance(hand->position(), vec3(1, 1.5f, 3)), 0, 1e-4);
    // The rotation closes in at 跟随速度 × frame time per frame, not at once.
    const float first = angleBetween(hand->rotation(), cam->rotation());
    // The hand starts unturned and the camera at 90° yaw, so a gap must remain after one frame.
    EXPECT_GT(first, 1.0f);
    step(120);
    EXPECT_LT(angleBetween(hand->rotation(), cam->rotation()), 0.5f);
    EXPECT_EQ(hand->localScale(), vec3(1, 1, 1));
    world.settings().setInt("镜像", 1);
    step();
    EXPECT_EQ(hand->localScale(), vec3(-1, 1, 1));
    world.settings().setInt("镜像", 2);  // other values leave the scale alone
    step();
    EXPECT_EQ(hand->localScale(), vec3(-1, 1, 1));
}

TEST_F(ItemHelpersTest, TimedRemovalDestroysWhenTheTimeIsUsedUp) {
    // 0.45 s is just short of the 0.5 s set in the scene; the next 0.1 s passes it.
    runFor(0.45);
    EXPECT_NE(world.find("陷阱"), nullptr);
    runFor(0.1);
    EXPECT_EQ(world.find("陷阱"), nullptr);
}

TEST_F(ItemHelpersTest, TheChestItemMovesIntoTheFirstChestOnlyForDrawOne) {
    Object* prop = world.scene()->findPath("/箱子/道具");
    EXPECT_FALSE(箱子物品::设置位置);  // cleared on creation
    // With draw 2 the request is taken and cleared, but the prop stays hidden.
    开始新一天::随机数 = 2;
    箱子物品::设置位置 = true;
    step();
    EXPECT_FALSE(箱子物品::设置位置);
    EXPECT_FALSE(prop->activeSelf());
    // The request is not raised again: changing the draw to 1 is enough for the prop to appear at
    // 箱子1位置.
    开始新一天::随机数 = 1;
    step();
    EXPECT_TRUE(prop->activeSelf());
    EXPECT_EQ(prop->localPosition(), vec3(0, 0.2f, 0));
    // The draw is static, so it is put back for later tests.
    开始新一天::随机数 = 0;
}

TEST_F(ItemHelpersTest, AnOptionShowsAnObjectOnlyForTheListedValues) {
    struct Case {
        int value;
        bool shown;
    } cases[] = {{0, false}, {2, true}, {4, true}, {5, false}};
    // 2 and 4 are the ends of the list [2, 3, 4]; 0 and 5 lie outside. The setting is written
    // before loading because the result is checked without running a frame. "开关" names its target
    // in 影响物品, while "自己" leaves it out and so switches itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        world.settings().setInt("难度", c.value);
        loadText(R"({"name": "test", "objects": [
            {"name": "钥匙"},
            {"name": "开关", "components": [{"type": "物品选项应用", "影响物品": "/钥匙", "选项名字": "难度", "选项": [2, 3, 4]}]},
            {"name": "自己", "components": [{"type": "物品选项应用", "选项名字": "难度", "选项": [2, 3, 4]}]}]})");
        EXPECT_EQ(world.scene()->findPath("/钥匙")->activeSelf(), c.shown);
        EXPECT_EQ(world.scene()->findPath("/自己")->activeSelf(), c.shown);
        EXPECT_EQ(world.scene()->findPath("/开关")->getComponent<物品选项应用>()->当前数值, c.value);
    }
}

}  // namespace
