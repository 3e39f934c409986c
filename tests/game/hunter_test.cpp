// The hunters' shared door probe and absence clock, driven directly: the locked door's rattle (once
// for the grandmother, every frame until the unlocking mark for the others), the unlocking at 2 and
// 4 s, and the corpse vanishing once 3 s before the return.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/physics/physics.h"
#include "game/enemies/hunter.h"
#include "game/fixtures/door_state.h"
#include "support/world_fixture.h"

using namespace engine;
namespace hunter = game::hunter;

namespace {

// Steps two shared hunter functions one frame at a time and checks what they leave behind in state
// the test owns. The fixture keeps the door probe's timers and flags between calls and hands them
// over on each frame, and the probe writes its results back into them and onto the door's tag and
// animation. The absence clock is fed local variables and two callbacks, one for the body
// vanishing and one for the hunter's return. Neither test needs a whole hunter.
class HunterTest : public fmtest::WorldTest {
protected:
    // The probe's memory between frames. build() does not reset it, so a test that builds twice
    // has to clear what the first run left.
    float 开门时间 = 0, 开锁时间 = 0;
    bool 看到门 = false, 看到锁门 = false, 离开门 = false, 停止开门 = false;
    Ref<Object> 门;
    int stops = 0, walks = 0;

    // A fresh world with a locked door 1 m ahead of the probe.
    void build() {
        // The world is destroyed and constructed anew in the same storage, so the fixture's member
        // stays valid but every object pointer from before is dead and must be looked up again.
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        // The door hangs at x -0.5 and its box is offset by 0.5, which centres it on x 0, z 1,
        // straight ahead of the probe at height 1.
        loadText(R"({"name": "door", "assets": {"clip": {"开": {"length": 0.5, "wrap": "once"}, "锁": {"length": 0.3, "wrap": "once"}}},
          "objects": [
          {"name": "看门", "position": [0, 1, 0]},
          {"name": "门", "tag": "innerdoorLocked", "position": [-0.5, 0, 1], "components": [
            {"type": "BoxCollider", "center": [0.5, 1.05, 0], "size": [1, 2.1, 0.05], "navStatic": false},
            {"type": "Animation", "clips": ["开", "锁"], "playAutomatically": false},
            {"type": "门状态刷新", "开门标签": "innerdoorOpen", "关门标签": "innerdoorClosed", "锁门标签": "innerdoorLocked",
             "开门动画": "开", "关门动画": "开", "锁门动画": "锁"}]}]})");
        step();
    }
    // One frame of the world, then one of the probe.
    void probe(bool once) {
        // The world's clock and the probe's time both advance by dt, which lets the test measure
        // the unlocking in world time.
        step();
        hunter::开门(world, float(dt), world.find("看门"), everyLayerExcept({3, 5, 7, 8, 13}),
                     {开门时间, 开锁时间, 看到门, 看到锁门, 离开门, 停止开门, 门},
                     {.锁门只响一次 = once, .停下 = [this](bool stop) { (stop ? stops : walks)++; }});
    }
};

TEST_F(HunterTest, ALockedDoorRattlesOnceOrEveryFrameAndOpensAtFourSeconds) {
    for (const bool once : {true, false}) {
        SCOPED_TRACE(once ? "rattles once" : "rattles every frame");
        build();
        Object* door = world.find("门");
        auto* anim = door->getComponent<Animation>();
        auto* state = door->getComponent<门状态刷新>();
        开锁时间 = 0;
        看到锁门 = 停止开门 = false;
        const double start = world.time().time();
        probe(once);
        ASSERT_TRUE(看到锁门);
        EXPECT_TRUE(anim->isPlaying("锁"));
        EXPECT_TRUE(state->准备打开锁门);
        // Stopped by hand, so that if the clip plays after the next probe, that probe must have
        // started it again.
        anim->stop();
        probe(once);
        EXPECT_EQ(anim->isPlaying("锁"), !once);
        // Past the mark the rattling stops for everyone and the door is being unlocked.
        for (int i = 0; i < 120; ++i) probe(once);
        EXPECT_EQ(door->tag(), "正在准备开后院门");
        anim->stop();
        probe(once);
        EXPECT_FALSE(anim->isPlaying("锁"));
        // The frame limit keeps a door that never opens from hanging the test; the tag check below
        // then fails instead.
        for (int i = 0; i < 120 && door->tag() != "Untagged"; ++i) probe(once);
        EXPECT_EQ(door->tag(), "Untagged");
        EXPECT_TRUE(anim->isPlaying("开"));
        EXPECT_FALSE(state->准备打开锁门);
        EXPECT_FALSE(看到锁门);
        // Two frames of slack absorb the rounding of summed steps.
        EXPECT_NEAR(world.time().time() - start, 4.0, 2 * dt);
    }
}

TEST_F(HunterTest, TheAbsenceClockVanishesTheCorpseOnceAndReturnsAtZero) {
    struct Case {
        bool shot, bolt, frozen;
        int vanished;  // 0 none, 1 corpse, 2 statue
    };
    // The fourth case is both shot and frozen and must give the corpse, so the body wins over the
    // statue. In the last nothing vanishes, yet the hunter still returns.
    for (const Case& c : {Case{true, false, false, 1}, Case{false, true, false, 1}, Case{false, false, true, 2},
                          Case{true, false, true, 1}, Case{false, false, false, 0}}) {
        SCOPED_TRACE(c.shot * 4 + c.bolt * 2 + c.frozen);
        float 复活时间 = 4;
        bool 复活一次 = false;
        Ref<Object> corpse(world.createObject("尸体"));
        // The vanish callback captures nothing and can only reach static variables, which
        // therefore have to be zeroed for each case.
        static int vanished;
        static int calls;
        vanished = calls = 0;
        int returned = 0;
        auto frame = [&] {
            hunter::缺席倒数(world, 0.5f, {复活时间, 复活一次, corpse, c.shot, c.bolt, c.frozen},
                             [](Object*, hunter::遗体 kind) {
                                 vanished = kind == hunter::遗体::尸体 ? 1 : 2;
                                 ++calls;
                             },
                             [&] { ++returned; });
        };
        frame();  // 3.5 s left
        EXPECT_EQ(calls, 0);
        frame();  // 3 s left
        frame();
        EXPECT_EQ(vanished, c.vanished);
        EXPECT_EQ(calls, c.vanished ? 1 : 0) << "once";
        // Three frames have already run. At 0.5 s each, the 4 s are used up on the eighth.
        int frames = 3;
        while (!returned && frames < 20) {
            frame();
            ++frames;
        }
        EXPECT_EQ(frames, 8) << "back when the 4 s are over";
        // The corpse's removal takes effect with the world's step, after which the reference tests
        // false.
        step();
        EXPECT_FALSE(corpse) << "the corpse goes when the hunter returns";
    }
}

}  // namespace
