// The knock-out remains and the sauna in the real house: a shot leaves the corpse from her
// template and it vanishes before she returns, a freeze leaves the statue that bursts on the
// hall floor, the sauna volume marks her locked in, and her walk sounds her steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "game/enemies/aftermath.h"
#include "game/enemies/grandmother_ai.h"
#include "game/fixtures/door_controller.h"
#include "game/items/bear_trap.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "support/house_support.h"

using namespace engine;

namespace {

// Each test gets its own world with the house open and the grandmother already awake, so it can
// write her fields directly and then run frames to see what her AI makes of them.
class AftermathHouseTest : public ::testing::Test {
protected:
    World world;
    奶奶AI* ai = nullptr;
    Object* granny = nullptr;
    const double dt = 1.0 / 60.0;

    void SetUp() override {
        // The death flag is static and outlives any World, so a death in an earlier test would
        // still be set here without this reset.
        玩家死亡::玩家死亡判断 = false;
        // Settings and seed go in before the house opens, so whatever reads them while the scene
        // starts gets these values.
        world.settings().setInt("奶奶", 1);
        world.settings().setInt("难度", 3);
        world.settings().setInt("语言", 0);
        world.random().reseed(11);
        fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
        granny = world.findWithTag("奶奶");
        ASSERT_NE(granny, nullptr);
        ai = granny->getComponent<奶奶AI>();
        ASSERT_NE(ai, nullptr);
        // The morning wakes her.
        for (int i = 0; i < 60 * 20 && !ai->enabled(); ++i) step();
        ASSERT_TRUE(ai->enabled()) << "the morning never woke her";
    }
    void TearDown() override {
        玩家死亡::玩家死亡判断 = false;
        躲藏模块::躲藏 = false;
    }
    void step() { world.runFrame(dt); }
    // Runs whole frames until world time has moved on by the given seconds. The 1e-9 slack absorbs
    // rounding in the summed frame times: without it 0.5 s could take 31 frames instead of 30.
    void runFor(double seconds) {
        const double end = world.time().time() + seconds;
        while (world.time().time() + 1e-9 < end) step();
    }
    // Her agent is enabled: writing her position puts her there.
    void placeHer(vec3 at) {
        granny->setPosition(at);
        step();
    }
};

TEST_F(AftermathHouseTest, AShotLeavesHerCorpseWhichVanishesBeforeSheReturns) {
    placeHer(fmtest::plan(10, 0, 3));
    // Read back after the frame in placeHer and kept by value, because she is moved away once shot
    // and the corpse must be compared with the place she was hit.
    const vec3 at = granny->position();
    // The flag stands in for a real shot. One frame is enough for her AI to take it up, leave the
    // corpse and mark herself dead.
    ai->被枪杀 = true;
    step();
    ASSERT_TRUE(ai->死亡);
    Object* corpse = ai->自己的尸体.get();
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->name(), "奶奶尸体(Clone)");
    auto* remains = corpse->getComponent<敌人尸体>();
    ASSERT_NE(remains, nullptr);
    EXPECT_LT(glm::distance(corpse->position(), at), 0.5f);
    EXPECT_TRUE(remains->棒子 && remains->棒子->activeInHierarchy()) << "the stick grandmother's corpse shows the stick";
    EXPECT_FALSE(remains->扫帚) << "and has no broom";
    EXPECT_GT(glm::distance(granny->position(), at), 20.0f) << "she is parked out of the house";
    ASSERT_TRUE(remains->身体 && remains->身体->getComponent<Animation>());
    EXPECT_FALSE(remains->身体->getComponent<Animation>()->isPlaying()) << "the corpse lies still until its time";

    // 3 s before she returns the corpse goes.
    ai->复活时间 = 3.3f;
    // The field counts down: after 0.5 s it stands near 2.8, just past the 3 s mark where the
    // vanishing clip starts. Another 3.2 s makes 3.7 s in all, beyond the 3.3 s set, so she is
    // back.
    runFor(0.5);
    EXPECT_TRUE(remains->身体->getComponent<Animation>()->isPlaying("奶奶尸体消失"));
    EXPECT_FALSE(remains->头发->activeSelf());
    runFor(3.2);
    EXPECT_FALSE(ai->死亡);
    // Looked up by name, since the corpse and remains pointers may no longer be used once the
    // object is gone.
    EXPECT_EQ(world.find("奶奶尸体(Clone)"), nullptr);
}

TEST_F(AftermathHouseTest, AFreezeLeavesHerStatueWhichBurstsOnTheFloor) {
    placeHer(fmtest::plan(10, 0, 3));
    ai->被冰冻陷阱杀 = true;
    // Unlike the shot, a freeze is given 3.3 s before the checks, by which time the statue must
    // both exist and have broken.
    runFor(3.3);
    Object* statue = ai->自己的尸体.get();
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->name(), "奶奶冰雕(Clone)");
    auto* ice = statue->getComponent<敌人冰雕>();
    ASSERT_NE(ice, nullptr);
    EXPECT_TRUE(ice->破碎) << "the hall floor is wooden";
    for (Object* p : {ice->下半身.get(), ice->上半身.get(), ice->头.get(), ice->左手.get(), ice->右手.get()}) {
        ASSERT_NE(p, nullptr);
        // A body that is not kinematic is moved by physics, so the pieces really fall. They stay
        // children of the statue all the same.
        EXPECT_FALSE(p->getComponent<Rigidbody>()->isKinematic) << p->name();
        EXPECT_EQ(p->parent(), statue);
    }
    EXPECT_TRUE(ice->上半身->getComponent<MeshCollider>()->enabled());
    // The count comes first because findWithTag on the next line returns a single object; with one
    // marker there is no doubt which one is measured.
    ASSERT_EQ(world.findAllWithTag("noiseobject").size(), 1u);
    EXPECT_LT(glm::distance(world.findWithTag("noiseobject")->position(), statue->position()), 0.01f);
    // A second is long enough to tell resting from falling through: in free fall the head would
    // drop nearly 5 m, far below the -0.2 limit.
    runFor(1.0);
    EXPECT_GT(ice->头->position().y, -0.2f) << "the pieces stay on the floor";

    // 3 s before she returns the pieces burst and are gone.
    ai->复活时间 = 3.1f;
    // Stops at about 2.1 s left: past the 3 s mark, so the pieces are switched off, but before her
    // return, so they can still be read through the statue.
    runFor(1.0);
    for (Object* p : {ice->下半身.get(), ice->上半身.get(), ice->头.get(), ice->左手.get(), ice->右手.get()})
        EXPECT_FALSE(p->activeSelf()) << p->name();
}

TEST_F(AftermathHouseTest, TheSaunaVolumeCountsHerLockedInWithThePlankDown) {
    ASSERT_TRUE(ai->桑拿房门 && ai->桑拿房木板 && ai->桑拿房开关);
    EXPECT_EQ(ai->桑拿房门->tag(), "桑拿房关门");
    EXPECT_EQ(ai->桑拿房木板->tag(), "桑拿房木板起来");
    EXPECT_EQ(ai->桑拿房开关->tag(), "bastuspakOff");
    Object* volume = world.find("敌人进入桑拿房");
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(volume->getComponent<敌人进入桑拿房>(), nullptr);
    // Volume and AI must refer to the same plank, because the test lowers it through the AI's
    // reference and expects the volume to notice.
    EXPECT_EQ(volume->getComponent<敌人进入桑拿房>()->桑拿房木板.get(), ai->桑拿房木板.get());

    // She can walk in from the hall.
    auto* nav = world.subsystem<Navigation>();
    ASSERT_NE(nav, nullptr);
    // Keeps the volume's x and z and replaces its height: y - (y + p) leaves -p, with p the plan
    // height 3.2 in world units. The point is thus on the sauna floor, whatever the height of the
    // volume's centre.
    const vec3 inside = volume->position() - vec3(0, volume->position().y + fmtest::plan(3.2f), 0);
    std::vector<vec3> path;
    EXPECT_TRUE(nav->calculatePath(fmtest::plan(10, 0, 3), inside, path));

    placeHer(inside);
    // The counter-check: she stands in the volume with the plank still up and must not count as
    // locked in, so the later change can only come from the plank.
    runFor(0.3);
    EXPECT_FALSE(ai->在桑拿房内) << "the plank is up";

    // The plank comes down (as the door controller lays it).
    ai->桑拿房木板->setTag("桑拿房木板放下");
    // Tag and flag are set together, as no door is operated here. She was put inside earlier, so
    // the volume has to mark her without her being placed again.
    ai->玩家开关门->桑拿房木板关闭 = true;
    runFor(0.3);
    EXPECT_TRUE(ai->在桑拿房内);
    EXPECT_GT(ai->在桑拿房时间, 0.0f) << "her sauna timer runs";
}

TEST_F(AftermathHouseTest, HerWalkSoundsHerStepsOnTheBoards) {
    Object* model = granny->findChild("MauldraTest6");
    ASSERT_NE(model, nullptr);
    auto* source = model->getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    placeHer(fmtest::plan(10, 0, 3));
    int steps = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        step();
        nlohmann::json d;
        // A one-shot is counted only in the frame where its time is 0, so a sound lasting many
        // frames counts as one step. The rfind at position 0 is a prefix test and accepts any clip
        // whose name begins with the footstep name.
        source->dumpState(d);
        for (auto& shot : d["oneShots"])
            if (shot["clip"].get<std::string>().rfind("奶奶脚步声", 0) == 0 && shot["time"].get<double>() == 0) ++steps;
    }
    EXPECT_GE(steps, 2) << "she walks for 4 s";
}

}  // namespace

// After a search she lays the trap of the game's kind where she stands: armed, in the house.
TEST_F(AftermathHouseTest, AfterASearchSheLaysAnArmedTrapOfTheGamesKind) {
    // The player waits in the guest room upstairs, out of her sight.
    Object* player = world.scene()->findPath("主角/Player");
    ASSERT_NE(player, nullptr);
    player->setPosition(fmtest::standing(2.5f, 3.2f, 10.5f));
    // Both kinds are laid in the same world, one after the other, so each pass has to leave no
    // trap and no pending drop behind.
    for (int nightmare : {0, 1}) {
        SCOPED_TRACE(nightmare);
        world.settings().setInt("噩梦", nightmare);
        const std::string name = nightmare == 0 ? "夹子(Clone)" : "噩梦夹子(Clone)";
        placeHer(fmtest::plan(10, 0, 3));
        // Clears hearing and chase so that the drop is what she has pending; its time runs from
        // the flag set next.
        ai->听到声音 = ai->追击玩家 = false;
        ai->准备丢夹子 = true;
        // 10.9 s and then 0.3 s more bracket the 11 s mark: no trap before it, one by 11.2 s.
        runFor(10.9);
        EXPECT_EQ(world.find(name), nullptr) << "not before 11 s";
        runFor(0.3);
        Object* trap = world.find(name);
        ASSERT_NE(trap, nullptr);
        EXPECT_TRUE(trap->activeInHierarchy());
        EXPECT_EQ(trap->tag(), "beartrap");
        ASSERT_NE(trap->getComponent<夹子>(), nullptr);
        EXPECT_FALSE(trap->getComponent<夹子>()->夹住);
        EXPECT_LT(glm::distance(trap->position(), granny->position()), 1.5f);
        // The trap is removed before she goes on. The further second brings the total to 12.2 s,
        // past the end of the drop.
        world.destroy(trap);
        runFor(1.0);  // the drop ends at 12 s
        EXPECT_FALSE(ai->准备丢夹子);
    }
}
