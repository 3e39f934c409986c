// 拾取's completion checks (gun, vases, painting, gears, the screw counters) and the rows that do
// more than one thing: ammunition, the bolt, the main-door plank, the sewer iron door, the
// battery holder and the attic lock.
#include <algorithm>
#include <array>

#include "game/combat/shotgun.h"
#include "game/house/day_controller.h"
#include "items_fixture_support.h"

using namespace engine;
using fmtest::FixtureTest;
using fmtest::InteractionTest;

namespace {

using Flag = bool 拾取::*;


// Runs all the orders in one world, undoing the finished state by hand between passes, so
// completion must also work again on a panel that has been used before.
TEST_F(FixtureTest, TheGunAssemblesFromItsThreePartsInAnyOrder) {
    buildWith(at("拼抢面板", "Untagged", 0, R"(, {"type": "AudioSource"})"));
    const Flag parts[3] = {&拾取::有枪管, &拾取::有扳机, &拾取::有枪托};
    // next_permutation reaches all 3 × 2 × 1 = 6 orders only when it starts from the sorted one.
    std::array<int, 3> order = {0, 1, 2};
    int orders = 0;
    do {
        // Completion renames the panel, which is how it stops matching. From the second pass on,
        // the old name has to come back before it takes parts again.
        if (Object* done = world.find("拼抢面板完成")) done->setName("拼抢面板");
        wired("枪")->setActive(false);
        use(parts[order[0]]);
        use(parts[order[1]]);
        // Two parts must not be enough, and the panel must keep its name for the third.
        EXPECT_FALSE(shownObject("枪"));
        ASSERT_NE(world.find("拼抢面板"), nullptr);
        use(parts[order[2]]);
        step();
        EXPECT_TRUE(shownObject("枪")) << "order " << orders;
        // The single parts are hidden again once the whole gun is shown in their place.
        EXPECT_FALSE(shownObject("枪零件1") || shownObject("枪零件2") || shownObject("枪零件3"));
        EXPECT_EQ(world.find("拼抢面板"), nullptr);
        EXPECT_NE(world.find("拼抢面板完成"), nullptr);
        EXPECT_FALSE(pickup->有枪管 || pickup->有扳机 || pickup->有枪托);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 6);
    // The finished panel no longer offers anything.
    pickup->有枪管 = true;
    look(0);
    step();
    EXPECT_NE(text("/UI/物品名字"), "Gun panle");
}

// The painting: pieces in any order, the bonus line once for five seconds, the extra day granted.
TEST_F(FixtureTest, ThePaintingGivesTheBonusDayOnceWhateverTheOrder) {
    buildWith(at("画框", "tavelbitar", 0) + R"(, {"name": "游戏控制.2", "components": [{"type": "开始新一天"}]})");
    // 游戏控制 is not among the wired objects, so it is pointed by hand at the object whose day
    // controller is read below.
    pickup->游戏控制 = world.find("游戏控制.2");
    auto* day = world.find("游戏控制.2")->getComponent<开始新一天>();
    // Three of the four pieces, out of order: each is used up, but neither the line nor the extra
    // day may come yet.
    for (Flag piece : {&拾取::有画4, &拾取::有画2, &拾取::有画1}) use(piece);
    EXPECT_EQ(text("/UI/奖励日"), "");
    EXPECT_FALSE(day->拼好画);
    EXPECT_FALSE(pickup->有画4);
    use(&拾取::有画3);
    step();
    EXPECT_EQ(text("/UI/奖励日"), "Okay, mauldra gave you an extra day!");
    EXPECT_TRUE(day->拼好画);
    EXPECT_EQ(world.find("画框")->tag(), "Untagged");
    // 4.8 s is still inside the five seconds; the next 0.3 s brings it to 5.1 s and past the end.
    runFor(4.8);
    EXPECT_EQ(text("/UI/奖励日"), "Okay, mauldra gave you an extra day!");
    runFor(0.3);
    EXPECT_EQ(text("/UI/奖励日"), "");
    // All four pieces are still in place, so a check that fired again would bring the line back
    // here.
    runFor(1);
    EXPECT_EQ(text("/UI/奖励日"), "") << "shown once";
}

// The vase lock before the tunnel, with the setting that puts it in play and without.
struct VaseCase {
    // The value of "花瓶额外锁": 1 puts the lock in play, 0 leaves it undone from the start.
    int setting;
    bool undoneAtStart;
};
// Runs the same steps with the lock in play and without, as the vases can be placed either way.
class VaseLockTest : public FixtureTest, public ::testing::WithParamInterface<VaseCase> {};

TEST_P(VaseLockTest, ThreeVasesInAnyOrderMoveTheStoneOnce) {
    world.settings().setInt("花瓶额外锁", GetParam().setting);
    buildWith(at("花瓶锁摆放2", "Untagged", 0) + at("花瓶锁摆放1", "Untagged", 90) + at("花瓶锁摆放3", "Untagged", 270) +
              R"(, {"name": "隧道挡门石头", "components": [{"type": "AudioSource"}]})");
    pickup->隧道挡门石头 = world.find("隧道挡门石头");
    // Checked straight after building, so the setting has to be written before buildWith().
    EXPECT_EQ(pickup->解锁花瓶额外锁, GetParam().undoneAtStart);
    // use() looks at yaw 0, where the blue vase's place stands. The other two places are at 270°
    // and 90° and need their own look().
    use(&拾取::有蓝色花瓶);
    pickup->有爷爷花瓶 = true;
    look(270);
    step();
    interact();
    // With two of three vases the stone keeps its full scale.
    EXPECT_EQ(world.find("隧道挡门石头")->localScale(), vec3(1));
    EXPECT_FALSE(pickup->解锁一次花瓶额外锁);
    pickup->有花瓶 = true;
    look(90);
    step();
    interact();
    step();
    EXPECT_TRUE(shownObject("奶奶花瓶额外锁") && shownObject("蓝色花瓶额外锁") && shownObject("爷爷花瓶额外锁"));
    EXPECT_TRUE(pickup->解锁花瓶额外锁);
    EXPECT_TRUE(pickup->解锁一次花瓶额外锁);
    // The stone leaves the way by being scaled to zero, not by changing its position.
    EXPECT_EQ(world.find("隧道挡门石头")->localScale(), vec3(0));
    // Scaled back by hand: if the completion ran again in the next three frames, the stone would
    // return to zero.
    world.find("隧道挡门石头")->setLocalScale(vec3(1));
    step(3);
    EXPECT_EQ(world.find("隧道挡门石头")->localScale(), vec3(1)) << "the stone is moved once";
}

// In the second case 解锁花瓶额外锁 is already true, yet 解锁一次花瓶额外锁 must still wait for the third vase.
INSTANTIATE_TEST_SUITE_P(Settings, VaseLockTest, ::testing::Values(VaseCase{1, false}, VaseCase{0, true}));

// The sewer's iron door: padlock, bar, chain and the vase lock, then the leaves open for good.
TEST_F(FixtureTest, TheIronDoorOpensOnlyWithItsFourLocksUndone) {
    world.settings().setInt("花瓶额外锁", 1);
    // The door and its three fixtures stand 90° apart, so each look() has just one of them under
    // the crosshair.
    buildWith(at("1_IronDoor_R", "Untagged", 0) + at("PadlockSpiderCellar", "Untagged", 90, R"(, {"type": "Rigidbody", "isKinematic": true})") +
              at("ironDoorLock", "Untagged", 180) + at("ChainCutCollider", "Untagged", 270) +
              R"(, {"name": "下水道大门", "components": [{"type": "AudioSource"}]})");
    pickup->下水道大门 = world.find("下水道大门");
    // Faces the door, tries it and returns the message. interact() empties the line first, so an
    // empty result means the door did not refuse.
    auto tryDoor = [&] {
        look(0);
        step();
        interact();
        return text("/UI/需求");
    };
    EXPECT_EQ(tryDoor(), "I can't open the door now");
    pickup->有生锈钥匙 = true;
    look(90);
    step();
    interact();
    pickup->有木棒 = true;
    look(180);
    step();
    interact();
    // Pliers do not cut the chain; the chain cutter does.
    pickup->有钳子 = true;
    look(270);
    step();
    interact();
    EXPECT_EQ(text("/UI/需求"), "I need a chain cutter");
    EXPECT_FALSE(pickup->钳子解锁);
    pickup->有钳子 = false;
    pickup->有大钳子 = true;
    // No look() is needed, as the view is still at 270° on the chain.
    step();
    interact();
    EXPECT_TRUE(pickup->钳子解锁 && pickup->木头解锁 && pickup->生锈钥匙解锁);
    EXPECT_TRUE(pickup->有大钳子);
    EXPECT_EQ(tryDoor(), "I can't open the door now") << "the vase lock is still on";
    // Set directly instead of placing vases; this test is only about the door reading the flag.
    pickup->解锁花瓶额外锁 = true;
    EXPECT_EQ(tryDoor(), "");
    EXPECT_TRUE(pickup->下水道开门);
    // Open: the leaves no longer offer a prompt.
    step();
    EXPECT_FALSE(pickup->准备拾取物品);
    EXPECT_EQ(text("/UI/物品名字"), "");
    EXPECT_FALSE(active("/UI/E"));
}

// Ammunition: each gun takes what it can hold; without a gun nothing.
TEST_F(FixtureTest, AmmunitionLoadsTheGunInHandUntilItIsFull) {
    // Four boxes, so that a refusal can be told from a box already taken: a refused one must still
    // be there.
    buildWith(at("子弹1", "ammo", 0) + at("子弹2", "ammo", 90) + at("子弹3", "ammo", 180) + at("子弹4", "ammo", 270));
    auto* gun = world.find("Player")->getComponent<玩家开枪>();
    auto load = [&](float yaw) {
        look(yaw);
        step();
        interact();
        return text("/UI/需求");
    };
    EXPECT_EQ(load(0), "I need a shotgun.");
    EXPECT_NE(world.find("子弹1"), nullptr);
    pickup->有猎枪 = true;
    EXPECT_EQ(load(0), "");
    step();
    EXPECT_TRUE(gun->有子弹);
    EXPECT_EQ(world.find("子弹1"), nullptr);
    // One load fills this gun, so the second box is refused and stays.
    EXPECT_EQ(load(90), "The shotgun is loaded.");
    EXPECT_NE(world.find("子弹2"), nullptr);
    pickup->有猎枪 = false;
    pickup->有双管猎枪 = true;
    // The box just refused now goes into the double-barrelled gun. With the one at 180° that makes
    // 2, and the fourth is refused in Chinese without changing the count.
    EXPECT_EQ(load(90), "");
    EXPECT_EQ(load(180), "");
    EXPECT_EQ(gun->双管猎枪子弹, 2);
    world.settings().setInt("语言", 1);
    EXPECT_EQ(load(270), "这把枪装满了");
    EXPECT_EQ(gun->双管猎枪子弹, 2);
}

TEST_F(FixtureTest, ABoltLoadsOnlyAnEmptyCrossbowInHand) {
    buildWith(at("弩针1", "arrow", 0) + at("弩针2", "arrow", 90));
    look(0);
    step();
    // The prompt appears even with no crossbow in hand; only the press is refused.
    EXPECT_EQ(text("/UI/物品名字"), "Arrow");
    interact();
    EXPECT_EQ(text("/UI/需求"), "I need a armborst.");
    pickup->有弩 = true;
    step();
    interact();
    step();
    EXPECT_TRUE(pickup->有弩针);
    EXPECT_EQ(world.find("弩针1"), nullptr);
    EXPECT_EQ(text("/UI/需求"), "");
    look(90);
    step();
    interact();
    // 有弩针 is already set from the first bolt, so the second one stays where it is.
    EXPECT_EQ(text("/UI/需求"), "The armborst is loaded.");
    EXPECT_NE(world.find("弩针2"), nullptr);
}

// The main door's plank: the first blow frees it to swing, a second takes it off.
TEST_F(FixtureTest, TheDoorPlankComesOffAtTheSecondBlow) {
    const std::string plank = R"(, {"type": "Rigidbody", "isKinematic": true}, {"type": "HingeJoint"}, {"type": "AudioSource"})";
    // Two planks with the same tag, each held by a kinematic body and a hinge.
    buildWith(at("木板1", "planka", 0, plank) + at("木板2", "planka", 90, plank));
    pickup->有锤子 = true;
    look(0);
    step();
    interact();
    Object* first = world.find("木板1");
    // After the first blow the plank hangs free but keeps its tag, and the main-door flag stays
    // unset.
    EXPECT_FALSE(first->getComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(first->tag(), "planka");
    EXPECT_FALSE(尝试通关::木板);
    look(90);
    step();
    // This blow lands on a plank that has not been hit before, and it comes off at once: the blows
    // are counted across planks, not for each one.
    interact();
    step();
    Object* second = world.find("木板2");
    EXPECT_EQ(second->tag(), "Untagged");
    // With the hinge gone nothing ties the plank to its place any more.
    EXPECT_EQ(second->getComponent<HingeJoint>(), nullptr);
    EXPECT_TRUE(尝试通关::木板);
    EXPECT_TRUE(pickup->有锤子);
}

TEST_F(FixtureTest, ARefusedBatteryHolderIsDeafForASecond) {
    buildWith(at("电池座", "batteryholder", 0));
    look(0);
    step();
    interact();
    // The refusal takes the holder's tag away for a moment, so it can't be found as a fixture.
    EXPECT_EQ(world.find("电池座")->tag(), "Untagged");
    pickup->有大门电池 = true;
    step();
    interact();
    EXPECT_TRUE(pickup->有大门电池) << "nothing to act on while it is retagged";
    runFor(1.05);
    EXPECT_EQ(world.find("电池座")->tag(), "batteryholder");
    // The frames run during the wait have armed the prompt again, so the press needs no new
    // look().
    interact();
    EXPECT_FALSE(pickup->有大门电池);
    EXPECT_TRUE(尝试通关::电池解锁);
}

TEST_F(FixtureTest, TheAtticDoorOpensASecondAfterTheKey) {
    buildWith(at("阁楼锁", "vind2lock", 0) + R"(, {"name": "阁楼门", "components": [{"type": "Animation", "clips": ["门开"]}, {"type": "AudioSource"}]})");
    auto* anim = world.find("阁楼门")->getComponent<Animation>();
    // The scene doesn't turn playAutomatically off here, so the clip is stopped first; if it plays
    // later, the key started it.
    anim->stop();
    use(&拾取::有阁楼钥匙);
    // Checked on both sides of the second: still at 0.9 s, playing by 1.1 s.
    runFor(0.9);
    EXPECT_FALSE(anim->isPlaying());
    runFor(0.2);
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(FixtureTest, BothGearsStartTheMechanismOnce) {
    buildWith(at("齿轮座", "stortkugg", 0) + R"(, {"name": "齿轮机", "components": [{"type": "Animation", "clips": ["门开"], "playAutomatically": false}]})");
    // Neither of these two fields is in the wired list, so they are set by hand.
    pickup->齿轮触发器 = world.find("齿轮座");
    pickup->齿轮主物体 = world.find("齿轮机");
    auto* anim = world.find("齿轮机")->getComponent<Animation>();
    pickup->有齿轮1 = pickup->有齿轮2 = true;  // one at a time: the first goes in, the second stays
    look(0);
    step();
    interact();
    EXPECT_TRUE(shownObject("齿轮1"));
    EXPECT_FALSE(shownObject("齿轮2"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(pickup->有齿轮2);
    // The second press uses the gear still in hand. Only with both in place does the mechanism
    // start, and the fixture is then retired.
    step();
    interact();
    step();
    EXPECT_TRUE(pickup->齿轮触发);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(world.find("齿轮座")->tag(), "Untagged");
}

// Screws: each counted a second after it is turned; the cover drops at its plate's count.
struct ScrewCase {
    const char* tag;
    // Both the number of screws placed and the count at which the plate must give way.
    int count;
    Flag tool;
    const char* plate;  // "body": the plate falls; "clip": it plays its default clip; "": counted only
};
class ScrewTest : public FixtureTest, public ::testing::WithParamInterface<ScrewCase> {};

// Turns the screws one after another and checks before each that the plate still holds, so it may
// give way only after the last.
TEST_P(ScrewTest, TheScrewsAreCountedToTheirPlatesFall) {
    const ScrewCase& c = GetParam();
    std::string objects;
    // Spreads the screws evenly around the player: 4 stand at 0, 90, 180 and 270°, 6 stand 60°
    // apart.
    for (int i = 0; i < c.count; ++i)
        objects += at("螺丝" + std::to_string(i), c.tag, 360.0f * i / c.count);
    objects += R"(, {"name": "盖板", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true},
                  {"type": "Animation", "clips": ["门开"], "playAutomatically": false}], "position": [0, 10, 0]})";
    buildWith(objects);
    Object* plate = world.find("盖板");
    // All three fields share one plate. The case's tag decides which counter runs, so the plate
    // shows the result for whichever field belongs to it.
    pickup->后院电匝盖板 = pickup->地下室铁板 = pickup->下水道铁板 = plate;
    pickup->*c.tool = true;
    // Picks the counter for the case's tag, with the engine's as the last choice. The first is
    // cast because all returns of a lambda must have the same type.
    auto count = [&] {
        const std::string t = c.tag;
        if (t == "后院螺丝") return float(pickup->后院螺丝);
        if (t == "screw2") return pickup->地下室螺丝计数;
        if (t == "screwspidercellar") return pickup->下水道螺丝计数;
        return pickup->汽车引擎计数;
    };
    // For an empty plate this is always false, so the check before each screw says nothing there
    // and the counts carry the case.
    auto fallen = [&] {
        const std::string p = c.plate;
        if (p == "body") return !plate->getComponent<Rigidbody>()->isKinematic;
        if (p == "clip") return plate->getComponent<Animation>()->isPlaying();
        return false;
    };
    for (int i = 0; i < c.count; ++i) {
        EXPECT_FALSE(fallen()) << "after " << i;
        look(360.0f * i / c.count);
        step();
        interact();
        // The screw loses its tag at once, so it can't be turned twice while its count is pending.
        // At 0.9 s the counter still reads i, at 1.1 s it reads i + 1.
        EXPECT_EQ(world.find("螺丝" + std::to_string(i))->tag(), "Untagged");
        runFor(0.9);
        EXPECT_EQ(count(), float(i));
        runFor(0.2);
        EXPECT_EQ(count(), float(i + 1));
    }
    step();
    if (std::string(c.plate).empty()) {
        EXPECT_NE(world.find("螺丝0"), nullptr) << "the engine's screws stay on";
    } else {
        EXPECT_TRUE(fallen());
        // When the plate gives way its screws are removed too.
        EXPECT_EQ(world.find("螺丝0"), nullptr);
    }
    EXPECT_TRUE(pickup->*c.tool);
}

// The first two cases free the plate's body, the third plays its clip, and the engine's six screws
// only count up. The tool must survive them all.
INSTANTIATE_TEST_SUITE_P(Plates, ScrewTest,
                         ::testing::Values(ScrewCase{"后院螺丝", 4, &拾取::有螺丝刀, "body"}, ScrewCase{"screw2", 2, &拾取::有螺丝刀, "body"},
                                           ScrewCase{"screwspidercellar", 4, &拾取::有螺丝刀, "clip"},
                                           ScrewCase{"topplocksskruv", 6, &拾取::有扳手, ""}));

}  // namespace
