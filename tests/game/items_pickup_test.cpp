// 拾取: pickup and swap, drops (wall check, bolt, shells, plank point), the lights, the labels,
// the message line's timer and the prompt shared with the door controller.
#include <cmath>

#include "game/combat/shell_store.h"
#include "game/combat/shotgun.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/house/day_controller.h"
#include "items_fixture.h"

using namespace engine;
using fmtest::InteractionTest;

namespace {

std::vector<Object*> clonesOf(World& w, const std::string& name) {
    std::vector<Object*> out;
    for (auto& o : w.scene()->objects())
        if (o->name() == name + "(Clone)" && !o->destroyed()) out.push_back(o.get());
    return out;
}

class PickupTest : public InteractionTest {
protected:
    // A key ahead (+z), a hammer to the right (+x), a wall 0.5 m behind, the floor below, a
    // flashlight to the left and a door at 45°.
    void SetUp() override {
        InteractionTest::SetUp();
        build(thing("钥匙", "hanglockkey", 0) + thing("锤子", "hammer", 90) + thing("墙", "Untagged", 180, 0.5) +
              thing("手电筒", "flashlight", 270) + thing("杂物", "someProp", 135) +
              R"(, {"name": "地板", "tag": "golv", "position": [0, -0.1, 0], "scale": [20, 0.2, 20], "components": [{"type": "BoxCollider"}]})" +
              R"(, {"name": "门", "tag": "innerdoorClosed", "position": [2.1, 1.5, 2.1], "rotation": [0, 45, 0], "scale": [1, 2, 0.1],
                    "components": [{"type": "BoxCollider"}, {"type": "Animation", "clips": ["门开", "门关", "门锁"], "playAutomatically": false},
                                   {"type": "门状态刷新", "开门标签": "innerdoorOpen", "关门标签": "innerdoorClosed", "锁门标签": "innerdoorLocked",
                                    "开门动画": "门开", "关门动画": "门关", "锁门动画": "门锁"}]})");
    }
    void pickUpKey() {
        look(0);
        step();
        press(Key::E);
        step();
    }
};

TEST_F(PickupTest, PickingUpWhileHoldingSwapsAndThrowsTheOldItemForward) {
    pickUpKey();
    ASSERT_TRUE(pickup->有挂锁钥匙);
    EXPECT_TRUE(active("/手/手上的挂锁钥匙"));
    EXPECT_EQ(world.find("钥匙"), nullptr);
    EXPECT_EQ(text("/UI/丢弃"), "drop");
    EXPECT_FALSE(pickup->准备拾取物品);

    look(90);
    step();
    EXPECT_EQ(text("/UI/物品名字"), "Hammer");
    EXPECT_TRUE(active("/UI/E"));
    pickup->手机版拾取();
    step();
    EXPECT_TRUE(pickup->有锤子);
    EXPECT_FALSE(pickup->有挂锁钥匙);
    EXPECT_TRUE(active("/手/手上的锤子"));
    EXPECT_FALSE(active("/手/手上的挂锁钥匙"));
    auto keys = clonesOf(world, "丢弃挂锁钥匙");
    ASSERT_EQ(keys.size(), 1u);
    // Made at the drop point, facing the way the camera did, then pushed along its forward.
    const vec3 start = keys[0]->position();
    EXPECT_NEAR(start.x, 0.6f, 1e-3);
    step(3);
    auto* body = keys[0]->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->velocity().x, 1.0f);
    EXPECT_EQ(text("/UI/丢弃"), "drop");
}

TEST_F(PickupTest, SwappingAtAWallStillDropsTheOldItem) {
    pickUpKey();
    // Hammer in front but a wall within a metre of the camera: explicit drops are refused, the swap is not.
    world.find("锤子")->setPosition(vec3(0.7f, 1.5f, 0));
    world.find("墙")->setPosition(vec3(1.1f, 1.5f, 0));
    look(90);
    step();
    EXPECT_FALSE(pickup->可以丢弃);
    press(Key::E);
    EXPECT_TRUE(pickup->有锤子);
    EXPECT_EQ(clonesOf(world, "丢弃挂锁钥匙").size(), 1u);
}

TEST_F(PickupTest, DropAtTheWallIsRefusedWithTheMessageForFiveSeconds) {
    pickUpKey();
    look(180);
    step();
    auto* button = world.find("丢弃")->getComponent<Button>();
    EXPECT_FALSE(pickup->可以丢弃);
    EXPECT_FALSE(button->interactable);
    press(Key::Space);
    EXPECT_TRUE(pickup->有挂锁钥匙);
    EXPECT_FALSE(pickup->丢弃物品);
    EXPECT_TRUE(clonesOf(world, "丢弃挂锁钥匙").empty());
    EXPECT_EQ(text("/UI/需求"), "To close to the wall.");
    runFor(4.9);
    EXPECT_EQ(text("/UI/需求"), "To close to the wall.");
    runFor(0.2);
    EXPECT_EQ(text("/UI/需求"), "");
    EXPECT_FALSE(pickup->刷新需求);

    // A forced drop skips the wall check.
    pickup->强行丢弃 = true;
    step();
    EXPECT_FALSE(pickup->强行丢弃);
    EXPECT_FALSE(pickup->有挂锁钥匙);
    ASSERT_EQ(clonesOf(world, "丢弃挂锁钥匙").size(), 1u);
    world.destroy(clonesOf(world, "丢弃挂锁钥匙")[0]);
    pickup->有挂锁钥匙 = true;
    step();

    // Turned away from the wall the same key drops; the Chinese line is used for "语言" 1.
    world.settings().setInt("语言", 1);
    press(Key::Space);
    EXPECT_EQ(text("/UI/需求"), "靠墙太近了");
    look(0);
    step();
    EXPECT_TRUE(button->interactable);
    press(Key::Space);
    EXPECT_FALSE(pickup->有挂锁钥匙);
    EXPECT_EQ(clonesOf(world, "丢弃挂锁钥匙").size(), 1u);
    EXPECT_EQ(text("/UI/丢弃"), "");
}

TEST_F(PickupTest, TheBonusDayLineClearsAfterFiveSecondsAndANewMessageRestartsTheTimer) {
    pickup->显示奖励日("Okay, mauldra gave you an extra day!", "干得好，奶奶会多给你一天机会!");
    pickup->显示需求("first", "一");
    runFor(3);
    pickup->显示需求("second", "二");
    runFor(2.5);
    EXPECT_EQ(text("/UI/奖励日"), "");
    EXPECT_EQ(text("/UI/需求"), "second");
    runFor(2.6);
    EXPECT_EQ(text("/UI/需求"), "");
}

TEST_F(PickupTest, TheCrossbowDropsWithItsBoltBothPushed) {
    pickup->有弩 = true;
    pickup->有弩针 = true;
    look(0);
    pickup->丢弃();
    step(3);
    EXPECT_FALSE(pickup->有弩);
    EXPECT_FALSE(pickup->有弩针);
    auto bows = clonesOf(world, "丢弃弩");
    auto bolts = clonesOf(world, "丢弃弩针");
    ASSERT_EQ(bows.size(), 1u);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_GT(bows[0]->getComponent<Rigidbody>()->velocity().z, 1.0f);
    EXPECT_GT(bolts[0]->getComponent<Rigidbody>()->velocity().z, 1.0f);
}

TEST_F(PickupTest, TheDoubleBarrelKeepsItsShellsThroughADrop) {
    auto* gun = world.find("Player")->getComponent<玩家开枪>();
    Object* key = world.find("钥匙");
    for (int shells : {1, 0}) {
        SCOPED_TRACE(shells);
        pickup->有双管猎枪 = true;
        gun->双管猎枪子弹 = shells;
        look(0);
        pickup->丢弃();
        EXPECT_EQ(gun->双管猎枪子弹, 0);
        auto guns = clonesOf(world, "丢弃双管猎枪");
        ASSERT_EQ(guns.size(), 1u);
        EXPECT_EQ(guns[0]->getComponent<双管猎枪子弹存储>()->子弹数量, shells);
        // Hold it still in front of the camera and take it back.
        guns[0]->getComponent<Rigidbody>()->isKinematic = true;
        guns[0]->setPosition(vec3(0, 1.5f, 1.5f));
        key->setActive(false);
        step();
        EXPECT_EQ(text("/UI/物品名字"), "Grandpa's Shotgun");
        press(Key::E);
        EXPECT_TRUE(pickup->有双管猎枪);
        EXPECT_EQ(gun->双管猎枪子弹, shells);
        auto* anim = world.find("手上的双管猎枪")->getComponent<Animation>();
        EXPECT_TRUE(anim->isPlaying(shells > 0 ? "拾取有弹药" : "拾取无弹药"));
        step();  // the picked gun is gone at the end of its frame
        EXPECT_TRUE(clonesOf(world, "丢弃双管猎枪").empty());
        pickup->有双管猎枪 = false;
        key->setActive(true);
    }
}

TEST_F(PickupTest, ThePlankDropsAtItsOwnPoint) {
    pickup->有木板 = true;
    look(0);
    pickup->丢弃();
    auto planks = clonesOf(world, "丢弃木板");
    ASSERT_EQ(planks.size(), 1u);
    EXPECT_NEAR(planks[0]->position().y, 1.3f, 1e-3);
}

TEST_F(PickupTest, TheFlashlightNeverEntersTheSlot) {
    pickUpKey();
    look(270);
    step();
    EXPECT_EQ(text("/UI/物品名字"), "flashlight");
    press(Key::E);
    step();
    EXPECT_TRUE(active("/手/手上的手电筒"));
    EXPECT_EQ(world.find("手电筒"), nullptr);
    EXPECT_TRUE(pickup->有挂锁钥匙);
    EXPECT_TRUE(active("/手/手上的挂锁钥匙"));
    // Dropping now throws the key only; the light stays lit in hand.
    pickup->丢弃();
    EXPECT_TRUE(active("/手/手上的手电筒"));
    EXPECT_EQ(clonesOf(world, "丢弃挂锁钥匙").size(), 1u);
}

TEST_F(PickupTest, LabelsFollowTheLanguageAndOtherValuesLeaveThemAlone) {
    struct Case {
        int lang, pad;
        const char* name;
        const char* dropLabel;
    } cases[] = {
        {0, 0, "Hang lock key", "drop"}, {0, 1, "Hang lock key", "(A) to drop"},
        {1, 0, "挂锁钥匙", "丢弃"},      {1, 1, "挂锁钥匙", "(A) 丢弃"},
        {2, 0, "旧的", "旧的"},          {0, 2, "Hang lock key", "旧的"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "语言 " << c.lang << " 手柄 " << c.pad);
        world.settings().setInt("语言", c.lang);
        world.settings().setInt("手柄", c.pad);
        world.find("物品名字")->getComponent<Text>()->setText("旧的");
        look(0);
        step();
        EXPECT_EQ(text("/UI/物品名字"), c.name);
        EXPECT_TRUE(pickup->准备拾取物品);
        // The drop label is written after the pickup's own drop has emptied it.
        world.find("丢弃")->getComponent<Text>()->setText("旧的");
        pickup->有挂锁钥匙 = false;
        press(Key::E);
        EXPECT_EQ(text("/UI/丢弃"), std::string(c.dropLabel) == "旧的" ? "" : c.dropLabel);
        pickup->有挂锁钥匙 = false;
        step();
        // Put the key back for the next case.
        auto* key = world.instantiate(*world.scene()->findPath("/模板/丢弃挂锁钥匙"), vec3(0, 1.5f, 3));
        key->getComponent<Rigidbody>()->isKinematic = true;
        step();
    }
}

TEST_F(PickupTest, ThePromptClearsOnTheFloorButNotOnOtherTags) {
    look(0);
    step();
    EXPECT_TRUE(pickup->准备拾取物品);
    look(135);  // a prop with a tag no row knows: the prompt stays
    step();
    EXPECT_TRUE(pickup->准备拾取物品);
    EXPECT_EQ(text("/UI/物品名字"), "Hang lock key");
    look(0, 60);  // the floor
    step();
    EXPECT_FALSE(pickup->准备拾取物品);
    EXPECT_EQ(text("/UI/物品名字"), "");
    EXPECT_FALSE(active("/UI/E"));
}

TEST_F(PickupTest, OneControllerArmsAtATimeAndEActsOnTheArmedOne) {
    look(45);
    step();
    EXPECT_TRUE(doors->准备按下开门);
    EXPECT_FALSE(pickup->准备拾取物品);
    EXPECT_EQ(text("/UI/门名字"), "Innerdoor");
    look(0);
    step();
    EXPECT_TRUE(pickup->准备拾取物品);
    EXPECT_FALSE(doors->准备按下开门);
    press(Key::E);
    EXPECT_TRUE(pickup->有挂锁钥匙);
    EXPECT_FALSE(world.find("门")->getComponent<Animation>()->isPlaying());
    EXPECT_EQ(world.find("门")->tag(), "innerdoorClosed");

    // Back at the door: E opens it and leaves the hand slot alone.
    look(45);
    step();
    press(Key::E);
    EXPECT_TRUE(world.find("门")->getComponent<Animation>()->isPlaying("门开"));
    EXPECT_TRUE(pickup->有挂锁钥匙);
    EXPECT_FALSE(doors->准备按下开门);
}

TEST_F(PickupTest, NothingUnderTheCrosshairDisarmsBoth) {
    look(45);
    step();
    ASSERT_TRUE(doors->准备按下开门);
    look(0, -80);  // the empty sky
    step();
    EXPECT_FALSE(doors->准备按下开门);
    EXPECT_FALSE(pickup->准备拾取物品);
    EXPECT_FALSE(active("/UI/E"));
}

TEST_F(PickupTest, PausedInputIsIgnored) {
    开始新一天::暂停游戏 = true;
    look(0);
    step();
    press(Key::E);
    pickup->手机版拾取();
    step();
    开始新一天::暂停游戏 = false;
    EXPECT_FALSE(pickup->有挂锁钥匙);
}

TEST_F(PickupTest, GamepadButtonsActOncePerPress) {
    look(0);
    step();
    keys->axes = {{"左食指按键", 1}};
    step();
    EXPECT_TRUE(pickup->有挂锁钥匙);
    EXPECT_TRUE(pickup->按下一次LB键);
    look(90);
    step(3);  // still held: the hammer is not taken
    EXPECT_FALSE(pickup->有锤子);
    keys->axes = {{"左食指按键", 0}};
    step();
    keys->axes = {{"左食指按键", 1}};
    step();
    EXPECT_TRUE(pickup->有锤子);
    look(0, 30);
    keys->axes = {{"A按键", 1}};
    step();
    EXPECT_FALSE(pickup->有锤子);
    EXPECT_EQ(clonesOf(world, "丢弃锤子").size(), 1u);
}

TEST_F(PickupTest, TheTeddyAngersEveryHunterInPlayUntilItIsDropped) {
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("爷爷", 0);
    auto* granny = world.createObject("奶奶");
    granny->setTag("奶奶");
    auto* 她 = granny->addComponent<奶奶AI>();
    auto* grandpa = world.createObject("爷爷");
    grandpa->setTag("爷爷");
    auto* 他 = grandpa->addComponent<爷爷AI>();
    pickup->有泰迪 = true;
    step();
    EXPECT_TRUE(她->愤怒);
    EXPECT_FALSE(他->愤怒);  // "爷爷" 0: the grandfather is not in play
    她->愤怒 = false;
    step();
    EXPECT_TRUE(她->愤怒);  // every frame while held
    look(0);
    pickup->丢弃();
    EXPECT_FALSE(她->愤怒);
    EXPECT_FALSE(pickup->有泰迪);
    EXPECT_EQ(clonesOf(world, "丢弃泰迪").size(), 1u);
    她->愤怒 = true;
    step();
    EXPECT_TRUE(她->愤怒);  // calmed once, not held calm
}

}  // namespace
