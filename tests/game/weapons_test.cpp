// The player's weapons in a small room: what a shotgun hit does to each kind of target, the two
// guns' shells, the gamepad's one shot per press, loading; the crossbow's bolt (it sticks into a
// grandparent and drops off, knocks props down, is refused by a wall in front); the pepper spray's
// count and reach; the remote's distance and single use; the broom's charge and its pin.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui.h"
#include "game/ambience/chase_music.h"
#include "game/combat/crossbow.h"
#include "game/combat/hand_tools.h"
#include "game/combat/shotgun.h"
#include "game/combat/targets.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/fixtures/lock_fix.h"
#include "game/items/bear_trap.h"
#include "game/items/pickup.h"
#include "game/player/player_death.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Runs each weapon against targets in a scene written as JSON and checks the flags, tags,
// visibility and physics state left behind. build adds the subsystems, loads the shared scene with
// the caller's objects spliced in and looks up the components. Ownership flags and ammunition are
// set after that, and only then is a weapon triggered, by 手机版适配 or the gamepad axis; the steps
// that follow let flights and timers play out. Table tests replace the world for each case, so
// pointers from the last build are stale until build runs again. The chase flag 被敌人发现 is static
// and is reset around each test.
class WeaponsTest : public fmtest::WorldTest {
protected:
    Input* input = nullptr;
    拾取* pickup = nullptr;
    玩家开枪* gun = nullptr;
    弩射击* bow = nullptr;
    使用辣椒面* spray = nullptr;
    std::string log;

    void SetUp() override {
        WorldTest::SetUp();
        Log::capture(&log);
        追击音::被敌人发现 = false;
        玩家死亡::玩家死亡判断 = false;
    }
    void TearDown() override {
        Log::capture(nullptr);
        追击音::被敌人发现 = false;
    }

    // The player's camera at (0, 1.5, 0) looking along +z; the guns, the crossbow and the spray on
    // the player; a grandmother and a grandfather far off unless `extra` places things.
    void build(const std::string& extra = "") {
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<Navigation>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        input = static_cast<Input*>(world.addSubsystem(std::make_unique<Input>()));
        input->attach(&world);
        // Objects under the inactive 模板 are patterns for the noise, smoke, explosion and bolt.
        // Lookups by name or tag skip inactive objects, so a count by tag sees just the copies
        // made in play. extra is pasted at the end of the objects array and must therefore begin
        // with a comma.
        loadText(R"({"name": "weapons", "settings": {"navigation": {"agentRadius": 0.35, "cellSize": 0.2}},
          "assets": {"clip": {"Shoot": {"length": 0.5}, "Load": {"length": 0.5}, "开枪": {"length": 0.5}, "开枪无子弹": {"length": 0.5},
                              "换弹": {"length": 0.5}, "shootGun": {"length": 0.3}, "开": {"length": 0.5, "wrap": "clamp"}},
                     "sound": {"砰": {"length": 0.1, "layers": [{"type": "noise"}]}}},
          "objects": [
          {"name": "地板", "tag": "golv", "position": [0, -0.5, 0], "scale": [80, 1, 80], "components": [{"type": "BoxCollider"}]},
          {"name": "模板", "active": false, "children": [
            {"name": "噪声", "tag": "noiseobject"}, {"name": "爷爷噪声", "tag": "Grandpanoiseobject"},
            {"name": "烟", "tag": "smoke"}, {"name": "爆炸", "tag": "explosion"},
            {"name": "针", "tag": "arrow", "components": [
              {"type": "Rigidbody", "useGravity": false, "mass": 0.1},
              {"type": "CapsuleCollider", "isTrigger": true, "navStatic": false, "radius": 0.05, "height": 0.6, "direction": 2},
              {"type": "SphereCollider", "navStatic": false, "radius": 0.03},
              {"type": "弩针互动", "主体": "/模板/针"}, {"type": "弩针碰掉物品"}]}]},
          {"name": "Player", "tag": "Player", "layer": 2, "components": [
            {"type": "玩家开枪", "拾取": "/玩家交互", "摄像机": "/Player/Main Camera", "音频播放器": "/Player",
             "开枪声音": "砰", "双管猎枪开枪声音": "砰", "无子弹声音": "砰",
             "手上的猎枪": "/手/猎枪", "手上的双管猎枪": "/手/双管猎枪", "双管猎枪子弹1": "/手/双管猎枪/一", "双管猎枪子弹2": "/手/双管猎枪/二",
             "开枪烟雾": "/模板/烟", "开枪烟雾位置": "/Player/Main Camera", "受击烟雾": "/模板/烟", "力度": 200,
             "噪声": "/模板/噪声", "爷爷噪声": "/模板/爷爷噪声", "爆炸": "/模板/爆炸", "下水道铁门": "/铁门"},
            {"type": "弩射击", "摄像机": "/Player/Main Camera", "拾取": "/玩家交互", "弩拉开": "/手/弩/拉开", "弩关闭": "/手/弩/关闭",
             "弩上的针": "/手/弩/拉开/针", "射出去的针": "/模板/针", "射击位置": "/Player/Main Camera/弩口", "按左键射击": "/UI/弩开枪/文字"},
            {"type": "使用辣椒面", "拾取": "/玩家交互", "摄像机": "/Player/Main Camera", "进度条": "/UI/喷雾条", "烟雾": "/Player/Main Camera"},
            {"type": "AudioSource"}],
           "children": [{"name": "Main Camera", "tag": "Player", "layer": 3, "position": [0, 1.5, 0],
                         "components": [{"type": "SphereCollider", "navStatic": false, "radius": 0.12}, {"type": "ParticleSystem", "playOnAwake": false}],
                         "children": [{"name": "弩口", "position": [0.1, -0.1, 0.4]}]}]},
          {"name": "玩家交互", "components": [{"type": "拾取"}]},
          {"name": "手", "children": [
            {"name": "猎枪", "components": [{"type": "Animation", "clips": ["Shoot", "Load"]}, {"type": "AudioSource"}]},
            {"name": "双管猎枪", "components": [{"type": "Animation", "clips": ["开枪", "开枪无子弹", "换弹"]}, {"type": "AudioSource"}],
             "children": [{"name": "一"}, {"name": "二"}]},
            {"name": "弩", "children": [{"name": "拉开", "children": [{"name": "针"}]}, {"name": "关闭"}]}]},
          {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "弩开枪", "components": [{"type": "UiRect"}, {"type": "Button"}], "children": [{"name": "文字", "components": [{"type": "UiRect"}, {"type": "Text"}]}]},
            {"name": "喷雾条", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
          {"name": "铁门", "tag": "steeldoorLocked", "position": [30, 0, 30]}
          )" + extra + "]}");
        pickup = world.find("玩家交互")->getComponent<拾取>();
        gun = world.find("Player")->getComponent<玩家开枪>();
        bow = world.find("Player")->getComponent<弩射击>();
        spray = world.find("Player")->getComponent<使用辣椒面>();
    }
    // A grandparent root tagged `rootTag` with a body collider tagged `hitTag` at `at`.
    static std::string grandparent(const char* name, const char* rootTag, const char* ai, const char* hitTag, const char* at) {
        // The body box is 2.4 high and centred at 1.2, so it spans 0 to 2.4 and meets a shot at
        // the camera's height of 1.5. The AI is loaded disabled, which keeps it from acting by
        // itself, but calls on it still set its flags.
        return std::string(R"(, {"name": ")") + name + R"(", "tag": ")" + rootTag + R"(", "position": )" + at +
               R"(, "components": [{"type": "NavMeshAgent"}, {"type": ")" + ai + R"(", "enabled": false}],
             "children": [{"name": ")" + name + R"(身体", "tag": ")" + hitTag + R"(", "layer": 13, "position": [0, 1.2, 0],
                           "components": [{"type": "BoxCollider", "navStatic": false, "size": [0.8, 2.4, 0.8]}]}]})";
    }
    Animation* animOf(const char* name) { return world.find(name)->getComponent<Animation>(); }
};

TEST_F(WeaponsTest, EachShotgunHitCallsItsTargetsRequest) {
    struct Case {
        const char* name;
        std::string target;
        std::function<void()> check;
    };
    // The prop hangs at the camera's height six units ahead, straight in the line of fire. It is
    // kinematic, so whether the hit freed it can be read from isKinematic.
    auto prop = [](const char* name, const char* tag) {
        return std::string(R"(, {"name": ")") + name + R"(", "tag": ")" + tag +
               R"(", "position": [0, 1.5, 6], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "navStatic": false}]})";
    };
    // The painting copy and the plate are both Untagged and built alike, so only the name can
    // decide between them: TavlaVRClone comes loose and Tallrik1(Clone) stays up.
    const Case cases[] = {
        {"grandmother", grandparent("奶奶", "奶奶", "奶奶AI", "mauldra", "[0, 0, 6]"),
         [this] { EXPECT_TRUE(world.find("奶奶")->getComponent<奶奶AI>()->被枪杀); }},
        {"grandfather", grandparent("爷爷", "爷爷", "爷爷AI", "granpa", "[0, 0, 6]"),
         [this] { EXPECT_TRUE(world.find("爷爷")->getComponent<爷爷AI>()->被枪杀); }},
        {"nailed board", prop("木板", "plankavind"),
         [this] {
             Object* b = world.find("木板");
             EXPECT_FALSE(b->getComponent<Rigidbody>()->isKinematic);
             EXPECT_EQ(b->tag(), "plankawalk");
         }},
        {"gas can", prop("油桶", "gascan"),
         [this] {
             EXPECT_EQ(world.find("油桶"), nullptr);
             EXPECT_EQ(world.findAllWithTag("explosion").size(), 1u);
         }},
        {"bear trap", std::string(R"(, {"name": "夹子", "tag": "beartrap", "position": [0, 1.5, 6], "components": [{"type": "BoxCollider", "navStatic": false}, {"type": "夹子"}]})"),
         [this] {
             Object* trap = world.find("夹子");
             EXPECT_TRUE(trap->getComponent<夹子>()->夹住) << "a shot trap snaps shut on nothing";
             EXPECT_EQ(trap->tag(), "Untagged");
         }},
        {"sewer plate", prop("射击板", "skjutplatta"),
         [this] {
             // The hit acts on another object as well, the door far off at (30, 0, 30), which the
             // gun reaches through its 下水道铁门 reference.
             EXPECT_EQ(world.find("射击板"), nullptr);
             EXPECT_EQ(world.find("铁门")->tag(), "steeldoorClosed");
         }},
        {"painting copy", prop("TavlaVRClone", "Untagged"),
         [this] { EXPECT_FALSE(world.find("TavlaVRClone")->getComponent<Rigidbody>()->isKinematic); }},
        {"plate by another name stays", prop("Tallrik1(Clone)", "Untagged"),
         [this] { EXPECT_TRUE(world.find("Tallrik1(Clone)")->getComponent<Rigidbody>()->isKinematic); }},
        {"loose box is pushed", std::string(R"(, {"name": "箱子", "position": [0, 1.5, 6], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "navStatic": false}]})"),
         [this] { EXPECT_GT(world.find("箱子")->getComponent<Rigidbody>()->velocity().z, 0.1f); }},
        {"spider (not built)", std::string(R"(, {"name": "蜘蛛", "tag": "Spider", "position": [0, 1.5, 6], "components": [{"type": "BoxCollider", "navStatic": false}, {"type": "蜘蛛AI"}]})") +
                                   grandparent("奶奶", "奶奶", "奶奶AI", "mauldra", "[20, 0, 20]"),
         [this] {
             EXPECT_NE(log.find("蜘蛛AI::死亡"), std::string::npos);
             // She stands at (20, 0, 20), well off the line of fire, so the anger comes through
             // the spider and not from a hit on her.
             EXPECT_TRUE(world.find("奶奶")->getComponent<奶奶AI>()->愤怒) << "the spider angers the stick grandmother";
         }},
        {"caged crow (not built)", std::string(R"(, {"name": "乌鸦", "tag": "crowbur", "position": [0, 1.5, 6], "components": [{"type": "BoxCollider", "navStatic": false}]})") +
                                       grandparent("爷爷", "爷爷", "爷爷AI", "granpa", "[20, 0, 20]"),
         [this] { EXPECT_TRUE(world.find("爷爷")->getComponent<爷爷AI>()->愤怒); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is destroyed and built again in the same storage, so that nothing from the
        // previous case is left in it. The qualified SetUp call then redoes the base fixture's
        // part alone; log capture stays attached, which is why the text is cleared by hand.
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        log.clear();
        // Written after the rebuild, since settings are reached through the world, and before
        // build loads the grandparents.
        world.settings().setInt("奶奶", 1);
        world.settings().setInt("爷爷", 2);
        build(c.target);
        step();
        pickup->有双管猎枪 = true;
        gun->双管猎枪子弹 = 2;
        // 手机版适配 asks for a shot without any device input, and two frames are run for it to take
        // effect.
        gun->手机版适配();
        step();
        step();
        c.check();
        EXPECT_LE(world.findAllWithTag("noiseobject").size(), 1u) << "the shot is heard (a shot trap moves the marker)";
        EXPECT_EQ(world.findAllWithTag("Grandpanoiseobject").size(), 1u);
    }
}

TEST_F(WeaponsTest, ShellsOfBothGunsAndOneShotPerPadPress) {
    world.settings().setInt("爷爷", 2);
    build(grandparent("爷爷", "爷爷", "爷爷AI", "granpa", "[20, 0, 20]"));
    auto* grandpa = world.find("爷爷")->getComponent<爷爷AI>();
    step();
    pickup->有双管猎枪 = true;
    gun->双管猎枪子弹 = 2;
    step();
    EXPECT_TRUE(world.find("一") && world.find("二"));
    struct Shot {
        int left;
        const char* clip;
        bool heard;
    };
    // Two shells, three presses. 2 to 1 plays 开枪 and is heard. 1 to 0 plays the other clip, 开枪无子弹,
    // yet is still a real shot and heard. At 0 the count stays 0 and no noise marker appears.
    for (const Shot& s : {Shot{1, "开枪", true}, Shot{0, "开枪无子弹", true}, Shot{0, nullptr, false}}) {
        SCOPED_TRACE(s.left);
        // Each press must be judged by its own noise, so the markers and the hearing flag of the
        // previous one are removed, with a step for the removal to finish.
        for (Object* o : world.findAllWithTag("Grandpanoiseobject")) world.destroy(o);
        grandpa->听到声音 = false;
        step();
        // The gamepad's right shoulder held for a while: one shot.
        input->setDeviceAxis("右食指按键", 1);
        // The axis stays at 1 for ten frames, but only its rise from 0 may fire. If the held value
        // counted, one press could empty both barrels. Setting it back to 0 arms the next press.
        step(10);
        input->setDeviceAxis("右食指按键", 0);
        step();
        EXPECT_EQ(gun->双管猎枪子弹, s.left);
        if (s.clip) {
            EXPECT_TRUE(animOf("双管猎枪")->isPlaying(s.clip));
        }
        EXPECT_EQ(grandpa->听到声音, s.heard) << "an empty gun only clicks";
        EXPECT_EQ(world.findAllWithTag("Grandpanoiseobject").size(), s.heard ? 1u : 0u);
        // find returns null for a hidden object, so this reads which shells are shown: 一 from one
        // shell up, 二 only with two.
        EXPECT_EQ(world.find("一") != nullptr, s.left >= 1);
        EXPECT_EQ(world.find("二") != nullptr, s.left >= 2);
    }

    // The single-barrelled gun: one shell, kept by the player's component.
    pickup->有双管猎枪 = false;
    pickup->有猎枪 = true;
    // 装填 reports its outcome: 装上 for a shell taken, 已满 when the gun holds its limit and 没有枪 when
    // neither gun is carried. The limit is one here and two for the double-barrelled gun, which
    // the loop above left at 0.
    EXPECT_EQ(gun->装填(nullptr, {}, {}), 玩家开枪::装填结果::装上);
    EXPECT_TRUE(gun->有子弹);
    EXPECT_EQ(gun->装填(nullptr, {}, {}), 玩家开枪::装填结果::已满);
    gun->手机版适配();
    step();
    EXPECT_FALSE(gun->有子弹);
    EXPECT_TRUE(animOf("猎枪")->isPlaying("Shoot"));
    pickup->有猎枪 = false;
    EXPECT_EQ(gun->装填(nullptr, {}, {}), 玩家开枪::装填结果::没有枪);
    pickup->有双管猎枪 = true;
    EXPECT_EQ(gun->装填(nullptr, {}, {}), 玩家开枪::装填结果::装上);
    EXPECT_EQ(gun->装填(nullptr, {}, {}), 玩家开枪::装填结果::装上);
    EXPECT_EQ(gun->装填(nullptr, {}, {}), 玩家开枪::装填结果::已满);
    EXPECT_EQ(gun->双管猎枪子弹, 2);
}

TEST_F(WeaponsTest, ABoltSticksIntoAGrandparentDropsOffAndKnocksPropsDown) {
    world.settings().setInt("奶奶", 1);
    // The plate stands three units to the side, clear of the first bolt, which flies straight
    // ahead to the grandmother at 8.
    build(grandparent("奶奶", "奶奶", "奶奶AI", "mauldra", "[0, 0, 8]") +
          R"(, {"name": "Tallrik2", "position": [3, 1.5, 8], "scale": [0.4, 0.4, 0.05], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "navStatic": false}]})");
    auto* granny = world.find("奶奶")->getComponent<奶奶AI>();
    step();
    pickup->有弩 = true;
    // Called without a bolt object, this simply loads the crossbow; later the same call gets the
    // fallen bolt and takes it out of the scene.
    EXPECT_EQ(bow->装填(nullptr), 弩射击::装填结果::装上);
    EXPECT_EQ(bow->装填(nullptr), 弩射击::装填结果::已满);
    step();
    EXPECT_TRUE(world.find("拉开") != nullptr);
    EXPECT_EQ(world.find("文字")->getComponent<Text>()->text, "Shoot");
    bow->手机版适配();
    step();
    EXPECT_FALSE(pickup->有弩针);
    EXPECT_TRUE(world.find("关闭") != nullptr);
    EXPECT_EQ(world.find("文字")->getComponent<Text>()->text, "");
    ASSERT_TRUE([&] {
        // The bolt is a body in flight, not a ray, so the hit comes some frames later. The wait is
        // capped at 60 frames, so a miss fails the test instead of hanging it.
        for (int i = 0; i < 60 && !granny->被弩扎; ++i) step();
        return granny->被弩扎;
    }());
    Object* bolt = world.findWithTag("arrow");
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->parent(), world.find("奶奶身体")) << "it sticks where it hit";
    runFor(2.6);
    EXPECT_EQ(bolt->parent(), nullptr) << "and drops off 2.5 s later";
    // A body that stayed kinematic would hang in the air after letting go.
    EXPECT_FALSE(bolt->getComponent<Rigidbody>()->isKinematic);
    // Taken again and fired at the plate on the wall: it falls.
    EXPECT_EQ(bow->装填(bolt), 弩射击::装填结果::装上);
    step();
    EXPECT_EQ(world.findWithTag("arrow"), nullptr) << "the loaded bolt left the world";
    // The plate is at (3, 1.5, 8) and the camera at (0, 1.5, 0), so the direction is (3, 0, 8):
    // level, and turned to the right.
    world.find("Main Camera")->setRotation(lookRotation(glm::normalize(vec3(3, 0, 8))));
    bow->手机版适配();
    step();
    auto* plate = world.find("Tallrik2")->getComponent<Rigidbody>();
    for (int i = 0; i < 60 && plate->isKinematic; ++i) step();
    EXPECT_FALSE(plate->isKinematic);
}

TEST_F(WeaponsTest, AWallInFrontGreysOutTheCrossbowAndAStuckGrandparentIsNotHitAgain) {
    // The wall is 0.1 thick at z 0.8, so its near face is at 0.75, just beyond the bolt's starting
    // point at 0.4.
    build(R"(, {"name": "墙", "position": [0, 1.5, 0.8], "scale": [4, 3, 0.1], "components": [{"type": "BoxCollider"}]})");
    step();
    pickup->有弩 = pickup->有弩针 = true;
    step();
    EXPECT_TRUE(bow->有遮挡物);
    EXPECT_FALSE(world.find("弩开枪")->getComponent<Button>()->interactable);
    // Both ways to fire are tried, the direct call and the gamepad, because neither goes through
    // the greyed button.
    bow->手机版适配();
    input->setDeviceAxis("右食指按键", 1);
    step(3);
    EXPECT_TRUE(pickup->有弩针) << "nothing fires into a wall at arm's length";
}

TEST_F(WeaponsTest, PepperSprayCountAndReach) {
    world.settings().setInt("奶奶", 1);
    struct Case {
        const char* name;
        std::string extra;
        float left;
        bool blinded;
    };
    // A spray is used up when something is in reach, not only when it blinds. At 7 she is hit: 10
    // - 1 = 9. The pillar at 7.5 takes the spray, so one is spent and she is not blinded. With her
    // front at 9 - 0.4 = 8.6 and nothing nearer, nothing is spent and the count stays 10.
    for (const Case& c : {Case{"grandmother at 7", grandparent("奶奶", "奶奶", "奶奶AI", "mauldra", "[0, 0, 7]"), 9, true},
                          Case{"grandmother at 9, a pillar at 7.5",
                               grandparent("奶奶", "奶奶", "奶奶AI", "mauldra", "[0, 0, 9]") +
                                   R"(, {"name": "柱", "position": [0, 1.5, 7.5], "components": [{"type": "BoxCollider", "navStatic": false}]})",
                               9, false},
                          Case{"open space", grandparent("奶奶", "奶奶", "奶奶AI", "mauldra", "[0, 0, 9]"), 10, false}}) {
        SCOPED_TRACE(c.name);
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        world.settings().setInt("奶奶", 1);
        build(c.extra);
        step();
        pickup->有防狼喷雾 = true;
        spray->手机版适配();
        runFor(1.6);
        EXPECT_FLOAT_EQ(spray->使用次数, c.left);
        EXPECT_EQ(world.find("奶奶")->getComponent<奶奶AI>()->被防狼喷雾伤到, c.blinded);
        EXPECT_FALSE(spray->可以开枪) << "a spray lasts 1.522 s";
    }
    // Ten sprays, then nothing; the bar follows.
    world.find("奶奶")->setPosition(vec3(0, 0, 5));
    // The last case left the count at 10. With her at 5 each spray finds a target, so ten requests
    // reach 0 and the eleventh shows that the count goes no lower.
    for (int i = 0; i < 11; ++i) {
        spray->手机版适配();
        runFor(1.6);
    }
    EXPECT_FLOAT_EQ(spray->使用次数, 0);
    EXPECT_FLOAT_EQ(world.find("喷雾条")->getComponent<Image>()->fillAmount, 0);
}

TEST_F(WeaponsTest, TheRemoteUnlocksItsDoorOnceWithinFiveUnits) {
    for (float distance : {6.0f, 4.0f}) {
        SCOPED_TRACE(distance);
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        // The remote is wired to the lock by path: the lights, the open and closed shapes and the
        // sound are children of the lock that start out shown or hidden.
        build(R"(, {"name": "遥控器", "components": [{"type": "AudioSource"}, {"type": "使用遥控器", "门锁": "/锁", "木门": "/门",
                   "绿灯": "/锁/绿", "红灯": "/锁/红", "开锁": "/锁/开", "关锁": "/锁/关", "开锁声": "/锁/声"}]},
               {"name": "门", "tag": "remoteDoorLocked", "position": [0, 0, 10]},
               {"name": "锁", "tag": "remoteLock", "position": [0, 0, )" + std::to_string(distance) + R"(], "components": [{"type": "BoxCollider"}, {"type": "开锁修复"}],
                "children": [{"name": "绿", "active": false}, {"name": "红"}, {"name": "开", "active": false}, {"name": "关"}, {"name": "声", "active": false}]})");
        auto* remote = world.find("遥控器")->getComponent<使用遥控器>();
        step();
        remote->手机版适配();
        step();
        const bool near = distance <= 5;
        EXPECT_EQ(remote->开锁完成, near);
        EXPECT_EQ(world.find("门")->tag(), near ? "smalldoorClosed" : "remoteDoorLocked");
        EXPECT_EQ(world.find("绿") != nullptr, near);
        EXPECT_EQ(world.find("红") != nullptr, !near);
        EXPECT_EQ(world.scene()->findPath("锁")->getComponent<BoxCollider>()->enabled(), !near);
        EXPECT_EQ(world.scene()->findPath("锁")->getComponent<开锁修复>()->开锁, near);
        // A second click changes nothing more.
        world.find("门")->setTag("innerdoorOpen");
        // The door now carries a tag that unlocking does not write, so a repeated unlock would
        // show by overwriting it with smalldoorClosed.
        remote->手机版适配();
        step();
        EXPECT_EQ(world.find("门")->tag(), "innerdoorOpen");
    }
}

TEST_F(WeaponsTest, TheBroomNeedsSixtySecondsAndPinsTheGrandmothersForThirty) {
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("难度", 3);
    build(grandparent("奶奶", "奶奶", "奶奶AI", "mauldra", "[10, 0, 10]") + grandparent("奶奶2", "奶奶", "奶奶AI", "mauldra", "[-10, 0, 10]") +
          R"(, {"name": "扫帚", "components": [{"type": "使用扫帚", "进度条": "/UI/喷雾条"}]})");
    auto* broom = world.find("扫帚")->getComponent<使用扫帚>();
    auto* granny = world.find("奶奶")->getComponent<奶奶AI>();
    auto* other = world.find("奶奶2")->getComponent<奶奶AI>();
    world.find("奶奶2")->getComponent<NavMeshAgent>()->setEnabled(false);  // knocked out: not pinned
    granny->setEnabled(true);
    step();
    runFor(59);
    // Set before the early attempt, so that the successful one later has a chase to stop.
    追击音::被敌人发现 = true;
    broom->手机版适配();
    EXPECT_FALSE(granny->被固定) << "not charged yet";
    EXPECT_NEAR(world.find("喷雾条")->getComponent<Image>()->fillAmount, 59.0 / 60, 0.01);
    // 59 + 1.1 = 60.1 s. The charge is complete at this point only because the refused press took
    // nothing off it.
    runFor(1.1);
    EXPECT_TRUE(broom->可以使用);
    broom->手机版适配();
    EXPECT_TRUE(granny->被固定);
    EXPECT_FALSE(other->被固定);
    EXPECT_FALSE(追击音::被敌人发现) << "the chase music stops";
    EXPECT_LT(broom->扫帚蓄力条, 0.1f);
    step();
    EXPECT_EQ(granny->移动速度, 0.0f);
    // One step and 29.8 s keep her just inside the 30 s; the 0.4 s that follow carry the total
    // past it.
    runFor(29.8);
    EXPECT_TRUE(granny->被固定);
    runFor(0.4);
    EXPECT_FALSE(granny->被固定) << "the pin ends after 30 s";
    // She must leave the pin with her working reach and chase speed, not held by the zero speed
    // checked above.
    EXPECT_FLOAT_EQ(granny->攻击距离, 3);
    EXPECT_FLOAT_EQ(granny->追击速度, 4.3f);
}

}  // namespace
