// The other residents in the real house, with a seed and scripted input: going into the sewer
// wakes the spider-mother, who finds and eats a player in her sight; the ghost girl appears
// within 80 s and kills a player who keeps looking at her; the teddy bear thrown into the
// summoning place reveals the key; the skeleton sprays a player it reaches; the spider room
// without meat is death, and with meat on the plate the spider eats instead.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/ui.h"
#include "game/enemies/crow_ai.h"
#include "game/enemies/ghost_girl_ai.h"
#include "game/enemies/skeleton_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/enemies/spider_mother_trigger.h"
#include "game/enemies/teddy_summon.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "support/house_support.h"
#include "support/run_until.h"

using namespace engine;

namespace {

// Opens the house with chosen residents and a fixed seed, waits for the player to be up, then lets
// a test move objects or set flags and wait for the outcome. Several flags the residents use are
// static and outlive the world, so they are cleared around each test.
class ResidentsPlayTest : public ::testing::Test {
protected:
    World world;
    // Not owned: the input source is moved into `openHouse`, and this pointer stays for steering
    // it. Every `open` replaces it, together with `player` and `camera`.
    fmtest::HouseDriver* drive = nullptr;
    Object* player = nullptr;
    Object* camera = nullptr;
    const double dt = 1.0 / 60.0;

    // May be called again in the same test to load the house afresh; object pointers taken before
    // that must be looked up again. Settings given to an earlier call stay in the world unless
    // `keys` overwrites them. A failed ASSERT in here leaves only this function, not the test that
    // called it.
    void open(std::initializer_list<std::pair<const char*, int>> keys, uint64_t seed) {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/spider_mother.json", "scenes/house/ghost_girl.json",
                                           "scenes/house/skeleton.json", "scenes/house/spider.json", "scenes/house/crow.json",
                                           "scenes/house/rats.json"}));
        // A death in an earlier pass would otherwise still count: the meat test opens the house a
        // second time right after the player was killed. Flags, settings and seed are all set
        // before the house loads.
        玩家死亡::玩家死亡判断 = false;
        Morv妈AI::激活 = 激活Morv妈::激活 = false;
        for (auto& [k, v] : keys) world.settings().setInt(k, v);
        world.random().reseed(seed);
        auto d = std::make_unique<fmtest::HouseDriver>();
        drive = d.get();
        fmtest::openHouse(world, std::move(d));
        // The morning: the player gets up and the residents are switched on.
        for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) step();
        // The wait above gives up after 1200 frames, 20 s at 60 a second, so a null here means he
        // never got up.
        player = world.find("Player");
        ASSERT_NE(player, nullptr) << "the morning never ended";
        camera = world.find("Main Camera");
        // Half a second more, so that what the morning switches on has run for some frames before
        // a test looks at it.
        step(30);
    }
    // Leaves the static flags clear for whichever test runs next in this process.
    void TearDown() override {
        玩家死亡::玩家死亡判断 = false;
        躲藏模块::躲藏 = false;
        Morv妈AI::激活 = 激活Morv妈::激活 = false;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.runFrame(dt);
    }
    // Looks an object up by its full path in the scene. A missing one is reported with its path,
    // and null is returned.
    Object* at(const char* path) {
        Object* o = world.scene()->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Puts the player's feet at `feet` (the capsule's centre stands 0.63 above them at his scale).
    void place(vec3 feet) {
        // 0.65 instead of 0.63 starts him 0.02 above the floor, so he settles onto it and doesn't
        // begin inside it.
        player->setPosition(feet + vec3(0, 0.65f, 0));
        // The move has to be simulated before triggers can notice him; callers check their flags
        // right after this returns.
        step(2);
    }
    bool runUntil(const std::function<bool()>& done, double seconds) { return fmtest::runUntil(world, dt, done, seconds); }
};

TEST_F(ResidentsPlayTest, TheMorningFindsEveryResidentByItsTagOrReference) {
    for (int rats : {0, 1}) {
        SCOPED_TRACE(rats);
        // The second pass reloads the house in the same world, so every object below is looked up
        // anew in each pass.
        open({{"Morv妈", 1}, {"Morv姐", 1}, {"骷髅", 1}, {"老鼠", rats}}, 2);
        Object* mom = world.findWithTag("spiderMom");
        ASSERT_TRUE(mom && mom->getComponent<Morv妈AI>());
        EXPECT_TRUE(mom->getComponent<Morv妈AI>()->enabled());
        Object* bones = world.findWithTag("骷髅");
        ASSERT_TRUE(bones && bones->getComponent<骷髅AI>());
        EXPECT_TRUE(bones->getComponent<骷髅AI>()->enabled()) << "the morning switches it on";
        auto* day = world.find("游戏控制.2")->getComponent<开始新一天>();
        ASSERT_NE(day, nullptr);
        EXPECT_TRUE(day->蜘蛛 && day->蜘蛛->getComponent<蜘蛛AI>()) << "the morning sends the spider home through this";
        ASSERT_TRUE(day->老鼠);
        EXPECT_EQ(day->老鼠->activeSelf(), rats == 1) << "the rats are in the house only when chosen";
        EXPECT_TRUE(at("/Morv姐")->getComponent<MorvAI>()->enabled());
        // A new day puts the spider back in its nest.
        auto* spider = day->蜘蛛->getComponent<蜘蛛AI>();
        // Sets the flag that walking into the spider's room sets, without moving the player there.
        spider->玩家进入 = true;
        step(30);
        EXPECT_FALSE(spider->在窝里);
        // Starts the new day's sequence directly, so the spider's return is tested without a death
        // to bring the day on.
        day->startSequence(day->新一天());
        EXPECT_TRUE(runUntil([&] { return spider->在窝里; }, 10));
    }
}

TEST_F(ResidentsPlayTest, GoingIntoTheSewerWakesTheSpiderMotherWhoEatsAPlayerInHerSight) {
    open({{"Morv妈", 1}, {"难度", 0}}, 5);
    Object* mom = world.findWithTag("spiderMom");
    ASSERT_NE(mom, nullptr);
    auto* ai = mom->getComponent<Morv妈AI>();
    ASSERT_TRUE(ai->enabled()) << "the morning switches her on";
    step(10);
    EXPECT_EQ(mom->localScale(), vec3(0)) << "asleep before the player goes in";
    const vec3 door = at("/进入下水道")->position();
    // The trigger gives the place on the plan and the spider-mother the height, which puts his
    // feet on her level.
    place(vec3(door.x, mom->position().y, door.z));
    EXPECT_TRUE(Morv妈AI::激活) << "going in wakes her";
    // He then stands in the middle of her sewer.
    vec3 mid(0);
    // Averages the patrol points, adding each one's share in turn: two points at x = 0 and x = 10
    // would give 0 + 5 = 5.
    auto points = at("/Morv妈点/巡逻点")->children();
    for (Object* p : points) mid += p->position() / float(points.size());
    place(mid);
    ASSERT_TRUE(runUntil([] { return 玩家死亡::玩家死亡判断; }, 40)) << "she never found him";
    EXPECT_LE(ai->距离, 3.2f);
    EXPECT_TRUE(ai->玩家被吃相机->activeSelf()) << "the eating is shown";
    EXPECT_FALSE(player->activeSelf());
}

TEST_F(ResidentsPlayTest, TheGhostGirlAppearsWithinEightySecondsAndKillsAPlayerWhoKeepsLooking) {
    open({{"Morv姐", 1}, {"难度", 2}}, 9);
    Object* girl = at("/Morv姐");
    auto* ai = girl->getComponent<MorvAI>();
    ASSERT_TRUE(ai && ai->enabled());
    Object* head = at("/Morv姐/Morv姐头部");
    // Taken before her countdown ends, so any move of more than 1 from here counts as her
    // appearance.
    const vec3 waiting = girl->position();
    bool appeared = false;
    // The result is kept, not asserted at once, so a failure also tells whether she never came or
    // came and didn't kill. The limit of 95 s is the 80 s she may take to appear plus 15 s for the
    // stare.
    const bool died = runUntil(
        [&] {
            // Latched: once she has been seen away from her waiting place, it stays true even if
            // she goes back.
            appeared |= glm::distance(girl->position(), waiting) > 1;
            // Aimed again every frame, because both her head and the view can move. Until she
            // appears the view is left alone.
            if (appeared) fmtest::aimAt(*drive, *camera, head->position(), 1);
            return 玩家死亡::玩家死亡判断;
        },
        95);
    EXPECT_TRUE(appeared) << "she should have shown up within 80 s";
    EXPECT_TRUE(died) << "her stare kills a player who keeps looking";
    EXPECT_FALSE(player->getComponent<玩家控制>()->被锁视角) << "she has left";
}

TEST_F(ResidentsPlayTest, TheTeddyBearThrownIntoTheSummoningPlaceRevealsTheKey) {
    open({{"Morv姐", 1}, {"奶奶", 0}}, 3);
    // Neither `open` nor `TearDown` clears this static flag, so it is cleared here before the bear
    // is moved.
    泰迪熊召唤Morv姐::扔泰迪熊 = false;
    Object* teddy = world.findWithTag("teddy");
    ASSERT_NE(teddy, nullptr);
    Object* key = at("/召唤法阵/钥匙");
    EXPECT_FALSE(key->activeSelf());
    // Released 0.4 above the trigger, so the bear drops into it as a thrown one would.
    teddy->setPosition(at("/召唤法阵/召唤触发")->position() + vec3(0, 0.4f, 0));
    ASSERT_TRUE(runUntil([] { return 泰迪熊召唤Morv姐::扔泰迪熊; }, 3)) << "the bear should land in the place";
    EXPECT_FALSE(at("/Morv姐")->getComponent<MorvAI>()->enabled()) << "the haunting ends";
    EXPECT_TRUE(runUntil([&] { return key->activeSelf(); }, 16)) << "the key is revealed";
    EXPECT_EQ(at("/Morv姐界面/Morv姐离开提示")->getComponent<Text>()->text, "");
}

TEST_F(ResidentsPlayTest, TheSkeletonSpraysAPlayerItReaches) {
    open({{"骷髅", 1}, {"难度", 1}, {"奶奶", 1}}, 4);
    Object* bones = world.findWithTag("骷髅");
    ASSERT_NE(bones, nullptr);
    auto* ai = bones->getComponent<骷髅AI>();
    ASSERT_TRUE(ai->enabled());
    auto* screen = at("/骷髅界面/毒液屏幕")->getComponent<FadePanel>();
    ai->有毒液 = true;  // charged, as 25 s after the start
    // The player stands a few steps in front of it.
    place(bones->position() + bones->forward() * 4.0f);
    // The charge set above being used up is the sign that it has sprayed.
    ASSERT_TRUE(runUntil([&] { return !ai->有毒液; }, 30)) << "it should have reached and sprayed him";
    EXPECT_TRUE(runUntil([&] { return screen->alpha() >= 1; }, 1)) << "the poison blinds the screen";
    EXPECT_TRUE(ai->不伪装);
}

// The same entry into the room twice, once with the plate empty and once with meat on it, so the
// meat alone decides the outcome.
TEST_F(ResidentsPlayTest, TheSpiderRoomWithoutMeatIsDeathWithMeatOnThePlateItEats) {
    for (bool meat : {false, true}) {
        SCOPED_TRACE(meat);
        open({{"难度", 2}}, 6);
        auto* spider = at("/Spider2Parent")->getComponent<蜘蛛AI>();
        Object* plate = at("/蜘蛛地窖/蜘蛛盘子/蜘蛛肉");
        // The meat object is already in the scene; switching it on puts meat on the plate.
        if (meat) plate->setActive(true);
        const vec3 door = at("/蜘蛛房/玩家进入触发器")->position();
        // With his feet 1 below the trigger's position, `place` sets his centre at -1 + 0.65 =
        // 0.35 below it, so his body is at the trigger's height.
        place(vec3(door.x, door.y - 1, door.z));
        step(5);
        EXPECT_TRUE(spider->玩家进入);
        if (!meat) {
            EXPECT_TRUE(runUntil([] { return 玩家死亡::玩家死亡判断; }, 15)) << "bitten to death";
        } else {
            EXPECT_TRUE(runUntil([&] { return !plate->activeSelf(); }, 20)) << "it ate the meat";
            // Checked at the moment the meat is gone, so it covers the time she was eating, not
            // what follows.
            EXPECT_FALSE(玩家死亡::玩家死亡判断) << "busy with the meat, it left him alone";
        }
    }
}

// Each wait starts where the one before it ended, so the steps must come in this order: door,
// flight, meal, return.
TEST_F(ResidentsPlayTest, SeedInTheBowlOpensTheCrowsCageAndItEatsSevenSeconds) {
    open({}, 8);
    auto* crow = at("/乌鸦")->getComponent<乌鸦AI>();
    ASSERT_NE(crow, nullptr);
    Object* door = crow->乌鸦笼子门.get();
    ASSERT_TRUE(door && door->compareTag("burdoor"));
    crow->饲料->setActive(true);  // as the pickup pours it
    step(2);
    EXPECT_EQ(door->tag(), "Untagged") << "the cage door opens";
    EXPECT_TRUE(runUntil([&] { return crow->吃食的乌鸦->activeSelf(); }, 1.5)) << "it flies to the bowl";
    // The seven seconds of the meal with 1.5 s to spare.
    EXPECT_TRUE(runUntil([&] { return !crow->饲料->activeSelf(); }, 8.5)) << "and eats the seed";
    EXPECT_TRUE(runUntil([&] { return crow->笼子里的乌鸦->activeSelf(); }, 1.5)) << "then flies back";
    EXPECT_EQ(crow->饲料碗->tag(), "birdseedplate");
}

}  // namespace
