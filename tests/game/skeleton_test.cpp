// The skeleton in a small room: disguises by the grandparent keys, the 30 s disguise cycle and
// the shot that strips it, the 25 s recharge, the spray that blinds the screen, and the skull.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/skeleton_ai.h"
#include "residents_support.h"

using namespace engine;

namespace {

// Nothing is loaded in SetUp: each test writes its settings first and then calls build, which
// loads the scene and fills these three pointers. A test may call build again for another row, and
// the pointers then refer to the newest scene.
class SkeletonTest : public fmtest::ResidentsTest {
protected:
    Object* bones = nullptr;
    骷髅AI* ai = nullptr;
    Object* player = nullptr;

    // The skeleton at the origin facing +z, the player's feet at `feet`.
    void build(vec3 feet, bool poison, const std::string& extra = "") {
        addSubsystems();
        // All three cameras share one name, so the component fields below reach them by full path,
        // such as /骷髅root/奶奶/眼 for the granny form and /骷髅root/眼 for the bare one.
        auto eye = [](const char* name) {
            return std::string(R"({"name": ")") + name +
                   R"(", "position": [0, 1.6, 0.2], "components": [{"type": "Camera", "renders": false, "fieldOfView": 70}]})";
        };
        // The scene is glued together from pieces inside one JSON array. The text after
        // floorAndPlayer starts with a comma, and a non-empty `extra` has to do the same or the
        // array no longer parses. Both disguises start inactive, so only the bare form is showing
        // after a load.
        loadText(R"({"name": "room", "settings": {"navigation": {"agentRadius": 0.35, "cellSize": 0.15}},
          "assets": {"clip": {"idle": {"length": 1}, "Walk": {"length": 1}, "walk": {"length": 1}, "Look": {"length": 1}}},
          "objects": [)" + floorAndPlayer(feet) + R"(,
          {"name": "点A", "position": [0, 0, 8]}, {"name": "点B", "position": [0, 0, -8]},
          {"name": "毒液屏幕", "components": [{"type": "FadePanel", "color": [0.2, 0.5, 0.1, 0]}]},
          {"name": "骷髅root", "tag": "骷髅", "components": [
            {"type": "NavMeshAgent", "speed": 2.3, "acceleration": 30, "angularSpeed": 720},
            {"type": "骷髅AI", "巡逻点": ["/点A", "/点B"], "骷髅": "/骷髅root/骷髅", "奶奶": "/骷髅root/奶奶", "爷爷": "/骷髅root/爷爷",
             "摄像机": "/骷髅root/眼", "奶奶摄像机": "/骷髅root/奶奶/眼", "爷爷摄像机": "/骷髅root/爷爷/眼",
             "AI组件": "/骷髅root", "玩家": "/Player", "玩家相机": "/Player/Main Camera", "比例": 0.4,
             "毒液屏幕": "/毒液屏幕", "有毒液": )" + (poison ? "true" : "false") + R"(, "扫帚": "/骷髅root/奶奶/扫帚", "拐杖": "/骷髅root/爷爷/拐杖"}],
           "children": [
            {"name": "骷髅", "components": [{"type": "Animator", "parameters": [{"name": "Speed", "value": 0}]}]},
            {"name": "奶奶", "active": false, "components": [{"type": "Animation", "clips": ["idle", "Walk", "Look"]}],
             "children": [)" + eye("眼") + R"(, {"name": "扫帚"},
               {"name": "奶奶身体", "tag": "伪装奶奶", "components": [{"type": "CapsuleCollider", "navStatic": false, "center": [0, 0.9, 0]}]}]},
            {"name": "爷爷", "active": false, "components": [{"type": "Animation", "clips": ["idle", "walk", "Look"]}],
             "children": [)" + eye("眼") + R"(, {"name": "拐杖"},
               {"name": "爷爷身体", "tag": "伪装爷爷", "components": [{"type": "CapsuleCollider", "navStatic": false, "center": [0, 0.9, 0]}]}]},
            )" + eye("眼") + R"(]}
          )" + extra + "]}");
        bones = world.find("骷髅root");
        ai = bones->getComponent<骷髅AI>();
        player = world.find("Player");
    }
    // Granny is tested first, so she would win if both flags were set; with neither flag set the
    // answer is the bare skeleton.
    std::string form() const { return ai->伪装奶奶 ? "奶奶" : ai->伪装爷爷 ? "爷爷" : "骷髅"; }
    // The panel is loaded with alpha 0 as the fourth colour value, so 0 is a clear screen and 1 a
    // fully covered one.
    float screen() { return world.find("毒液屏幕")->getComponent<FadePanel>()->alpha(); }
};

TEST_F(SkeletonTest, ItTakesADisguiseAfterThirtySecondsByTheGrandparentKeys) {
    struct Row {
        int granny, grandpa;
        const char* forms;  // the forms seen over several seeds
    };
    for (Row r : {Row{0, 0, "骷髅"}, Row{1, 0, "奶奶"}, Row{0, 2, "爷爷"}, Row{2, 1, "奶奶爷爷"}}) {
        SCOPED_TRACE(std::to_string(r.granny) + "/" + std::to_string(r.grandpa));
        // Both keys are written in each row, zeros included, so that nothing carries over from the
        // row before.
        world.settings().setInt("奶奶", r.granny);
        world.settings().setInt("爷爷", r.grandpa);
        bool sawGranny = false, sawGrandpa = false, sawBones = false;
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            // A fixed seed before each build makes the choice of form repeatable. Six seeds have
            // to be enough for the row with both keys to show each grandparent at least once.
            world.random().reseed(seed);
            build(vec3(0, 0, -15), false);
            bones->getComponent<NavMeshAgent>()->setEnabled(false);  // never near enough to spray
            // The two runs bracket the change: 29.8 s is just short of 30, and 0.4 more gives
            // 30.2.
            runFor(29.8);
            EXPECT_EQ(form(), "骷髅") << "its own form for the first 30 s";
            runFor(0.4);
            // The flags gather over all seeds of a row, so one wrong form under a single seed is
            // enough to spoil the string compared at the end.
            sawGranny |= ai->伪装奶奶;
            sawGrandpa |= ai->伪装爷爷;
            sawBones |= ai->不伪装;
            step();
            // world.find is expected to return null for an inactive object, so it serves here as a
            // test of which form is visible.
            EXPECT_EQ(world.find("骷髅") != nullptr, ai->不伪装) << "only the worn form is shown";
            EXPECT_EQ(world.find("奶奶") != nullptr, ai->伪装奶奶);
            EXPECT_EQ(world.find("爷爷") != nullptr, ai->伪装爷爷);
        }
        // The string is built in the fixed order granny, grandpa, skeleton, and the rows must
        // spell theirs the same way. For keys 2 and 1 both grandparents are seen and the bare form
        // never is at 30.2 s, giving "奶奶爷爷".
        EXPECT_EQ(std::string(sawGranny ? "奶奶" : "") + (sawGrandpa ? "爷爷" : "") + (sawBones ? "骷髅" : ""), r.forms);
    }
}

TEST_F(SkeletonTest, PropsFollowTheGrandparentKeys) {
    world.settings().setInt("奶奶", 2);
    world.settings().setInt("爷爷", 1);
    build(vec3(0, 0, -15), false);
    step();
    // Neither disguise is worn yet, so the broom's parent is inactive. That is why the lookup goes
    // by path and asks activeSelf, the object's own switch, which a hidden parent does not change.
    EXPECT_TRUE(world.scene()->findPath("/骷髅root/奶奶/扫帚")->activeSelf()) << "the broom when she carries one";
    EXPECT_TRUE(world.scene()->findPath("/骷髅root/爷爷/拐杖")->activeSelf()) << "the cane when he carries one";
}

TEST_F(SkeletonTest, AShotStripsTheDisguiseAndTheNextOneComesThirtySecondsLater) {
    // With only this key set, granny is the one disguise that can come up, so the test needs no
    // seed.
    world.settings().setInt("奶奶", 1);
    build(vec3(0, 0, -15), false);
    bones->getComponent<NavMeshAgent>()->setEnabled(false);  // never near enough to spray
    runFor(30.2);
    ASSERT_EQ(form(), "奶奶");
    ai->被枪打();
    step();
    EXPECT_EQ(form(), "骷髅");
    EXPECT_NE(world.find("骷髅"), nullptr);
    // One step and 29.7 s after the shot is still short of 30; the next 0.5 s carries it past.
    runFor(29.7);
    EXPECT_EQ(form(), "骷髅");
    runFor(0.5);
    EXPECT_EQ(form(), "奶奶");
    ai->被枪打();
    ai->被枪打();  // a shot on the bare skeleton changes nothing more
    step();
    EXPECT_EQ(form(), "骷髅");
}

TEST_F(SkeletonTest, WithoutPoisonItNeitherLooksNorChasesUntilTwentyFiveSecondsHavePassed) {
    // The player stands 6 units straight ahead in the open, so it is the missing poison, not
    // distance or a wall, that keeps the flags false.
    build(vec3(0, 0, 6), false);
    runFor(24.9);
    EXPECT_FALSE(ai->有毒液);
    EXPECT_FALSE(ai->看见玩家);
    EXPECT_FALSE(ai->追击玩家);
    runFor(0.2);
    EXPECT_TRUE(ai->有毒液) << "recharged at 25 s";
    EXPECT_FLOAT_EQ(ai->准备毒液倒计时, 0);
}

TEST_F(SkeletonTest, ItSpraysAPlayerItReachesThenStandsFiveSecondsAndUnmasks) {
    world.settings().setInt("爷爷", 1);
    world.settings().setInt("难度", 1);
    build(vec3(0, 0, 7), true);
    // Calling the disguise directly saves the 30 s wait, and the single key makes grandpa the only
    // possible result.
    ai->伪装();
    ASSERT_EQ(form(), "爷爷");
    bool sprayed = false;
    // At most 480 steps, 8 s at 60 a second. The loop ends on the very step that uses up the
    // poison, so the time and distance read next belong to the moment of the spray.
    for (int i = 0; i < 60 * 8 && !sprayed; ++i) {
        step();
        sprayed = !ai->有毒液;
    }
    ASSERT_TRUE(sprayed) << "it should have chased and reached him";
    const double sprayedAt = world.time().time();
    EXPECT_LE(ai->距离玩家, 3.01f);
    EXPECT_EQ(form(), "骷髅") << "the spray drops the disguise";
    runFor(0.3);
    EXPECT_FLOAT_EQ(screen(), 1) << "the screen is blinded within a quarter second";
    EXPECT_FLOAT_EQ(ai->移动速度, 0);
    // 0.3 + 4.8 makes 5.1 s since the spray, just past the five-second stand.
    runFor(4.8);
    EXPECT_FLOAT_EQ(ai->移动速度, 2.3f) << "then back on patrol";
    // Now 7.7 s have passed since the spray, well short of the 30 s at which a new disguise is
    // due.
    runFor(2.6);
    EXPECT_FLOAT_EQ(screen(), 0) << "the screen clears over 2.5 s";
    EXPECT_FALSE(ai->在伪装) << "a new disguise follows 30 s after the spray";
    // The wait may last until 27.7 s after the spray, which leaves room around the expected 25.
    ASSERT_TRUE(runUntil([&] { return ai->有毒液; }, 20));
    EXPECT_NEAR(world.time().time() - sprayedAt, 25, 0.05) << "the poison is charged again 25 s after the spray";
}

TEST_F(SkeletonTest, AHidingPlayerInFullViewKeepsWhatItSawBefore) {
    build(vec3(0, 0, 10), true);
    step(2);
    ASSERT_TRUE(ai->看见玩家);
    // This is a shared flag and not a member of any object in the scene. It is raised only after
    // the skeleton has seen the player, because the test is about keeping an earlier sighting.
    躲藏模块::躲藏 = true;
    bones->getComponent<NavMeshAgent>()->setEnabled(false);
    step(5);
    EXPECT_TRUE(ai->看见玩家);
}

TEST_F(SkeletonTest, TheLooseSkullFallsAsThePlayerPasses) {
    addSubsystems();
    // The trigger box reaches 1 unit to each side of x = 0, while the skull hangs at x = 1.5 with
    // radius 0.12. The skull is therefore outside the volume, and only the player's arrival can
    // set it off.
    loadText(R"({"name": "skull", "objects": [)" + floorAndPlayer(vec3(0, 0, -10)) + R"(,
        {"name": "骷髅头", "position": [1.5, 2, 0], "components": [{"type": "SphereCollider", "radius": 0.12}, {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "触发", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "骷髅触发器", "骷髅头": "/骷髅头"}]}]})");
    step(5);
    EXPECT_TRUE(world.find("骷髅头")->getComponent<Rigidbody>()->isKinematic);
    world.find("Player")->setPosition(vec3(0, 0.9f, 0));
    // A free fall from y = 2 takes well under a second to reach the floor, so one second is ample
    // for the check below 1.
    runFor(1);
    EXPECT_LT(world.find("骷髅头")->position().y, 1) << "it dropped";
}

}  // namespace
